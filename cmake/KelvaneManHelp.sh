#!/bin/sh
# What help2man reads of the Kelvane program $KELVANE_PROGRAM: its own --help and --version, with
# every line of the "Commands:" and "Files:" lists a paragraph of its own, so that the manual page
# keeps them one to a line instead of filling them into one block, and the commands a section of
# their own.
set -e
if [ "$1" = "--help" ]; then
  help=$("$KELVANE_PROGRAM" --help)
  printf '%s\n' "$help" | sed -e '/^\(Commands\|Files\):$/,/^$/{/^  /G}' -e 's/^Commands:$/*Commands*/'
else
  exec "$KELVANE_PROGRAM" "$@"
fi
