#!/usr/bin/env bash
# Builds and runs every test: the plain suite (unit, integration and end-to-end,
# under a private Xvfb display), the unit and integration tests under
# AddressSanitizer and UndefinedBehaviorSanitizer and the end-to-end stories
# against a player built with them, the threaded unit tests under
# ThreadSanitizer, and the fuzz targets for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

configure_and_build() {  # <dir> [cmake args...]
  local dir=$1; shift
  cmake -S "$root" -B "$root/build/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$root/build/$dir" -j "$jobs"
}

# A private runtime folder keeps GTK, WebKitGTK and Mesa quiet under Xvfb.
export NO_AT_BRIDGE=1
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/ostrel-runtime.XXXXXX)
chmod 0700 "$XDG_RUNTIME_DIR"

status=0
passed=0
failed=0
phase=
failures=$(mktemp)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$failures"' EXIT

# Keeps what a failed test printed (its last 40 lines), so the summary at the
# end names every failure even when only the tail of this script's output is
# read. ctest prints a test's output right after its result line, up to the
# next test's start or result line.
keep_failures() {  # <ctest log>
  awk -v phase="$phase" '
    function flush() {
      if (head != "") { print "-- " phase ": " head; for (i = (n > 40 ? n - 39 : 1); i <= n; i++) print buf[i]; print "" }
      head = ""; n = 0
    }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ || /^ *Start +[0-9]+:/ || /tests passed, [0-9]+ tests? failed/ {
      flush()
      if ($0 ~ /^ *[0-9]+\/[0-9]+ Test/ && $0 !~ /Passed|Skipped/) head = $0
      next
    }
    head != "" { buf[++n] = $0 }
    END { flush() }' "$1" >>"$failures"
}

# Runs ctest, keeps the overall status, and adds its counts to the totals.
run_ctest() {
  local log
  log=$(mktemp)
  "$@" 2>&1 | tee "$log" || status=1
  keep_failures "$log"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    local total fails
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    fails=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  fi
  rm -f "$log"
}

echo "== plain build: unit, integration and end-to-end tests"
phase=plain
configure_and_build plain
run_ctest xvfb-run -a -s '-screen 0 1920x1080x24' \
  ctest --test-dir "$root/build/plain" -j "$jobs" --output-on-failure

# UndefinedBehaviorSanitizer's known false reports in libraries it cannot see
# into (tools/sanitizers/ubsan.supp says which and why).
ubsan_options=print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/sanitizers/ubsan.supp

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: unit and integration tests"
phase=asan
configure_and_build asan -DOSTREL_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=$ubsan_options \
  run_ctest xvfb-run -a -s '-screen 0 1920x1080x24' \
  ctest --test-dir "$root/build/asan" -j "$jobs" -L 'unit|integration' --output-on-failure

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: the end-to-end stories against the sanitized player"
phase=asan-e2e
# The plain tree's stories drive the player the asan tree built; it runs
# slower, so their time limits stretch. Of the reliability suite the
# hostile-file story runs here too; the thousand-click soak stays plain.
OSTREL_E2E_PLAYER="$root/build/asan/app/ostrel" OSTREL_E2E_TIME_SCALE=3 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=$ubsan_options \
  run_ctest ctest --test-dir "$root/build/plain" -j "$jobs" -L e2e -E 'AThousandRandomTransportCommands' \
  --output-on-failure

echo "== ThreadSanitizer: threaded unit tests"
phase=tsan
configure_and_build tsan -DOSTREL_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/sanitizers/tsan.supp \
  run_ctest ctest --test-dir "$root/build/tsan" -j "$jobs" -L threaded --output-on-failure

echo "== fuzz targets (clang, libFuzzer), bounded time"
phase=fuzz
CC=clang CXX=clang++ configure_and_build fuzz -DOSTREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest ctest --test-dir "$root/build/fuzz" -L fuzz --output-on-failure --no-tests=ignore

[ $failed -eq 0 ] || status=1
if [ -s "$failures" ]; then
  echo "== what the failed tests printed last"
  cat "$failures"
fi
echo "Total: $passed passed, $failed failed"
exit $status
