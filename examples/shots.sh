#!/bin/sh
# Builds every example against an installed package and runs each on the headless host,
# writing the pictures the guide shows into OUT_DIR.
# Usage: examples/shots.sh PREFIX WORK_DIR OUT_DIR
#   PREFIX    where the package is installed (cmake --install build --prefix PREFIX)
#   WORK_DIR  scratch folder for the builds and runs
#   OUT_DIR   where the pictures go (docs/guide to regenerate the guide's)
set -eu
examples=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "$1" && pwd)
mkdir -p "$2" "$3"
work=$(cd "$2" && pwd)
out=$(cd "$3" && pwd)

for ex in first stack foo pixels plg viewer octahedron mywindow desk; do
  cmake -S "$examples/$ex" -B "$work/$ex" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$ex" >/dev/null
done

# They run in an empty folder and find vga.fnt and zav-hack.plg where the package is; so
# does the viewer, given the model's bare name, and its status line names the file whichever
# way it was given.
run="$work/run"
rm -rf "$run"
mkdir -p "$run"
cd "$run"
ZAV_RECORD="100:$out/first.png" "$work/first/first-rec"
"$work/stack/stack" "$out/stack"
"$work/foo/foo" "$out/foo.png"
"$work/pixels/pixels" "$out/pixels.png"
"$work/plg/plg" "$out/plg.png"
"$work/mywindow/mywindow" "$out/mywindow.png"
ZAV_RECORD="2:ext:75 3:ext:75 4:ext:72 5:ext:75 6:$out/viewer.png" "$work/viewer/viewer-rec" zav-hack.plg
ZAV_RECORD="2:ext:75 3:ext:75 4:ext:72 5:ext:75 6:$work/viewer-path.png" "$work/viewer/viewer-rec" "$prefix/share/zav/zav-hack.plg"
cmp -s "$out/viewer.png" "$work/viewer-path.png" ||
  { echo "shots: the viewer given the model's path does not show what it shows given its name" >&2; exit 1; }
ZAV_RECORD="40:$out/octahedron.png" "$work/octahedron/octahedron-rec"
# The desk: Life pressed on its top border at frame 12 and dragged down and to the left, a
# picture mid-drag with the pointer, the button let go, and the desk after it.
ZAV_RECORD="pointer 2:mouse:100,150,0 12:mouse:213,12,1 14:mouse:190,40,1 16:mouse:160,70,1 \
18:mouse:130,100,1 20:$out/desk-drag.png 22:mouse:130,100,0 24:mouse:40,60,1 25:mouse:40,60,0 \
30:$out/desk.png" "$work/desk/desk-rec"
# A model that cannot be read is said plainly, with status 1.
if "$work/viewer/viewer-rec" no-such.plg 2>"$work/viewer.err"; then
  echo "shots: the viewer took a missing model"; exit 1
fi
grep -q "no-such.plg" "$work/viewer.err" || { echo "shots: the viewer did not name the missing model"; exit 1; }
# The recorder refuses a key it does not know (status 2), and fails a run that ended before an
# item's frame (status 1), naming the item and leaving no picture.
st=0
ZAV_RECORD="5:bogus" "$work/first/first-rec" >/dev/null 2>"$work/record.err" || st=$?
[ "$st" = 2 ] && grep -q "bad item '5:bogus'" "$work/record.err" ||
  { echo "shots: the recorder took an unknown key (status $st)" >&2; exit 1; }
st=0
ZAV_RECORD="2:q 100:$work/late.png" "$work/first/first-rec" >/dev/null 2>"$work/record.err" || st=$?
[ "$st" = 1 ] && grep -q "^record: 100:$work/late.png never reached: the program ended at frame 2" "$work/record.err" ||
  { echo "shots: a picture at a frame never reached: status $st, $(cat "$work/record.err")" >&2; exit 1; }
[ ! -e "$work/late.png" ] || { echo "shots: a picture of a frame never reached was written" >&2; exit 1; }
