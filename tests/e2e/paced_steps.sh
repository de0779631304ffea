#!/bin/sh
# Whether a paced host showed the model turning a step a picture: ANGLES has one line per
# picture, "ANGLE SCORE" (bench/model_angle.py, term_angles), and TIMES the times in
# nanoseconds just before and just after each picture was taken, "START END". No step may be
# more than the refreshes (70 a second) that can have come between two pictures allow; steps
# count mod 12, as the model looks alike half a turn apart.
# Usage: paced_steps.sh ANGLES TIMES. Prints the angles; exit 1, saying which step, if not.
set -u
echo "the model's angles: $(cut -d' ' -f1 "$1" | tr '\n' ' ')"
paste -d' ' "$1" "$2" | {
  last="" last_start=""
  while read -r angle score start end; do
    if [ -n "$last" ]; then
      ms=$(( (end - last_start) / 1000000 ))
      allowed=$(( (ms * 71 + 999) / 1000 + 1 ))
      step=$(( ((angle - last) % 12 + 12) % 12 ))
      if [ "$allowed" -lt 11 ] && [ "$step" -gt "$allowed" ]; then
        echo "the model went from angle $last to $angle in $ms ms"
        exit 1
      fi
    fi
    last=$angle last_start=$start
  done
}
