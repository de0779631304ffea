#!/bin/sh
# The reference: every installed header opens with a \file comment (without one, Doxygen says
# nothing of a name in an undocumented namespace), then Doxygen builds it, any warning failing.
# Usage: tests/docs/reference.sh DOXYGEN DOXYFILE SRC_DIR HEADER...
set -eu
doxygen=$1 doxyfile=$2 src=$3
shift 3
for h in "$@"; do
  grep -q '^/// \\file' "$src/$h" || { printf 'reference: %s has no /// \\file comment\n' "$h"; exit 1; }
done
cd "$(dirname "$doxyfile")"
"$doxygen" "$doxyfile"
