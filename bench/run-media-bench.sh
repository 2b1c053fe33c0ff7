#!/usr/bin/env bash
# Measures the video path against decoding alone, on a 20-second 1080p30 H.264
# transport stream (about 15 Mb/s) shown in a 1082 x 765 panel:
#   - decoding alone: gst-launch-1.0 playbin with both sinks fake (clocked);
#   - the player's frame path: decode, scale once to the panel, paint 1:1
#     with cairo (bench/MediaFrameBench.cpp);
#   - the whole window path: the engine's OpenMediaGraph into a video panel
#     of a real window (window layer, GTK backend) on a private Xvfb, CPU of
#     the player plus the X server (bench/WindowPathBench.cpp);
#   - mpv with its X11 output, under Xvfb, where mpv is installed.
# CPU is user+sys seconds; the ratios are against decoding alone. Runs each
# three times and prints the medians.
#   bench/run-media-bench.sh [build dir]    (default: build/plain)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/plain}
cmake --build "$build" --target media_frame_bench media_window_bench >/dev/null
build=$(cd "$build" && pwd)
bench="$build/bench/media_frame_bench"
clip="$build/bench/bench1080.ts"
if [ ! -s "$clip" ]; then
  ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -t 20 -shortest -pix_fmt yuv420p -g 60 \
    -c:v libx264 -preset veryfast -b:v 15M -maxrate 15M -bufsize 15M -c:a aac "$clip.tmp.ts"
  mv "$clip.tmp.ts" "$clip"
fi
uri="file://$clip"
runs=3

cpu_of() {  # prints user+sys seconds of the command
  /usr/bin/time -f '%U %S' -o /tmp/ostrel-bench-time.$$ "$@" >/tmp/ostrel-bench-out.$$ 2>/dev/null
  awk '{ printf "%.2f\n", $1 + $2 }' /tmp/ostrel-bench-time.$$
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

decode=$(for _ in $(seq $runs); do
  cpu_of gst-launch-1.0 -q playbin uri="$uri" video-sink="fakesink sync=true" audio-sink="fakesink sync=true"
done | median)

frame_cpu=()
opens=()
seeks=()
for _ in $(seq $runs); do
  frame_cpu+=("$(cpu_of "$bench" "$clip" 1082 765)")
  opens+=("$(awk '/warm_open_to_first_frame_ms/ { print $2 }' /tmp/ostrel-bench-out.$$)")
  seeks+=("$(awk '/keyframe_seek_ms_worst/ { print $2 }' /tmp/ostrel-bench-out.$$)")
done
frame=$(printf '%s\n' "${frame_cpu[@]}" | median)
open_ms=$(printf '%s\n' "${opens[@]}" | median)
seek_ms=$(printf '%s\n' "${seeks[@]}" | median)

echo "decoding alone (gst-launch playbin, fake sinks): ${decode} CPU-s"
echo "frame path (decode + scale to 1082x765 + 1:1 cairo paint): ${frame} CPU-s," \
  "ratio $(awk -v a="$frame" -v b="$decode" 'BEGIN { printf "%.2f", a / b }')"
echo "open to first frame (GStreamer already loaded): ${open_ms} ms; key-frame seek, worst of five: ${seek_ms} ms (medians)"
# The window path on a private X server whose own CPU time is counted too.
export NO_AT_BRIDGE=1
XDG_RUNTIME_DIR=$(mktemp -d /tmp/ostrel-bench-runtime.XXXXXX)
export XDG_RUNTIME_DIR
chmod 0700 "$XDG_RUNTIME_DIR"
display=$((150 + RANDOM % 100))
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
xticks() { awk '{ print $14 + $15 }' "/proc/$xvfb/stat"; }
hz=$(getconf CLK_TCK)
window_cpu=()
window_open=()
window_seek=()
for _ in $(seq $runs); do
  before=$(xticks)
  DISPLAY=":$display" "$build/bench/media_window_bench" "$clip" >/tmp/ostrel-bench-out.$$ 2>/dev/null
  after=$(xticks)
  player=$(awk '/playback_cpu_s/ { print $2 }' /tmp/ostrel-bench-out.$$)
  window_cpu+=("$(awk -v p="$player" -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", p + t / hz }')")
  window_open+=("$(awk '/warm_open_ms/ { print $2 }' /tmp/ostrel-bench-out.$$)")
  window_seek+=("$(awk '/keyframe_seek_ms_worst/ { print $2 }' /tmp/ostrel-bench-out.$$)")
done
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
rm -rf "$XDG_RUNTIME_DIR"
window=$(printf '%s\n' "${window_cpu[@]}" | median)
echo "window path (engine into a 1082x765 panel, GTK on Xvfb; player + X server): ${window} CPU-s," \
  "ratio $(awk -v a="$window" -v b="$decode" 'BEGIN { printf "%.2f", a / b }')"
echo "  open (OpenMediaGraph, first frame ready): $(printf '%s\n' "${window_open[@]}" | median) ms;" \
  "key-frame seek, worst of five: $(printf '%s\n' "${window_seek[@]}" | median) ms (medians)"

if command -v mpv >/dev/null; then
  mpv_cpu=$(for _ in $(seq $runs); do
    cpu_of xvfb-run -a -s '-screen 0 1920x1080x24' mpv --no-config --really-quiet --vo=x11 --ao=null \
      --geometry=1082x765 "$clip"
  done | median)
  echo "mpv --vo=x11 under Xvfb (client only): ${mpv_cpu} CPU-s," \
    "ratio $(awk -v a="$mpv_cpu" -v b="$decode" 'BEGIN { printf "%.2f", a / b }')"
else
  echo "mpv: not installed, no comparison"
fi
rm -f /tmp/ostrel-bench-time.$$ /tmp/ostrel-bench-out.$$
