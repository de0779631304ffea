#!/bin/sh
# Serves build-web/ (or the folder given) on 127.0.0.1 and prints the address.
# Usage: tools/web/serve.sh [DIR] [PORT]      (PORT defaults to 8000, or $PORT)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build-web}
port=${2:-${PORT:-8000}}
if [ ! -f "$dir/index.html" ]; then
  echo "serve: $dir/index.html is missing; build it first (make web)" >&2
  exit 1
fi
if command -v node >/dev/null 2>&1; then
  exec node "$root/tools/web/static_server.js" "$dir" "$port"   # it says the address
fi
echo "Serving $dir at http://127.0.0.1:$port/  (Ctrl-C stops)"
# Python's server may not know the wasm type; browsers then compile the slower way.
exec python3 -m http.server --bind 127.0.0.1 --directory "$dir" "$port"
