#!/bin/sh
# Installs the library into a scratch prefix and builds a small outside project against it.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/build-install"
rm -rf "$out"
cmake --install "$top/build" --prefix "$out/prefix" >/dev/null
cmake -S "$top/tests/install/consumer" -B "$out/consumer" -DCMAKE_PREFIX_PATH="$out/prefix" >/dev/null
cmake --build "$out/consumer" >/dev/null
"$out/consumer/consumer"
# The example of the README, built the same way.
cmake -S "$top/examples/hello" -B "$out/hello" -DCMAKE_PREFIX_PATH="$out/prefix" >/dev/null
cmake --build "$out/hello" >/dev/null
(cd "$top/build/bin" && "$out/hello/hello" "$out/hello.png")
