#!/bin/sh
# Installs the library from a build folder into a scratch prefix and builds a small outside
# project against it; checks that every installed header compiles on its own and that none
# brings in vector intrinsics.
# Usage: tests/install/run.sh [BUILD_DIR]      (default build/)
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out="$build/install-test"
rm -rf "$out"
cmake --install "$build" --prefix "$out/prefix" >/dev/null
inc="$out/prefix/include/zav"
for h in $(cd "$inc" && find . -name '*.h' | sort); do
  echo "#include \"${h#./}\"" | c++ -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$inc" -x c++ - ||
    { echo "install: ${h#./} does not compile on its own"; exit 1; }
  if grep -q 'intrin\.h>' "$inc/$h"; then echo "install: ${h#./} includes vector intrinsics"; exit 1; fi
done
cmake -S "$top/tests/install/consumer" -B "$out/consumer" -DCMAKE_PREFIX_PATH="$out/prefix" >/dev/null
cmake --build "$out/consumer" >/dev/null
"$out/consumer/consumer"
# The example of the README, built the same way.
cmake -S "$top/examples/hello" -B "$out/hello" -DCMAKE_PREFIX_PATH="$out/prefix" >/dev/null
cmake --build "$out/hello" >/dev/null
(cd "$build/bin" && "$out/hello/hello" "$out/hello.png")
echo "install: $(cd "$inc" && find . -name '*.h' | wc -l) headers; the consumer and the example build and run"
