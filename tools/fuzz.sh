#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a while (default 30 s), all at
# once, on its seed corpus. Exits 77 (skipped) when clang is not installed.
set -eu
secs=${1:-30}
top=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: skipped: clang++ is not installed (tools/deps.sh test)"
  exit 77
fi
cmake --preset fuzz -S "$top" >/dev/null
cmake --build "$top/build-fuzz" -j "$(nproc)" >/dev/null
fuzzers=$(find "$top/build-fuzz/bin" -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort)
# With clang there, a build that made no fuzzer is a fault, not something to skip.
[ -n "$fuzzers" ] || { echo "fuzz: FAILED: the build made no fuzz targets"; exit 1; }
work="$top/build-fuzz/runs"
mkdir -p "$work"
pids=""
for f in $fuzzers; do
  name=$(basename "$f")
  seeds=$(find "$top/fuzz" -type d -path "*/corpus/$name" | head -n 1)
  corpus="$work/$name"
  mkdir -p "$corpus"
  [ -n "$seeds" ] && cp -r "$seeds"/. "$corpus"/ 2>/dev/null || true
  (cd "$work" && "$f" -max_total_time="$secs" -print_final_stats=1 "$corpus" >"$work/$name.log" 2>&1) &
  pids="$pids $!:$name"
done
fail=0
for p in $pids; do
  pid=${p%%:*}; name=${p#*:}
  if wait "$pid"; then
    echo "fuzz: $name ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$name.log" | awk '{print $2}') runs)"
  else
    echo "fuzz: $name FAILED; log: build-fuzz/runs/$name.log"; tail -30 "$work/$name.log"; fail=1
  fi
done
exit $fail
