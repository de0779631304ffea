#!/bin/sh
# The whole demo loop on the headless host, every instruction set against the reference: for
# each of the three models (the shipped one, the one-colour benchmark sphere, the sphere with
# no two neighbouring faces in one colour) zavrec runs N frames (default 50,000) with each
# set the processor has, turn about on one processor, for R rounds (default 9). Printed: the
# median frames/s of each set, and the median of the per-round ratios set / reference (the
# processors change speed from minute to minute; a ratio within one round is the figure).
# Usage: bench/demo_fps.sh [bin-dir] [frames] [rounds] [cpu]
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
frames=${2:-50000}
rounds=${3:-9}
cpu=${4:-2}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
isas=""
for isa in reference sse2 avx2 avx512; do
  "$bin/zavrec" --isa "$isa" --key 1:q >/dev/null 2>&1 && isas="$isas $isa"
done
. "$here/demo_models.sh"
demo_models "$work" "$bin" "$here"
reversed=""
for isa in $isas; do reversed="$isa $reversed"; done
# One line per run: model isa round seconds. Each model's sets run one after the other, in
# turn forwards and backwards, so that a drift of the processor's speed within a round
# favours no set.
for round in $(seq "$rounds"); do
  order=$isas
  [ $((round % 2)) -eq 0 ] && order=$reversed
  for label in $MODELS; do
    for isa in $order; do
      start=$(date +%s.%N)
      (cd "$work/$label" && taskset -c "$cpu" "$bin/zavrec" --isa "$isa" --key "$frames:q" >/dev/null 2>&1)
      end=$(date +%s.%N)
      echo "$label $isa $round $start $end" | awk '{ print $1, $2, $3, $5 - $4 }'
    done
  done
done >"$work/runs"
awk -v frames="$frames" '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { secs[$1, $2, $3] = $4; models[$1] = 1; isa[$2] = 1; last = $3 }
  END {
    printf "%-15s %-10s %12s %14s\n", "model", "isa", "frames/s", "x reference"
    split("shipped sphere sphere_colours", order, " ")
    split("reference sse2 avx2 avx512", sets, " ")
    for (m = 1; m <= 3; m++) for (s = 1; s <= 4; s++) {
      if (!((order[m], sets[s], 1) in secs)) continue
      rates = ""; ratios = ""
      for (r = 1; r <= last; r++) {
        rates = rates " " frames / secs[order[m], sets[s], r]
        ratios = ratios " " secs[order[m], "reference", r] / secs[order[m], sets[s], r]
      }
      printf "%-15s %-10s %12.0f %13.2fx\n", order[m], sets[s], median(rates), median(ratios)
    }
  }' "$work/runs"
