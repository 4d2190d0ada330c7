#!/usr/bin/env bash
# Remakes docs/screenshot.png: the demo under a virtual display, with the newest meeting day open.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/demo.sh >/dev/null 2>&1 </dev/null || true   # builds, makes and imports the sample
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  bash scripts/demo.sh >/dev/null 2>&1 &
  sleep 5
  xdotool mousemove 58 71 click 1   # 開催選択
  sleep 1.5
  xdotool key Return                # the newest day
  sleep 2
  import -window root -crop 832x632+0+0 docs/screenshot.png
  pkill -f build/kelvane || true'
echo "docs/screenshot.png written"
