#!/usr/bin/env bash
# Installs what is missing, builds nvx and starts it on the embedded database in
# its own data folder ($NVX_DADOS, by default ~/nvx-dados). A folder without a
# database is first prepared by the installation tool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" nvx nvinstala
build="${NVX_BUILD_DIR:-$root/build}"
dados="${NVX_DADOS:-$HOME/nvx-dados}"
mkdir -p "$dados"
if [ ! -f "$dados/nvdados.db" ]; then
  "$build/tools/nvinstala/nvinstala" banco --pasta "$dados"
fi
NVX_HOME="$dados" exec "$build/app/nvx"
