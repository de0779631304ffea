#!/bin/sh
# The browser test: builds the web page if needed, then plays a scenario in headless Chromium
# (tests/web/web_test.js serves the build on 127.0.0.1 itself). Prints the screenshot's path.
# Usage: tests/web/run.sh [SCENARIO.js] [more web_test.js options]
#   default scenario: tests/web/scenarios/demo.js; BUILD_WEB=dir overrides build-web/.
# Exits 77 (skipped) when emscripten, node or chromium is missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${BUILD_WEB:-$root/build-web}

skip() { echo "web test: skipped: $1"; exit 77; }
command -v emcmake >/dev/null 2>&1 || skip "emcmake not installed (Debian package emscripten)"
command -v node >/dev/null 2>&1 || skip "node not installed"
command -v npm >/dev/null 2>&1 || skip "npm not installed"
browser=""
for name in chromium chromium-browser google-chrome; do
  browser=$(command -v "$name" 2>/dev/null) && break
done
[ -n "$browser" ] || skip "chromium not installed (Debian package chromium)"

scenario=$here/scenarios/demo.js
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  scenario=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  shift
fi

# A scenario that names another program (program: 'NAME') has its page built too.
program=$(sed -n "s/^ *program: '\([a-z_]*\)'.*/\1/p" "$scenario")
"$root/tools/web/build.sh" "$out" $program

if [ ! -d "$here/node_modules/playwright-core" ] || [ "$here/package-lock.json" -nt "$here/node_modules" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  touch "$here/node_modules"
fi

exec node "$here/web_test.js" --dir "$out" --scenario "$scenario" --browser "$browser" "$@"
