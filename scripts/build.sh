#!/usr/bin/env bash
# Configures and builds nvx in build/ (or $NVX_BUILD_DIR): every target, or only the
# targets named as arguments (scripts/build.sh nvx nvinstala).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NVX_BUILD_DIR:-$root/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths hashed relative to the checkout, so that two checkouts share the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$build" --target "$@"
else
  cmake --build "$build"
fi
