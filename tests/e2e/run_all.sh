#!/bin/sh
# Runs every end-to-end script against the programs in the given bin folder; 77 means skipped.
set -u
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail=0
for t in "$here"/*.sh; do
  [ "$(basename "$t")" = run_all.sh ] && continue
  sh "$t" "$bin"
  rc=$?
  case $rc in
    0) echo "e2e: $(basename "$t") passed" ;;
    77) echo "e2e: $(basename "$t") skipped" ;;
    *) echo "e2e: $(basename "$t") FAILED ($rc)"; fail=1 ;;
  esac
done
exit $fail
