#!/usr/bin/env bash
# Measures what the map panel costs while a recording plays: the same 20-second
# 1080p30 H.264 clip as run-media-bench.sh, played by the engine into a real
# 1920 x 1040 window on a private Xvfb, once without and once with the map
# panel (real WebKitGTK showing the world page, one GPS fix a second). CPU is
# the player's plus the web engine's processes' plus the X server's, in
# user+sys seconds; runs alternate, three of each, and the medians are
# compared. Goal: the map adds at most 0.2 x the CPU of decoding alone.
#   bench/run-map-bench.sh [build dir]    (default: build/plain)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/plain}
cmake --build "$build" --target map_view_bench >/dev/null
build=$(cd "$build" && pwd)
clip="$build/bench/bench1080.ts"
if [ ! -s "$clip" ]; then
  ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -t 20 -shortest -pix_fmt yuv420p -g 60 \
    -c:v libx264 -preset veryfast -b:v 15M -maxrate 15M -bufsize 15M -c:a aac "$clip.tmp.ts"
  mv "$clip.tmp.ts" "$clip"
fi
runs=3
out=$(mktemp /tmp/ostrel-map-bench.XXXXXX)
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

/usr/bin/time -f '%U %S' -o "$out.time" gst-launch-1.0 -q playbin uri="file://$clip" \
  video-sink="fakesink sync=true" audio-sink="fakesink sync=true" >/dev/null 2>&1
decode=$(for _ in $(seq $runs); do
  /usr/bin/time -f '%U %S' -o "$out.time" gst-launch-1.0 -q playbin uri="file://$clip" \
    video-sink="fakesink sync=true" audio-sink="fakesink sync=true" >/dev/null 2>&1
  awk '{ printf "%.2f\n", $1 + $2 }' "$out.time"
done | median)

export NO_AT_BRIDGE=1
XDG_RUNTIME_DIR=$(mktemp -d /tmp/ostrel-bench-runtime.XXXXXX)
export XDG_RUNTIME_DIR
chmod 0700 "$XDG_RUNTIME_DIR"
display=$((150 + RANDOM % 100))
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR" "$out" "$out.time"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
xticks() { awk '{ print $14 + $15 }' "/proc/$xvfb/stat"; }
hz=$(getconf CLK_TCK)

plain=()
mapped=()
web=()
for _ in $(seq $runs); do
  for map in 0 1; do
    before=$(xticks)
    DISPLAY=":$display" "$build/bench/map_view_bench" "$clip" "$map" >"$out" 2>/dev/null
    after=$(xticks)
    total=$(awk -v t=$((after - before)) -v hz="$hz" \
      '/playback_cpu_s/ { p = $2 } /web_cpu_s/ { w = $2 } END { printf "%.2f", p + w + t / hz }' "$out")
    if [ "$map" = 0 ]; then plain+=("$total"); else mapped+=("$total"); web+=("$(awk '/web_cpu_s/ { print $2 }' "$out")"); fi
  done
done
without=$(printf '%s\n' "${plain[@]}" | median)
with=$(printf '%s\n' "${mapped[@]}" | median)
webcpu=$(printf '%s\n' "${web[@]}" | median)
echo "decoding alone (gst-launch playbin, fake sinks): ${decode} CPU-s"
echo "player without the map (player + X server): ${without} CPU-s"
echo "player with the map (player + web engine + X server): ${with} CPU-s, of which the web engine's processes ${webcpu}"
awk -v a="$with" -v b="$without" -v d="$decode" 'BEGIN {
  added = a - b; ratio = added / d
  printf "the map adds %.2f CPU-s = %.2f x decoding alone (goal: at most 0.20): %s\n", added, ratio, ratio <= 0.2 ? "met" : "NOT met"
}'
