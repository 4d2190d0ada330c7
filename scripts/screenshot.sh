#!/usr/bin/env bash
# Remakes the pictures of the README and of the user guide from the demo under a virtual display
# with openbox, once the demo has opened the newest meeting day and the race card of its feature
# race:
#   docs/screenshot.png               the main window with the meeting window and the card
#   docs/guide/images/race-card.png   the race card alone
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${KELVANE_SCREENSHOT_DISPLAY:-}" ]; then
  bash scripts/demo.sh >/dev/null 2>&1 </dev/null || true   # builds, makes and imports the sample
  KELVANE_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0"
  echo "docs/screenshot.png and docs/guide/images/race-card.png written"
  exit 0
fi

# Under the virtual display: the demo needs a window manager to bring its dialogs forward.
openbox >/dev/null 2>&1 &
wm=$!
shot=$(mktemp --suffix .png)
last=$(mktemp --suffix .png)
trap 'rm -f "$shot" "$last"; kill "$wm" 2>/dev/null || true' EXIT
sleep 1
bash scripts/demo.sh >/dev/null 2>&1 </dev/null &
wid=
for _ in $(seq 150); do
  wid=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
  sleep 0.2
done
[ -n "$wid" ] || { echo "the main window did not open" >&2; exit 1; }
app=$(xdotool getwindowpid "$wid")

# The card is open once its header row (RGB 127,217,223) is on the screen, and its figures are
# complete when two pictures a second apart are the same.
opened=
for _ in $(seq 120); do
  sleep 1
  import -window "$wid" "$shot"
  if convert "$shot" -format %c histogram:info:- | grep -qi '#7FD9DF'; then
    if cmp -s "$shot" "$last"; then
      opened=1
      break
    fi
  fi
  cp "$shot" "$last"
done
kill "$app"
[ -n "$opened" ] || { echo "the demo did not open the race card" >&2; exit 1; }
cp "$shot" docs/screenshot.png

# The card is the MDI child at the top left of the MDI area. The area is the longest run of one
# colour down the window's right-most pixel column (its empty grey); cut it out, and trim the grey.
width=$(identify -format %w "$shot")
read -r top height grey < <(convert "$shot" -crop "1x4000+$((width - 1))+0" txt:- | awk '
  NR > 1 {
    split($1, at, "[,:]"); colour = $3
    if (colour == previous) { run++ } else { previous = colour; run = 1; start = at[2] }
    if (run > best) { best = run; bestStart = start; bestColour = colour }
  }
  END { print bestStart, best, bestColour }')
convert "$shot" -crop "${width}x${height}+0+${top}" +repage -bordercolor "$grey" -border 1 \
  -trim +repage docs/guide/images/race-card.png
