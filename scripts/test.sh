#!/usr/bin/env bash
# Installs what is missing, builds nvx and runs every test on SQLite and on a
# private PostgreSQL server started for the run and stopped afterwards. NVX_ASAN=1 runs
# them built under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/), a
# memory fault or undefined behaviour failing its test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ "${NVX_ASAN:-0}" = 1 ]; then
  build="${NVX_BUILD_DIR:-$root/build-asan}"
  # Use after free, overflows and undefined behaviour, not leaks: Qt and the font
  # libraries keep some of what they allocate until the process ends.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
else
  build="${NVX_BUILD_DIR:-$root/build}"
fi
eval "$("$root/scripts/pg-test-server.sh" start)"
trap '"$root/scripts/pg-test-server.sh" stop' EXIT
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
