#!/bin/sh
# Builds the demo for the browser into build-web/ (or the folder given): index.html, zavdemo.js,
# zavdemo.wasm and zavdemo.data (the data files, mounted as the program's current directory).
# Usage: tools/web/build.sh [OUT_DIR]      Environment: JOBS, EMXX (default em++)
# Exits 77 when emscripten is not installed.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-web}
EMXX=${EMXX:-em++}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}

if ! command -v "$EMXX" >/dev/null 2>&1; then
  echo "web build: $EMXX not found (Debian package emscripten: tools/deps.sh web)" >&2
  exit 77
fi
# emcc's JavaScript optimiser runs on node with Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mkdir -p "$out/obj"
out=$(cd "$out" && pwd)
cd "$root"

# The library's module folders, the demo and this host; new modules join by being there.
sources=$(ls src/platform/*.cpp src/display/*.cpp src/manager/*.cpp src/text/*.cpp \
             src/pixel/*.cpp src/demo/*.cpp src/hosts/web/*.cpp 2>/dev/null || true)
export WEB_CXXFLAGS="-std=c++17 -O2 -Wall -Wextra -Isrc"
export EMXX

# Recompile a source when its object is missing or older than it or any header it read.
stale() {
  obj=$1 dep=$2 src=$3
  [ -f "$obj" ] && [ -f "$dep" ] || return 0
  for f in $src $(sed -e 's/^[^:]*://' -e 's/\\$//' "$dep"); do
    [ -f "$f" ] || return 0
    [ "$f" -nt "$obj" ] && return 0
  done
  return 1
}

objs=""
todo=""
for src in $sources; do
  obj=$out/obj/$(echo "$src" | tr / _).o
  objs="$objs $obj"
  if stale "$obj" "$obj.d" "$src"; then todo="$todo $src:$obj"; fi
done

if [ -n "$todo" ]; then
  echo "web build: compiling $(echo "$todo" | wc -w | tr -d ' ') sources"
  # shellcheck disable=SC2086
  printf '%s\n' $todo | xargs -P "$JOBS" -I{} sh -c '
    src=${1%%:*} obj=${1#*:}
    # shellcheck disable=SC2086
    "$EMXX" $WEB_CXXFLAGS -MMD -MF "$obj.d" -c "$src" -o "$obj" || { rm -f "$obj"; exit 255; }
  ' sh {} || { echo "web build: compiling failed" >&2; exit 1; }
fi

# The data files the program opens from its current directory; those not made yet are left out.
data=""
for f in vga.fnt zav-hack.plg; do
  [ -f "assets/$f" ] && data="$data --preload-file assets/$f@$f"
done

stamp=$out/zavdemo.wasm
relink=0
[ -f "$stamp" ] || relink=1
for f in $objs src/hosts/web/glue.js assets/vga.fnt assets/zav-hack.plg "$0"; do
  [ -f "$f" ] && [ "$f" -nt "$stamp" ] && relink=1
done
if [ "$relink" = 1 ]; then
  echo "web build: linking $out/zavdemo.js"
  # Asyncify lets the blocking loop hand control to the browser inside the platform calls; its
  # stack must hold the deep call chains of a frame. The waits are reached through virtual
  # calls, so indirect calls stay instrumented.
  # shellcheck disable=SC2086
  "$EMXX" -O2 $objs -o "$out/zavdemo.js" \
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 -sENVIRONMENT=web \
    --pre-js src/hosts/web/glue.js $data
fi
cp src/hosts/web/index.html "$out/index.html"
echo "web build: $out/index.html"
