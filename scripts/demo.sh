#!/usr/bin/env bash
# The main job: installs what is needed, builds Kelvane, makes a sample data set (once; it is
# cached in .demo/sample), imports it and registers its positions in a demo home of its own, and
# opens the application there. The demo home (.demo/home) has its own XDG data, config and
# documents folders, so the user's real Kelvane data and settings are never touched.
# Without a display it prints the newest meeting day's race grid instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
years=${KELVANE_DEMO_YEARS:-2}

bash scripts/install-deps.sh
echo "Building Kelvane..."
bash scripts/build.sh build >/dev/null
cli="$root/build/kelvane-cli"

demo="$root/.demo"
export HOME="$demo/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DOCUMENTS_DIR="$HOME/Documents"
export XDG_RUNTIME_DIR="$demo/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
data="$XDG_DATA_HOME/Kelvane"

if [ ! -f "$demo/sample/.complete" ]; then
  echo "Making a sample of $years years of JV-Data..."
  rm -rf "$demo/sample"
  "$cli" sample --out "$demo/sample" --years "$years"
  touch "$demo/sample/.complete"
fi

if [ ! -f "$data/Data/calendar.dat" ]; then
  echo "Importing the sample..."
  "$cli" --home "$data" import --source "$demo/sample/source" --setup
fi
if [ ! -f "$data/Data/position.dat" ]; then
  echo "Registering the sample's position data..."
  # Registration files the candidate away, so hand it a copy.
  mkdir -p "$demo/incoming"
  cp "$demo/sample/Position.dat" "$demo/incoming/Position.dat"
  "$cli" --home "$data" positions replace "$demo/incoming/Position.dat"
  # The track variant of each day needs the positions; the import ran before they were there.
  "$cli" --home "$data" variants build
fi

# "展開データ取得" fetches the sample's Position.dat from a local copy laid out like the download
# site (its path ends in /Download/Position.dat), so the button works without a network.
mkdir -p "$demo/site/Download"
cp -p "$demo/sample/Position.dat" "$demo/site/Download/Position.dat"
"$cli" positions url "$demo/site/Download/Position.dat" >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening Kelvane (demo home: $HOME)"
  exec "$root/build/kelvane"
fi

newest=$("$cli" --home "$data" days | awk 'NR == 1 { print substr($0, 1, 8) }')
echo
echo "Newest meeting day of the sample, $newest:"
"$cli" --home "$data" day "$newest"
echo
echo "No display found. To open the window on the sample data, run:"
echo "  xvfb-run -a bash scripts/demo.sh      (under a virtual display)"
echo "or run scripts/demo.sh again from a desktop session."
