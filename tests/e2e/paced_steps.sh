#!/bin/sh
# Whether a paced host showed the model turning a step a picture: ANGLES has one line per
# picture, "ANGLE SCORE" (bench/model_angle.py, term_angles), and TIMES the times in
# nanoseconds just before and just after each picture was taken, "START END". A step may be
# no more than the refreshes (70 a second) that can have come between two pictures allow;
# steps count mod 12, as the model looks alike half a turn apart. And the model must turn: a
# picture that stays at one angle through all of them (a host presenting a stale picture)
# fails.
#
# A loaded machine can hold a picture back (the display thread, the screenshot tool), and the
# next then looks a few steps on; so one step in six may be too long. An unpaced
# run lands on a random angle each time, too far more often than not: with a dozen pictures it
# passes this by chance about once in a thousand runs.
# Usage: paced_steps.sh ANGLES TIMES. Prints the angles; exit 1, saying which steps, if not.
set -u
echo "the model's angles: $(cut -d' ' -f1 "$1" | tr '\n' ' ')"
paste -d' ' "$1" "$2" | {
  last="" last_start="" steps=0 long=0 what="" moved=0
  while read -r angle score start end; do
    if [ -n "$last" ]; then
      ms=$(( (end - last_start) / 1000000 ))
      allowed=$(( (ms * 71 + 999) / 1000 + 1 ))
      step=$(( ((angle - last) % 12 + 12) % 12 ))
      [ "$angle" = "$last" ] || moved=$((moved + 1))
      if [ "$allowed" -lt 11 ]; then
        steps=$((steps + 1))
        if [ "$step" -gt "$allowed" ]; then
          long=$((long + 1))
          what="$what, $last to $angle in $ms ms"
        fi
      fi
    fi
    last=$angle last_start=$start
  done
  if [ "$moved" = 0 ]; then
    echo "the model stayed at angle $last through all the pictures: it did not turn"
    exit 1
  fi
  if [ $((long * 6)) -gt "$steps" ]; then
    echo "$long of $steps steps too long for the time between the pictures${what#,}"
    exit 1
  fi
  [ "$long" -eq 0 ] || echo "($long of $steps steps too long, a picture held back:${what#,})"
}
