# Sourced by the end-to-end scripts that compare a host's picture with the recorder's frames
# (match_frame.py beside this file). Needs xwd, xwdtopnm, xwininfo, pamcut, pngtopnm and
# python3.
#
# record_frames BIN DIR: the recorder's frames for every angle of the model (it turns 15
# degrees a frame), frame 1 first, as PPMs in DIR; sets $frames to their paths. Returns 1
# when the recorder or a conversion fails.
#
# window_shot WIN OUT.ppm: what the screen shows of window WIN, as a PPM. Taken from the
# screen, not the window: a window of a visual whose colour map is not installed (SDL's
# DirectColor one) reads back through that map, not as it is seen.
#
# match_window WIN BG MARGIN DIR ALIVE: screenshots of window WIN, taken until one matches,
# for up to about ten seconds (a screenshot may fall between two bands of an update, and a
# terminal drawing with the processor may take seconds to show its first picture whole);
# BG and MARGIN as match_frame.py takes them. ALIVE is a command that fails once the program
# has ended, which ends the wait at once. What match_frame.py said last is in DIR/match.
# Returns 0 on a match, 1 when none matched, 2 when the program ended.
record_frames() {
  _args="--png 1:$2/f1.png"
  frames="$2/f1.ppm"
  for _n in $(seq 30 53); do
    _args="$_args --png $_n:$2/f$_n.png"
    frames="$frames $2/f$_n.ppm"
  done
  # shellcheck disable=SC2086
  (cd "$1" && ./zavrec $_args >/dev/null) || return 1
  for _n in 1 $(seq 30 53); do
    pngtopnm "$2/f$_n.png" >"$2/f$_n.ppm" 2>/dev/null || return 1
  done
}

window_shot() {
  # shellcheck disable=SC2046
  set -- "$1" "$2" $(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }')
  [ "$#" -eq 6 ] || return 1
  xwd -root -silent >"$2.xwd" 2>/dev/null && xwdtopnm "$2.xwd" 2>/dev/null |
    pamcut -left "$3" -top "$4" -width "$5" -height "$6" >"$2" 2>/dev/null
}

match_window() {
  _here=$(dirname "$0")
  rm -f "$4/match"
  _until=$(($(date +%s) + 10))
  while [ "$(date +%s)" -lt "$_until" ]; do
    $5 || return 2
    # A window only just shown may not give a picture yet.
    if window_shot "$1" "$4/shot.ppm"; then
      # shellcheck disable=SC2086
      python3 "$_here/match_frame.py" --margin "$3" "$4/shot.ppm" "$2" $frames >"$4/match" 2>&1 && return 0
    fi
    sleep 0.3
  done
  return 1
}
