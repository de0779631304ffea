#!/bin/sh
# Reads CTest's output (LOG) and says which instruction sets the per-set cases (Sets/...)
# ran and which this processor lacks, skipped: the line `make check` ends with.
# Usage: tiers_run.sh LOG
log=${1:?usage: tiers_run.sh LOG}
ran=""
skipped=""
for isa in reference sse2 avx2 avx512; do
  if grep -q "Sets/[^ ]*/$isa \.*\*\*\*Skipped\|Sets/[^ ]*/$isa (Skipped)" "$log"; then
    skipped="$skipped $isa"
  elif grep -q "Sets/[^ ]*/$isa \.* *Passed" "$log"; then
    ran="$ran $isa"
  fi
done
echo "instruction sets run:${ran:- none}; skipped, as this processor lacks them:${skipped:- none}"
