#!/bin/sh
# The programs as a user first meets them: the data files found from any folder, a missing
# or broken one named on stderr (and --strict failing), a broken one giving way to the next, and the words of --help and of a bare zavrec.
#
# Usage: files_and_words.sh BIN_DIR. Exit 0 pass, 1 fail.
set -u
bin=$(cd "${1:?usage: files_and_words.sh BIN_DIR}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "files_and_words: FAIL: $*"; exit 1; }

# The same frame, recorded where the data files are and from two folders where they are not.
mkdir "$tmp/elsewhere"
(cd "$bin" && ./zavrec --raw 30:"$tmp/beside.raw" >/dev/null 2>"$tmp/beside.err") || fail "zavrec failed in its folder"
(cd "$tmp/elsewhere" && "$bin/zavrec" --strict --raw 30:"$tmp/elsewhere.raw" >/dev/null 2>"$tmp/elsewhere.err") ||
  fail "zavrec --strict failed from another folder: $(cat "$tmp/elsewhere.err")"
(cd / && "$bin/zavrec" --strict --raw 30:"$tmp/root.raw" >/dev/null 2>"$tmp/root.err") ||
  fail "zavrec --strict failed from /: $(cat "$tmp/root.err")"
for run in elsewhere root; do
  cmp -s "$tmp/beside.raw" "$tmp/$run.raw" || fail "the frame recorded from $run differs from the one beside the files"
  [ ! -s "$tmp/$run.err" ] || fail "zavrec from $run said: $(cat "$tmp/$run.err")"
done
# Text and model: the intro's yellow text (14) and more than a few model pixels.
od -An -v -tu1 "$tmp/beside.raw" | tr -s ' ' '\n' | grep -c '^14$' >"$tmp/yellow"
[ "$(cat "$tmp/yellow")" -gt 500 ] || fail "the recorded frame shows no text"

# A program with no data files anywhere near: each file named once, the folders with it.
mkdir "$tmp/lone"
cp "$bin/zavrec" "$tmp/lone/"
(cd "$tmp/elsewhere" && "$tmp/lone/zavrec" --png 5:"$tmp/lone.png" >/dev/null 2>"$tmp/lone.err") ||
  fail "zavrec without its data files did not run on"
for f in vga.fnt zav-hack.plg; do
  [ "$(grep -c "^zavrec: $f not found; looked in the current folder ($tmp/elsewhere), $tmp/lone" "$tmp/lone.err")" = 1 ] ||
    fail "zavrec without $f does not say so once: $(cat "$tmp/lone.err")"
done
(cd "$tmp/elsewhere" && "$tmp/lone/zavrec" --strict --png 5:"$tmp/strict.png" >/dev/null 2>&1)
[ $? = 1 ] || fail "zavrec --strict without its data files: want status 1"
[ ! -e "$tmp/strict.png" ] || fail "zavrec --strict without its data files still wrote a picture"
# A model that is there but is no model.
echo "not a model" >"$tmp/elsewhere/zav-hack.plg"
(cd "$tmp/elsewhere" && "$bin/zavrec" --png 5:"$tmp/bad.png" >/dev/null 2>"$tmp/bad.err")
grep -q '^zavrec: zav-hack.plg does not load (zav-hack.plg): ' "$tmp/bad.err" ||
  fail "a broken model is not reported: $(cat "$tmp/bad.err")"
(cd "$tmp/elsewhere" && "$bin/zavrec" --strict --png 5:"$tmp/bad.png" >/dev/null 2>&1)
[ $? = 1 ] || fail "zavrec --strict with a broken model: want status 1"

# A font cut short in the current folder gives way to the good one beside the program: the
# same frame, text and all, a word naming both files, and --strict failing on it.
mkdir "$tmp/cut"
head -c 100 "$bin/vga.fnt" >"$tmp/cut/vga.fnt"
(cd "$tmp/cut" && "$bin/zavrec" --raw 30:"$tmp/cut.raw" >/dev/null 2>"$tmp/cut.err") ||
  fail "zavrec beside a cut font did not run on: $(cat "$tmp/cut.err")"
cmp -s "$tmp/beside.raw" "$tmp/cut.raw" || fail "the frame recorded beside a cut font differs from the one with the good font"
grep -q "^zavrec: vga.fnt does not load (vga.fnt): it is 100 bytes, not 2048; using $bin/vga.fnt\$" "$tmp/cut.err" ||
  fail "the cut font and the one used instead are not named: $(cat "$tmp/cut.err")"
(cd "$tmp/cut" && "$bin/zavrec" --strict --raw 30:"$tmp/cut-strict.raw" >/dev/null 2>&1)
[ $? = 1 ] || fail "zavrec --strict beside a cut font: want status 1"

# Words: help to stdout with status 0; a bare zavrec says what it wants.
for prog in zavdemo zavrec; do
  "$bin/$prog" --help >"$tmp/help.out" 2>"$tmp/help.err" </dev/null || fail "$prog --help: status $?"
  grep -q "^usage: $prog" "$tmp/help.out" || fail "$prog --help prints no usage on stdout"
  [ ! -s "$tmp/help.err" ] || fail "$prog --help wrote to stderr: $(cat "$tmp/help.err")"
done
"$bin/zavdemo" --help | grep -q -- "--unpaced" ||
  fail "zavdemo --help does not name --unpaced"
"$bin/zavrec" --help | grep -q 'default 70' || fail "zavrec --help does not give the defaults"
# What is asked for and never reached (the demo ended on a key before) fails the run, naming
# it, and leaves no file: "ARGS|the word".
cd "$tmp"
while IFS='|' read -r args word; do
  [ -n "$args" ] || continue
  rm -f late.png late.gif
  "$bin/zavrec" $args >/dev/null 2>late.err
  st=$?
  [ "$st" = 1 ] || fail "zavrec $args: status $st, want 1"
  grep -q -- "^zavrec: $word\$" late.err || fail "zavrec $args does not say '$word': $(cat late.err)"
  [ ! -e late.png ] && [ ! -e late.gif ] || fail "zavrec $args left a file"
done <<'CASES'
--key 5:q --png 100:late.png|--png 100:late.png: not written: the demo ended at frame 5
--key 5:q --key 200:x|--key 200:x: not pressed: the demo ended at frame 5
--key 5:q --gif late.gif --to 50|late.gif: not written: the demo ended at frame 5, before frame 50
CASES
# Numbers are decimal: 010 is frame 10, 09 frame 9; an unknown key name is refused.
"$bin/zavrec" --raw 010:z010.raw --raw 10:z10.raw --raw 8:z8.raw --raw 09:z09.raw --raw 9:z9.raw >/dev/null ||
  fail "zavrec refused frame numbers with a leading zero"
cmp -s z010.raw z10.raw && cmp -s z09.raw z9.raw || fail "a frame number with a leading zero is not read as decimal"
! cmp -s z010.raw z8.raw || fail "frames 8 and 10 look the same: the check above proves nothing"
"$bin/zavrec" --key 5:bogus >/dev/null 2>&1
[ $? = 2 ] || fail "zavrec took an unknown key name"
# A GIF alone runs the demo for the seconds --help gives.
"$bin/zavrec" --fps 20 --gif alone.gif >alone.out || fail "zavrec --gif alone failed"
[ "$(sed -n 's/^frames=\([0-9]*\) .*/\1/p' alone.out)" -ge 60 ] || fail "zavrec --gif alone ran $(cat alone.out): want 3 seconds"
"$bin/zavrec" --help | grep -q "runs 3" || fail "zavrec --help does not say how long a GIF alone runs"
cd - >/dev/null

# A picture the disk has no room for (here: a limit on file sizes, its signal ignored so that
# the write fails instead) fails the run, naming it, and leaves nothing behind: no cut file,
# no temporary, and an older file by that name as it was.
mkdir "$tmp/small"
cd "$tmp/small"
for shot in "--png 3:pic.png --scale 8" "--raw 3:pic.raw" "--gif pic.gif"; do
  rm -f .??* pic.*
  file=${shot#*:}
  file=${file%% *}
  [ "$shot" = "--gif pic.gif" ] && file=pic.gif
  echo "older" >"$file"
  (ulimit -f 8; trap '' XFSZ; exec "$bin/zavrec" $shot) >/dev/null 2>small.err
  st=$?
  [ "$st" = 1 ] || fail "zavrec $shot with no room: status $st, want 1"
  grep -q "^zavrec: $file: " small.err || fail "zavrec $shot with no room does not name $file: $(cat small.err)"
  [ "$(cat "$file")" = older ] || fail "zavrec $shot with no room changed the older $file"
  [ -z "$(ls -A | grep -v -e '^small.err$' -e "^$file\$")" ] || fail "zavrec $shot with no room left $(ls -A)"
done
cd - >/dev/null

# No display and no terminal: the advice names commands that work from where the user is,
# by the path the demo was started by, or make's when make started it.
for how in path make; do
  if [ $how = make ]; then
    again="make demo" rec="build/bin/zavrec" level="MAKELEVEL=1"
  else
    again="$bin/zavdemo" rec="$bin/zavrec" level="NOT_MAKE=1"
  fi
  (cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY -u MAKELEVEL $level "$bin/zavdemo") </dev/null >/dev/null 2>"$tmp/advice.err"
  st=$?
  [ "$st" = 2 ] || fail "zavdemo with no display nor terminal ($how): status $st, want 2"
  for line in "  xvfb-run -a $again" "  $again" "  $rec --png 100:shot.png"; do
    grep -q -x -F -- "$line" "$tmp/advice.err" || fail "the advice ($how) does not offer '$line': $(cat "$tmp/advice.err")"
  done
done
(cd "$tmp" && "$bin/zavrec" --png 100:"$tmp/shot.png" >/dev/null) && [ -s "$tmp/shot.png" ] ||
  fail "the recorder's command the advice gives does not work"

# Standard output closed: the recorder's picture must not be given its number (and then its
# last line), which the descriptors' guard prevents; the line goes nowhere, as asked.
(cd "$tmp" && exec "$bin/zavrec" --raw 5:closed.raw >&-) 2>"$tmp/closed.err"
st=$?
[ "$st" = 0 ] || fail "zavrec with standard output closed: status $st, want 0: $(cat "$tmp/closed.err")"
[ "$(wc -c <"$tmp/closed.raw")" = 64000 ] ||
  fail "zavrec with standard output closed wrote a picture of $(wc -c <"$tmp/closed.raw") bytes"

# Standard output full: what the program had to say is lost, so the run fails, and says so.
if [ -w /dev/full ]; then
  for run in "zavdemo --help" "zavrec --help" "zavrec --raw 5:$tmp/full.raw"; do
    (cd "$bin" && ./$run >/dev/full 2>"$tmp/full.err")
    st=$?
    [ "$st" = 1 ] || fail "$run >/dev/full: status $st, want 1"
    grep -q "^${run%% *}: standard output: No space left on device\$" "$tmp/full.err" ||
      fail "$run >/dev/full says no word of it: $(cat "$tmp/full.err")"
  done
fi
"$bin/zavrec" >/dev/null 2>"$tmp/bare.err"
[ $? = 2 ] || fail "a bare zavrec: want status 2"
grep -q 'nothing asked' "$tmp/bare.err" || fail "a bare zavrec does not say what it wants"
echo "files_and_words: passed"
