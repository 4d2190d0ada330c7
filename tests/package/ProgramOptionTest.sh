#!/usr/bin/env bash
# Runs PROGRAM OPTION as on a machine without a display and passes when it exits 0, prints
# nothing on the error output and its first line matches FIRST_LINE (an extended regex):
# --help and --version must answer without opening a window.
# Usage: ProgramOptionTest.sh PROGRAM OPTION FIRST_LINE
set -euo pipefail
program=$1 option=$2 first=$3
err=$(mktemp)
trap 'rm -f "$err"' EXIT
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$option" 2>"$err") ||
  status=$?
if [ "$status" -ne 0 ] || [ -s "$err" ] || ! head -n 1 <<<"$out" | grep -Eq -- "$first"; then
  echo "$program $option: exit $status"
  echo "--- output:"
  echo "$out"
  echo "--- error output:"
  cat "$err"
  exit 1
fi
echo "$out"
