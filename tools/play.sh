#!/usr/bin/env bash
# Builds the player, makes a sample recorder card, and starts the player on it.
# The card's folder reaches the player through a profile of its own under
# build/ (section "Save", key "Path"), so the user's own profile is untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/player"

cmake -S "$root" -B "$build" -G Ninja -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ostrel

card="$root/build/sample-card/DCIM"
"$root/tools/make-sample-card.sh" "$root/build/sample-card"
echo "Sample recorder card: $card"

profile="$root/build/play-profile"
mkdir -p "$profile"
# A key file value: backslashes are its escape character.
printf '[Save]\nPath=%s\n' "${card//\\/\\\\}" >"$profile/ostrel.ini"

if [ -z "${DISPLAY:-}" ]; then
  echo "play.sh: no X display (DISPLAY is not set); the player needs one" >&2
  exit 1
fi
cd "$build/app"
# The player logs into logfile.txt here when that file exists (touch it to see its trace).
exec env XDG_CONFIG_HOME="$profile" ./ostrel
