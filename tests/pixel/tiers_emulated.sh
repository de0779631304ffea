#!/bin/sh
# The instruction-set cases on a processor that lacks the faster sets: pixel_tests run by the
# user-mode emulator as a processor with SSE2 alone (Nehalem). Each AVX2 and AVX-512 case must
# be reported as skipped, in the words that name its set, and none as passed; the reference
# and SSE2 cases must pass.
#
# Usage: tiers_emulated.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (no emulator: Debian's
# qemu-user, not in tools/deps.sh for its size).
set -u
bin=${1:?usage: tiers_emulated.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
need_tools tiers_emulated qemu-x86_64
fail() { echo "tiers_emulated: FAIL: $*"; exit 1; }

out=$(cd "$bin" && qemu-x86_64 -cpu Nehalem ./pixel_tests --gtest_filter='Sets/*' 2>&1)
status=$?
[ "$status" = 0 ] || { echo "$out" | tail -40; fail "pixel_tests ended with status $status"; }
for isa in reference sse2 avx2 avx512; do
  passed=$(echo "$out" | grep -c "^\[       OK \] Sets/.*/$isa ")
  skipped=$(echo "$out" | grep -c "^\[  SKIPPED \] Sets/.*/$isa ")
  said=$(echo "$out" | grep -c "^$isa: not run by this processor")
  echo "tiers_emulated: $isa: $passed passed, $skipped skipped"
  case $isa in
    reference | sse2)
      [ "$passed" -gt 0 ] && [ "$skipped" = 0 ] || fail "$isa: want every case passed" ;;
    *)
      [ "$passed" = 0 ] && [ "$skipped" -gt 0 ] || fail "$isa, which the processor lacks: want every case skipped"
      [ "$said" = "$skipped" ] || fail "$isa: $skipped cases skipped, $said of them naming the set" ;;
  esac
done
echo "tiers_emulated: passed"
