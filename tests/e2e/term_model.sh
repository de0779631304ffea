#!/bin/sh
# End to end, the terminal host's three ways of drawing on a model terminal of
# bench/term_pixels.py (a pseudo-terminal that answers the host's questions as kitty, as a
# sixel VT340 or as a plain terminal): for each, zavdemo runs two seconds, quits with keys
# and ends with status 0, and its statistics window reads back from what it sent (kitty's
# and sixel images decoded, cells read as characters) with a paced rate: at most 80 frames
# a second, and at least 20 on a busy machine.
#
# Usage: term_model.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (python3 is missing).
set -u
bin=${1:?usage: term_model.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
need_tools term_model python3
for mode in kitty sixel blocks; do
  out=$(python3 "$here/../../bench/term_pixels.py" "$bin" "$mode" 2) ||
    { echo "term_model: FAIL: $mode: $out"; exit 1; }
  echo "$out"
  rate=$(echo "$out" | sed -n 's/.*statistics \([0-9]*\) frames.*/\1/p')
  if [ -z "$rate" ] || [ "$rate" -lt 20 ] || [ "$rate" -gt 80 ]; then
    echo "term_model: FAIL: $mode: the statistics give ${rate:-no} frames a second, want 20 to 80"
    exit 1
  fi
done
echo "term_model: passed"
