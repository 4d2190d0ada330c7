#!/usr/bin/env bash
# The main job: installs what is needed, builds Kelvane, makes a sample data set (once; it is
# cached in .demo/sample), imports it and registers its positions in a demo home of its own, and
# opens the application there. The demo home (.demo/home) has its own XDG data, config and
# documents folders, so the user's real Kelvane data and settings are never touched.
# Without a display it prints the newest meeting day's race grid instead. The newest day is the
# store's (days --newest), whatever today's date is.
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
if [ ! -f "$data/Data/Param.txt" ]; then
  # The betting target rates need past runners of each race kind: the sample's first year gives
  # them, so the rate windows show real rates on the later years.
  first=$(ls "$data/Data/S_DATA" | head -n 1)
  echo "Building the parameter file of the betting target rates from $first..."
  "$cli" --home "$data" params build --from-year "$first" --to-year "$first" --out "$demo/Param.txt"
  "$cli" --home "$data" params import "$demo/Param.txt"
fi

# "展開データ取得" fetches the sample's Position.dat from a local copy laid out like the download
# site (its path ends in /Download/Position.dat), so the button works without a network.
mkdir -p "$demo/site/Download"
cp -p "$demo/sample/Position.dat" "$demo/site/Download/Position.dat"
"$cli" positions url "$demo/site/Download/Position.dat" >/dev/null

# The feature race of a day: its highest grade (G1 first, then the jump G1, G2, ... listed,
# graded, special), race 11 on a tie; printed as "SLOT RACE".
feature_race() {
  local day=$1 best="1 11" best_rank=-1 slot race grade rank
  for slot in 1 2 3; do
    for race in 12 11 10 9; do
      grade=$("$cli" --home "$data" card "$day" "$slot" "$race" --json 2>/dev/null |
        sed -n 's/.*"grade":"\([^"]*\)".*/\1/p') || continue
      case "$grade" in
        A) rank=9 ;; F) rank=8 ;; B) rank=7 ;; G) rank=6 ;; C) rank=5 ;; H) rank=4 ;;
        L) rank=3 ;; D) rank=2 ;; E) rank=1 ;; *) rank=0 ;;
      esac
      if [ "$rank" -gt "$best_rank" ] || { [ "$rank" -eq "$best_rank" ] && [ "$race" -eq 11 ]; }; then
        best="$slot $race" best_rank=$rank
      fi
    done
  done
  echo "$best"
}

# The course name of slot 1-3 in a listing line of `days` ("... 2026/12/27 (日)  中山 5回 6日  阪神 ...").
course_of_slot() {
  printf '%s\n' "$1" | awk -F'  ' -v slot="$2" '{ split($(2 + slot), parts, " "); print parts[1] }'
}

# How many steps down the selection dialog's year box goes to the year of `day`: 0 when the
# dialog's base year (this year, or last year while this year has none, as `days` without a year
# reports it) is that year, 1 when the base year has no day and the day's year is older (the box
# offers it next); fails when the box cannot reach it.
year_steps() {
  local day=$1 err base first
  err=$(mktemp)
  first=$("$cli" --home "$data" days 2>"$err" | awk 'NR == 1 { print substr($0, 1, 8) }')
  base=$(sed -n 's/^no meeting days in \([0-9]\{4\}\); .*/\1/p' "$err")
  rm -f "$err"
  if [ -z "$base" ]; then
    [ "${first:0:4}" = "${day:0:4}" ] && echo 0
  elif [ "${day:0:4}" -lt "$base" ]; then
    echo 1
  fi
}

# Opens the newest meeting day and the race card of its feature race in the running program,
# as a user would: "出馬表選択" from the file menu, the day's year in the year box, OK on the
# newest day, a double click on the race in the meeting window. The meeting window's grid is
# found on the screen by its light blue race-number column (RGB 173,216,230, 25 px wide); its
# course columns are 210 px wide and its rows 20 px high.
open_feature_card() {
  local pid=$1 steps=$2 slot=$3 race=$4 wid dialog left top grid_top
  [ -n "$steps" ] || return 1
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Kelvane$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || return 1
  sleep 1
  xdotool windowactivate "$wid" 2>/dev/null || true
  sleep 0.5
  xdotool key --clearmodifiers alt+f s
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --pid "$pid" --name '^開催選択$' 2>/dev/null | head -n 1) && [ -n "$dialog" ] && break
    sleep 0.2
  done
  [ -n "$dialog" ] || return 1
  sleep 0.5
  xdotool windowactivate "$dialog" 2>/dev/null || true
  sleep 0.5
  # The year box has the focus when the dialog opens.
  for _ in $(seq "$steps"); do
    xdotool key --clearmodifiers Down
    sleep 0.3
  done
  xdotool key --clearmodifiers Return
  for _ in $(seq 20); do
    sleep 0.5
    # The first row of the window's 10th pixel column in the race-number colour.
    grid_top=$(import -window "$wid" png:- 2>/dev/null | convert png:- -crop 1x4000+9+0 txt:- 2>/dev/null |
      awk -F'[,:]' 'tolower($0) ~ /#add8e6/ { print $2; exit }')
    [ -n "$grid_top" ] && break
  done
  [ -n "$grid_top" ] || return 1
  left=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $4 }')
  top=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $4 }')
  xdotool mousemove --sync $((left + 4 + 25 + 210 * (slot - 1) + 105)) \
    $((top + grid_top + 20 * (race - 1) + 10)) click 1 click --repeat 2 --delay 80 1
}

if ! newest_line=$("$cli" --home "$data" days --newest); then
  echo "The demo store holds no meeting day: remove $demo and run scripts/demo.sh again." >&2
  exit 1
fi
newest=${newest_line:0:8}
newest_date=$(printf '%s\n' "$newest_line" | awk -F'  ' '{ print $2 }')

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  read -r slot race < <(feature_race "$newest")
  course=$(course_of_slot "$newest_line" "$slot")
  echo "Opening Kelvane (demo home: $HOME) on the newest meeting day, $newest_date,"
  echo "with the race card of its feature race, $course ${race}R"
  steps=$(year_steps "$newest")
  "$root/build/kelvane" &
  app=$!
  if ! { command -v xdotool >/dev/null && [ -n "${DISPLAY:-}" ] &&
    open_feature_card "$app" "$steps" "$slot" "$race"; }; then
    if [ -n "$steps" ]; then
      echo "Could not open the day by itself. To open it by hand: choose 開催選択 in the ファイル menu,"
      echo "pick ${newest:0:4} in the year box and $newest_date in the list, press OK, and double-click"
      echo "race $race of $course in the meeting window."
    else
      echo "Could not open the day by itself: 開催選択 offers this year and the years before it, and"
      echo "${newest:0:4} lies after today's date. \`build/kelvane-cli --home $data day $newest\` prints its races."
    fi
  fi
  wait "$app"
  exit $?
fi

echo
echo "Newest meeting day of the sample, $newest:"
"$cli" --home "$data" day "$newest"
echo
echo "No display found. To open the window on the sample data, run:"
echo "  xvfb-run -a bash scripts/demo.sh      (under a virtual display)"
echo "or run scripts/demo.sh again from a desktop session."
