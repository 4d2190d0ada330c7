#!/usr/bin/env bash
# The main job: installs what is needed, builds Kelvane and opens it on the sample data.
# Everything runs in a demo home of its own (.demo/: its own XDG data, config and documents
# folders), never in the user's real ones.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
bash scripts/build.sh build >/dev/null

demo="$root/.demo"
export HOME="$demo/home"
export XDG_DATA_HOME="$demo/home/.local/share"
export XDG_CONFIG_HOME="$demo/home/.config"
export XDG_DOCUMENTS_DIR="$demo/home/Documents"
export XDG_RUNTIME_DIR="$demo/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/kelvane
fi
echo "No display found. To see the window, run under a virtual display:"
echo "  xvfb-run -a bash scripts/demo.sh"
