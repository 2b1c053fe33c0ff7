#!/usr/bin/env bash
# Measures the video path against decoding alone and against mpv, on 20-second
# H.264 transport streams at 720p, 1080p and 2160p (30 frames/s, key frame
# every 2 s) shown in a 1082 x 765 panel, on a private Xvfb whose own CPU time
# is counted for every way of showing the video:
#   - decoding alone: gst-launch-1.0 playbin with both sinks fake (clocked);
#   - ours: the engine's OpenMediaGraph into a video panel of a real window
#     (window layer, GTK backend), bench/WindowPathBench.cpp; the figure is
#     the playback alone, from the first frame to the end, with the open and
#     the seeks timed apart; a second column adds the open's CPU time, as the
#     other two ways count their start and open in theirs;
#   - mpv with its X11 output, where mpv is installed (the script installs it
#     from Debian when it runs as root; it is a comparison only, never a
#     dependency of the player).
# Rounds are interleaved: each round runs every way on every clip once, so a
# change in the machine's load touches all of them alike. The table has the
# medians of CPU seconds (user + system of the player and the X server) and
# the ratio to decoding alone; then the open and the key-frame seek times of
# ours (seeks while playing, from the call until the new first frame shows,
# at targets spread over each clip's length). The machine's load is printed
# before and after.
#   bench/run-media-bench.sh [build dir] [rounds]   (default: build/plain, 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/plain}
rounds=${2:-3}
cmake --build "$build" --target media_window_bench >/dev/null
build=$(cd "$build" && pwd)
bench="$build/bench/media_window_bench"
panel=1082x765

if ! command -v mpv >/dev/null && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mpv >/dev/null 2>&1 || true
fi

declare -A clips=([720p]=1280x720:8M [1080p]=1920x1080:15M [2160p]=3840x2160:40M)
sizes=(720p 1080p 2160p)
for s in "${sizes[@]}"; do
  clip="$build/bench/bench$s.ts"
  if [ ! -s "$clip" ]; then
    IFS=: read -r dims rate <<<"${clips[$s]}"
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=$dims:rate=30" \
      -f lavfi -i sine=frequency=440:sample_rate=48000 -t 20 -shortest -pix_fmt yuv420p -g 60 \
      -c:v libx264 -preset veryfast -b:v "$rate" -maxrate "$rate" -bufsize "$rate" -c:a aac "$clip.tmp.ts"
    mv "$clip.tmp.ts" "$clip"
  fi
done

export NO_AT_BRIDGE=1
XDG_RUNTIME_DIR=$(mktemp -d /tmp/ostrel-bench-runtime.XXXXXX)
export XDG_RUNTIME_DIR
chmod 0700 "$XDG_RUNTIME_DIR"
work=$(mktemp -d /tmp/ostrel-bench.XXXXXX)
display=$((150 + RANDOM % 100))
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR" "$work"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"
hz=$(getconf CLK_TCK)
xticks() { awk '{ print $14 + $15 }' "/proc/$xvfb/stat"; }

# CPU seconds (user + system) of a command plus the X server's meanwhile.
cpu_with_x() {
  local before after
  before=$(xticks)
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >"$work/out" 2>/dev/null
  after=$(xticks)
  awk -v t=$((after - before)) -v hz="$hz" '{ printf "%.2f\n", $1 + $2 + t / hz }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }

echo "machine: $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  for s in "${sizes[@]}"; do
    clip="$build/bench/bench$s.ts"
    cpu_with_x gst-launch-1.0 -q playbin uri="file://$clip" video-sink="fakesink sync=true" \
      audio-sink="fakesink sync=true" >>"$work/decode-$s"
    "$bench" "$clip" "$xvfb" >"$work/out" 2>/dev/null
    awk '/^playback_cpu_s/ { p = $2 } /^xserver_cpu_s/ { x = $2 } END { printf "%.2f\n", p + x }' \
      "$work/out" >>"$work/ours-$s"
    awk '/^playback_cpu_s/ { p = $2 } /^xserver_cpu_s/ { x = $2 } /^open_cpu_s/ { o = $2 }
         END { printf "%.2f\n", p + x + o }' "$work/out" >>"$work/ours-open-$s"
    awk '/^open_ms/ { print $2 }' "$work/out" >>"$work/open-$s"
    awk '/^seek_ms/ { for (i = 2; i <= NF; ++i) print $i }' "$work/out" >>"$work/seek-$s"
    if command -v mpv >/dev/null; then
      cpu_with_x mpv --no-config --really-quiet --vo=x11 --ao=null --geometry="$panel" "$clip" >>"$work/mpv-$s"
    fi
  done
  echo "round $round done; load: $(cut -d' ' -f1-3 /proc/loadavg)"
done

printf '\n| clip | decoding alone | ours (player + X server) | ours with its open | mpv --vo=x11 (+ X server) |\n|---|---|---|---|---|\n'
for s in "${sizes[@]}"; do
  d=$(median <"$work/decode-$s")
  o=$(median <"$work/ours-$s")
  oo=$(median <"$work/ours-open-$s")
  m=$( [ -s "$work/mpv-$s" ] && median <"$work/mpv-$s" || echo -)
  ratio() { [ "$1" = - ] && echo "not installed" || awk -v a="$1" -v b="$d" 'BEGIN { printf "%.2f CPU-s, %.2f x", a, a / b }'; }
  printf '| %s | %s CPU-s, 1.00 | %s | %s | %s |\n' "$s" "$d" "$(ratio "$o")" "$(ratio "$oo")" "$(ratio "$m")"
done
printf '\n| clip | open to first frame, median | key-frame seek, median | worst | seeks |\n|---|---|---|---|---|\n'
for s in "${sizes[@]}"; do
  printf '| %s | %s ms | %s ms | %s ms | %s |\n' "$s" "$(median <"$work/open-$s")" "$(median <"$work/seek-$s")" \
    "$(sort -n "$work/seek-$s" | tail -n 1)" "$(wc -l <"$work/seek-$s")"
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg); $rounds interleaved rounds, medians"
