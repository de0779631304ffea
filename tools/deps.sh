#!/bin/sh
# Installs the Debian packages a build or its tests need, or says exactly how to.
# Usage: tools/deps.sh build|docs|test|web
#   build: what the build needs; missing ones stop it (as root they are installed).
#   docs: the build's and Doxygen, for the reference (make docs); missing ones stop it too.
#   test, web: also what the end-to-end, fuzz and browser tests use. As root they are
#   installed; otherwise the line to install them is printed and the tests that need them
#   report themselves skipped.
set -eu
build="g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libgif-dev libsdl2-dev libncurses-dev"
docs="doxygen"
test="$docs python3 clang libclang-rt-dev xvfb xauth xdotool openbox tmux xterm kitty x11-apps x11-utils netpbm procps"
web="$test emscripten chromium"
case "${1:-build}" in
  build) want=$build ;;
  docs) want="$build $docs"; build="$build $docs" ;;
  test) want="$build $test" ;;
  web) want="$build $web" ;;
  *) echo "usage: $0 build|docs|test|web" >&2; exit 2 ;;
esac
missing=""
for p in $want; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# Node.js and npm may come from elsewhere than Debian's packages; any working pair will do.
if [ "${1:-build}" = web ] && ! command -v npm >/dev/null 2>&1; then
  missing="$missing nodejs npm"
fi
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  need=""
  for p in $missing; do
    case " $build " in *" $p "*) need="$need $p" ;; esac
  done
  if [ -n "$need" ]; then
    echo "Missing Debian packages for the build. Run:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
  fi
  echo "Note: the tests that need these are skipped. To run them:" >&2
  echo "  sudo apt-get install -y$missing" >&2
  exit 0
fi
echo "Installing Debian packages:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
