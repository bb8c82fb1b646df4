#!/usr/bin/env bash
# Configures and builds nvx in build/ (or $NVX_BUILD_DIR): every target, or only the
# targets named as arguments (scripts/build.sh nvx nvinstala). With NVX_ASAN=1 it builds
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${NVX_ASAN:-0}" = 1 ]; then
  build="${NVX_BUILD_DIR:-$root/build-asan}"
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DNVX_ASAN=ON)
else
  build="${NVX_BUILD_DIR:-$root/build}"
  config=(-DCMAKE_BUILD_TYPE=Release -DNVX_ASAN=OFF)
fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths hashed relative to the checkout, so that two checkouts share the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Units built on the precompiled headers are cached too: the header is hashed by its
# content, not by its defines, time or the moment it was written.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# Always the unity build: a clash between the file-local names of a folder's units
# fails here (docs/desenvolvimento.md, "Building").
config+=(-DCMAKE_UNITY_BUILD=ON)
cmake -S "$root" -B "$build" -G Ninja "${config[@]}" >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$build" --target "$@"
else
  cmake --build "$build"
fi
