#!/usr/bin/env bash
# The whole player against GStreamer decoding alone, side by side in one run
# on the same 20-second 1080p30 H.264 clip (about 15 Mb/s, its hue turning 36
# degrees a second, so that every frame differs and the hue tells where in the
# clip a frame comes from), rounds interleaved:
#   - decoding alone: gst-launch-1.0 playbin with both sinks fake (clocked);
#   - the real `ostrel` playing the clip from its list on a private Xvfb:
#     CPU of the player, of its web processes (the map page) and of the X
#     server; open to first frame; the gap auto-advance leaves between two
#     clips; key-frame seeks by the 5.5-second jumps, playing and paused; the
#     stopped player's CPU over 30 seconds (bench/PlayerBench.cpp watches the
#     screen and clicks);
#   - the video path alone, the engine into a window (media_window_bench, the
#     media bench's tool), so the window's own share shows;
#   - scanning a card of 10,000 recordings against `find` (recording_scan_bench).
# Prints one table with medians of the rounds and the machine's load.
#   bench/run-player-bench.sh [build dir (build/plain)] [rounds (3)]
# A folder with copies of the four programs and no build files (app/ostrel
# with app/html, app/assets and the web engine module beside it,
# bench/player_bench, bench/media_window_bench, bench/recording_scan_bench) is
# run as it is, so that a build from before a change can be measured beside one
# from after it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/plain}
rounds=${2:-3}
if [ -f "$build/build.ninja" ] || [ -f "$build/Makefile" ]; then
  cmake --build "$build" --target ostrel player_bench recording_scan_bench media_window_bench >/dev/null
fi
build=$(cd "$build" && pwd)
work="$build/bench/player"
card="$work/card"
seconds=20

# Two clips and their GPS tracks, made once.
made="two clips, hue 36 degrees a second"
if [ "$(cat "$card/.made" 2>/dev/null)" != "$made" ]; then
  rm -rf "$card"
  mkdir -p "$card/DCIM/VIDEO/Front" "$card/DCIM/GPS_LOG"
  for name in 2024_0101_120000 2024_0101_120020; do
    ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 \
      -f lavfi -i sine=frequency=440:sample_rate=48000 -t "$seconds" -shortest -vf "hue=h=t*36" \
      -pix_fmt yuv420p -g 60 -c:v libx264 -preset veryfast -b:v 15M -maxrate 15M -bufsize 15M \
      -c:a aac "$card/DCIM/VIDEO/Front/$name.ts"
    "$root/tools/sample-card/write-gps.sh" "$card/DCIM/GPS_LOG/$name" "${name#*_*_}" "$seconds" 40
  done
  echo "$made" >"$card/.made"
fi
clip="$card/DCIM/VIDEO/Front/2024_0101_120000.ts"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
cpu_of() {  # prints user+sys seconds of the command
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.2f\n", $1 + $2 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }
worst() { sort -n | tail -n 1; }

# One round of the player on an X server of its own; its figures go to $work/round-<n>.
player_round() {
  local n=$1 session xvfb_pid player_pid display
  session=$(mktemp -d /tmp/ostrel-player-bench.XXXXXX)
  mkdir -p "$session/config" "$session/runtime"
  chmod 0700 "$session/runtime"
  printf '[Save]\nPath=%s\n' "$card" >"$session/config/ostrel.ini"
  : >"$session/logfile.txt"
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -u "$fd" display
  exec {fd}<&-
  (cd "$session" && DISPLAY=":$display" XDG_CONFIG_HOME="$session/config" XDG_RUNTIME_DIR="$session/runtime" \
    HOME="$session" NO_AT_BRIDGE=1 exec "$build/app/ostrel" >/dev/null 2>&1) &
  player_pid=$!
  DISPLAY=":$display" "$build/bench/player_bench" "$player_pid" "$xvfb_pid" "$session/logfile.txt" "$seconds" \
    >"$work/round-$n" || echo "round $n failed" >&2
  kill "$player_pid" 2>/dev/null || true
  wait "$player_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$session"
}

# The video path alone, engine into a window (bench/WindowPathBench.cpp, the
# media bench's tool), on an X server of its own: CPU of the open and the
# playback plus the X server's during playback.
video_round() {
  local xvfb_pid display out
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -u "$fd" display
  exec {fd}<&-
  out=$(DISPLAY=":$display" "$build/bench/media_window_bench" "$clip" "$xvfb_pid" 2>/dev/null || true)
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  awk '$1 == "open_cpu_s" || $1 == "playback_cpu_s" || $1 == "xserver_cpu_s" { s += $2 }
       END { printf "%.2f\n", s }' <<<"$out"
}

# The table reads every round file there is, so a longer earlier run's must go.
rm -f "$work"/round-*
decode=()
video=()
for n in $(seq "$rounds"); do
  decode+=("$(cpu_of gst-launch-1.0 -q playbin uri="file://$clip" video-sink="fakesink sync=true" \
    audio-sink="fakesink sync=true")")
  video+=("$(video_round)")
  player_round "$n"
done

field() {  # field <name>: the values of all rounds
  cat "$work"/round-* 2>/dev/null | awk -v k="$1" '$1 == k { print $2 }'
}
dec=$(printf '%s\n' "${decode[@]}" | median)
vid=$(printf '%s\n' "${video[@]}" | median)
whole=$(paste <(field first_clip_player_cpu_s) <(field first_clip_web_cpu_s) <(field first_clip_x_cpu_s) |
  awk '{ printf "%.2f\n", $1 + $2 + $3 }' | median)
noweb=$(paste <(field first_clip_player_cpu_s) <(field first_clip_x_cpu_s) | awk '{ printf "%.2f\n", $1 + $2 }' | median)
web=$(field first_clip_web_cpu_s | median)
ui=$(field first_clip_ui_thread_cpu_s | median)
xonly=$(field first_clip_x_cpu_s | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { if (v == "-") print "-"; else if (v + 0 <= g + 0) print "met"; else print "missed" }'; }

open_med=$(field open_to_first_frame_ms | median); open_worst=$(field open_to_first_frame_ms | worst)
to_file=$(field click_to_file_open_ms | median)
to_state=$(field click_to_playing_state_ms | median)
warm_med=$(field warm_open_to_first_frame_ms | median); warm_worst=$(field warm_open_to_first_frame_ms | worst)
seek_med=$(field seek_playing_ms | grep -v timeout | median)
seek_worst=$(field seek_playing_ms | grep -v timeout | worst)
seek_missed=$(field seek_playing_ms | grep -c timeout || true)
paused_med=$(field seek_paused_ms | grep -v timeout | median)
paused_worst=$(field seek_paused_ms | grep -v timeout | worst)
paused_missed=$(field seek_paused_ms | grep -c timeout || true)
seeks=$(field seek_playing_ms | wc -l)
gap_med=$(field auto_advance_gap_ms | median); gap_worst=$(field auto_advance_gap_ms | worst)
step=$(field frame_step_ms | median)
idle=$(paste <(field idle_player_cpu_s) <(field idle_web_cpu_s) <(field idle_x_cpu_s) |
  awk '{ printf "%.3f\n", $1 + $2 + $3 }' | median)
idle_player=$(field idle_player_cpu_s | median)

scan_out=$("$build/bench/recording_scan_bench" 10000 2>/dev/null || true)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo
echo "Whole player, $rounds interleaved rounds, medians (clip: ${seconds} s 1080p30 H.264, 15 Mb/s, 1 Hz GPS track)"
echo "Machine: $(nproc) CPUs, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); load before ${load_before}, after ${load_after}"
echo
printf '| %-62s | %-23s | %-17s | %-7s |\n' "measure" "value" "goal" "verdict"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..64})" "$(printf -- '-%.0s' {1..25})" "$(printf -- '-%.0s' {1..19})" "$(printf -- '-%.0s' {1..9})"
row() { printf '| %-62s | %-23s | %-17s | %-7s |\n' "$1" "$2" "$3" "$4"; }
row "decoding alone (gst-launch playbin, fake sinks), CPU-s" "$dec" "" ""
row "player + web process + X server playing, CPU-s" "$whole ($(ratio "$whole" "$dec") x)" "<= 1.3 x" \
  "$(verdict "$(ratio "$whole" "$dec")" 1.3)"
row "  of which player + X server" "$noweb ($(ratio "$noweb" "$dec") x)" "" ""
row "  of which the map page (web processes)" "$web ($(ratio "$web" "$dec") x)" "<= 0.05 x" \
  "$(verdict "$(ratio "$web" "$dec")" 0.05)"
row "the video path alone (engine into a window) + X server, CPU-s" "$vid ($(ratio "$vid" "$dec") x)" "" ""
win=$(awk -v a="$noweb" -v b="$vid" 'BEGIN { printf "%.2f", a - b }')
row "the window's own share (player + X beyond the video path)" "$win ($(ratio "$win" "$dec") x)" "<= 0.05 x" \
  "$(verdict "$(ratio "$win" "$dec")" 0.05)"
row "  the player's UI thread, CPU-s (X server)" "$ui ($xonly)" "" ""
row "open -> first frame, first after start, ms (median / worst)" "$open_med / $open_worst" "<= 150" \
  "$(verdict "$open_med" 150)"
row "  of which double-click -> the clip's file opened, ms" "$to_file" "" ""
row "  of which double-click -> the window's playing notice, ms" "$to_state" "" ""
row "open -> first frame, a later open, ms (median / worst)" "$warm_med / $warm_worst" "<= 100" \
  "$(verdict "$warm_med" 100)"
row "key-frame seek (5.5 s jump, playing), ms (median / worst)" "$seek_med / $seek_worst" "100" \
  "$(verdict "$seek_med" 100)"
[ "$seek_missed" -eq 0 ] || row "  of $seeks, no frame from the new place within 10 s" "$seek_missed" "" ""
row "key-frame seek (5.5 s jump, paused), ms (median / worst)" "$paused_med / $paused_worst" "100" \
  "$(verdict "$paused_med" 100)"
[ "$paused_missed" -eq 0 ] || row "  of $seeks, no new frame within 10 s" "$paused_missed" "" ""
row "auto-advance gap between clips, ms (median / worst)" "$gap_med / $gap_worst" "<= 1 frame ($step)" \
  "$(verdict "$gap_med" "$step")"
row "stopped player, 30 s: CPU-s of player + web + X (player)" "$idle ($idle_player)" "~ 0" \
  "$(verdict "$idle" 0.3)"
scan_find=$(sed -n 's/^find: *median *\([0-9.]*\) ms.*/\1/p' <<<"$scan_out")
scan_ours=$(sed -n 's/^scan and sort: *median *\([0-9.]*\) ms.*/\1/p' <<<"$scan_out")
scan_ratio=$(sed -n 's/^ratio of medians: \([0-9.]*\).*/\1/p' <<<"$scan_out")
if [ -n "$scan_ours" ]; then
  row "scan + sort of 10,000 recordings vs find, ms" "${scan_ours} vs ${scan_find} (${scan_ratio} x)" "<= 2 x" \
    "$(verdict "${scan_ratio}" 2)"
else
  echo "(recording_scan_bench printed:)"; echo "$scan_out"
fi
