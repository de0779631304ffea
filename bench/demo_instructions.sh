#!/bin/sh
# Instructions per frame of the whole demo loop on the headless host, under callgrind, for
# every instruction set valgrind runs (it has no AVX-512) and the three models of
# demo_fps.sh: the count of a run of A frames is taken from one of B frames, so that the
# start-up drops out. Deterministic, unlike times: a change of a few per cent is real.
# Usage: bench/demo_instructions.sh [bin-dir] [A] [B]
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
short=${2:-2000}
long=${3:-12000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v valgrind >/dev/null || { echo "demo_instructions: valgrind is not installed"; exit 1; }
count() {   # model-dir isa frames -> instructions
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file="$work/out" "$bin/zavrec" --isa "$2" --key "$3:q" \
     >/dev/null 2>"$work/log") || return 1
  awk '/^summary:/ { print $2 }' "$work/out"
}
printf "%-15s %-10s %14s %12s\n" model isa "instr/frame" "x reference"
. "$here/demo_models.sh"
demo_models "$work" "$bin" "$here"
for label in $MODELS; do
  ref=""
  for isa in reference sse2 avx2 avx512; do
    a=$(count "$work/$label" "$isa" "$short") || continue
    b=$(count "$work/$label" "$isa" "$long") || continue
    per=$(awk -v a="$a" -v b="$b" -v n=$((long - short)) 'BEGIN { printf "%.0f", (b - a) / n }')
    [ -n "$ref" ] || ref=$per
    printf "%-15s %-10s %14s %11.2fx\n" "$label" "$isa" "$per" "$(awk -v r="$ref" -v p="$per" 'BEGIN { print r / p }')"
  done
done
