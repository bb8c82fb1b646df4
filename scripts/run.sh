#!/usr/bin/env bash
# Installs what is missing, builds nvx and starts it in its own data folder
# ($NVX_DADOS, by default ~/nvx-dados). The installation tool lays the folder out
# first (made when missing; a database already there is kept): a folder with
# norvane.cfg (and no nvdados.db) works on the PostgreSQL server it names, any
# other on its embedded database, created when missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" nvx nvinstala
build="${NVX_BUILD_DIR:-$root/build}"
dados="${NVX_DADOS:-$HOME/nvx-dados}"
nvinstala="$build/tools/nvinstala/nvinstala"
tem() { [ -d "$dados" ] && [ -n "$(find "$dados" -maxdepth 1 -type f -iname "$1" -print -quit)" ]; }
if ! tem nvdados.db && tem norvane.cfg; then
  # The server may be out of reach now: the program then says so itself.
  "$nvinstala" banco --pasta "$dados" --postgresql || true
else
  "$nvinstala" banco --pasta "$dados"
fi
NVX_HOME="$dados" exec "$build/app/nvx"
