#!/bin/sh
# Builds the demo for the browser with CMake's "web" preset (emscripten's toolchain) into
# build-web/, or the folder given: index.html, zavdemo.js, zavdemo.wasm and zavdemo.data (the
# data files, mounted as the program's current directory).
# Usage: tools/web/build.sh [OUT_DIR [TARGET...]]   (more pages: mouse_probe)   Environment: JOBS
# Exits 77 when emscripten is not installed.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-web}
[ $# -gt 0 ] && shift
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}

if ! command -v emcmake >/dev/null 2>&1; then
  echo "web build: emcmake not found (Debian package emscripten: tools/deps.sh web)" >&2
  exit 77
fi
# emcc's JavaScript optimiser runs on node with Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cd "$root"
# Configured once; after that the build itself configures again when a CMakeLists.txt changes.
if [ ! -f "$out/CMakeCache.txt" ]; then
  mkdir -p "$out"
  emcmake cmake --preset web -B "$out" >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; rm -f "$out/CMakeCache.txt"; exit 1; }
fi
cmake --build "$out" --target zavdemo -j "$JOBS" >/dev/null
# Apart: the first build configures again when a CMakeLists.txt changed, which may add them.
[ $# -eq 0 ] || cmake --build "$out" --target "$@" -j "$JOBS" >/dev/null
echo "web build: $out/index.html"
