#!/bin/sh
# Frames per second of the whole demo loop on the headless host: zavrec over N frames
# (default 100,000), with the shipped model and with the benchmark sphere in its place.
# Usage: bench/demo_fps.sh [bin-dir] [frames]
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
frames=${2:-100000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  label=$1 model=$2
  mkdir -p "$work/$label"
  cp "$bin/vga.fnt" "$work/$label/"
  cp "$model" "$work/$label/zav-hack.plg"
  start=$(date +%s.%N)
  out=$(cd "$work/$label" && "$bin/zavrec" --key "$frames:q")
  end=$(date +%s.%N)
  echo "$label: $out, $(awk -v n="$frames" -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", n / (b - a) }') frames/s wall"
}
run shipped "$bin/zav-hack.plg"
[ -f "$here/sphere.plg" ] && run sphere "$here/sphere.plg"
exit 0
