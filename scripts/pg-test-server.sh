#!/usr/bin/env bash
# Starts (start) or stops (stop) a private PostgreSQL server on 127.0.0.1 for the
# server-engine tests. "start" prints the environment the tests read:
#   eval "$(scripts/pg-test-server.sh start)"
set -euo pipefail
dir="${NVX_PG_DIR:-/tmp/nvx-pg-test}"
port="${NVX_PG_PORT:-55432}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -n "$bin" ] || { echo "PostgreSQL não está instalado" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-}" in
start)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  umask 077
  printf '%s\n' "$password" > "$dir/pwfile"
  [ "$(id -u)" -eq 0 ] && chown -R postgres "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U nvx --pwfile="$dir/pwfile" --auth-local=trust \
    --auth-host=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
  rm -f "$dir/pwfile"
  echo "export NVX_TEST_PG_HOST=127.0.0.1 NVX_TEST_PG_PORT=$port NVX_TEST_PG_USER=nvx NVX_TEST_PG_PASSWORD=$password NVX_TEST_PG_REQUIRED=1"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "uso: $0 start|stop" >&2
  exit 2
  ;;
esac
