#!/usr/bin/env bash
# Installs what is missing, builds nvx and runs every test on SQLite and on a
# private PostgreSQL server started for the run and stopped afterwards.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${NVX_BUILD_DIR:-$root/build}"
eval "$("$root/scripts/pg-test-server.sh" start)"
trap '"$root/scripts/pg-test-server.sh" stop' EXIT
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
