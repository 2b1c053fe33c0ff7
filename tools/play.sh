#!/usr/bin/env bash
# Builds the player and starts it on a generated sample recorder card.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/player"

cmake -S "$root" -B "$build" -G Ninja -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ostrel

card="$root/build/sample-card"
if [ -x "$root/tools/make-sample-card.sh" ]; then
  "$root/tools/make-sample-card.sh" "$card"
  echo "Sample recorder card: $card"
fi
cd "$build/app"
exec ./ostrel
