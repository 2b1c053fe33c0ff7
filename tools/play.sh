#!/usr/bin/env bash
# Builds the player, makes the sample card and starts the player on it.
#
# The card's folder reaches the player through a profile of its own under
# build/ (section Save, key Path), so the user's profile is never touched and
# the list is filled at start; the player writes its log to
# build/play-run/logfile.txt.
#
# With a display, the window opens and play.sh ends with the player. Without
# one (a server, a container, CI) the player runs on a private Xvfb for about
# 15 seconds: play.sh double-clicks the first recording, saves a screenshot of
# the window as build/play-screenshot.png, prints what played, and closes the
# player with its close button. Either way play.sh exits 0 only when the
# player started, played and closed cleanly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/player"

cmake -S "$root" -B "$build" -G Ninja -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ostrel

card="$root/build/sample-card/DCIM"
"$root/tools/make-sample-card.sh" "$root/build/sample-card"
echo "Sample recorder card: $card"
profile="$root/build/play-profile"
run="$root/build/play-run"
mkdir -p "$profile" "$run"
# A key file value: backslashes are its escape character.
printf '[Save]\nPath=%s\n' "${card//\\/\\\\}" >"$profile/ostrel.ini"
: >"$run/logfile.txt"

if [ -n "${DISPLAY:-}" ]; then
  cd "$run"
  XDG_CONFIG_HOME="$profile" "$build/app/ostrel"
  exit $?
fi

# Headless: a private X server, runtime folder and screen of 1920 x 1080.
width=1920
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "play.sh: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done
runtime=$(mktemp -d /tmp/ostrel-play.XXXXXX)
chmod 0700 "$runtime"
xvfb_pid=""
player_pid=""
cleanup() {
  [ -z "$player_pid" ] || kill "$player_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
exec {xfd}<> <(:)
Xvfb -displayfd "$xfd" -screen 0 "${width}x1080x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$xfd" display || { echo "play.sh: Xvfb did not start" >&2; exit 1; }
exec {xfd}<&-
export DISPLAY=":$display"

log="$run/logfile.txt"
log_has() { grep -qF "$1" "$log"; }
# wait_for <seconds> <command...>: runs the command every tenth of a second until it succeeds.
wait_for() {
  local tenths=$(($1 * 10)); shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
player_running() { kill -0 "$player_pid" 2>/dev/null; }

(cd "$run" && XDG_CONFIG_HOME="$profile" XDG_RUNTIME_DIR="$runtime" NO_AT_BRIDGE=1 exec "$build/app/ostrel") &
player_pid=$!

started=no played=no closed=no playing=nothing
if wait_for 30 log_has "Enter CMyQuorvelDlg::UpdatePlaybackInfo(3)" && player_running; then
  started=yes
  # The window's layout: the list's first row sits under the top strip (85
  # pixels) and the list's header (34), half a row (16) down, in the 220
  # pixels at the right; the close button is 42 x 29 at (width - 76, 30).
  sleep 1
  xdotool mousemove $((width - 110)) $((85 + 34 + 16)) click --repeat 2 --delay 60 1
  if wait_for 10 log_has "Enter CMyQuorvelDlg::UpdatePlaybackInfo(1)"; then
    # What the player holds open on the card is what it plays.
    playing=$(find "/proc/$player_pid/fd" -type l -printf '%l\n' 2>/dev/null |
      grep -F "$card/" | grep -v '/GPS_LOG/' | head -n 1 || true)
    [ -z "$playing" ] || played=yes
    playing=${playing:-nothing}
  fi
  # A few seconds into the first clip (8 seconds long), so the picture is its own.
  sleep 4
  import -window root "$root/build/play-screenshot.png"
  echo "Screenshot: $root/build/play-screenshot.png"
  xdotool mousemove $((width - 76 + 21)) $((30 + 14)) click 1
  for _ in $(seq 50); do player_running || break; sleep 0.1; done
  if ! player_running; then
    wait "$player_pid" && closed=yes
    player_pid=""
  fi
fi

echo "Played: ${playing#"$card/"}"
states=$(sed -n 's/^Enter CMyQuorvelDlg::UpdatePlaybackInfo(\([0-9]\)).*/\1/p' "$log" | tr '\n' ' ')
interval=$(sed -n 's/^nInterval=\([0-9]*\).*/\1/p' "$log" | head -n 1)
echo "The log ($log): window states ${states:-none}(3 stopped, 1 playing, 0 ended)," \
  "GPS step ${interval:-none} ms"
grep -F "Failed to" "$log" | tr -d '\r' | sed 's/^/  /' || true
echo "Started: $started, played: $played, closed cleanly: $closed"
[ "$started$played$closed" = yesyesyes ]
