#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests: a fresh cluster in a temporary folder, reachable only
# through a Unix socket inside that folder (no TCP), run by an unprivileged user (initdb refuses
# root; as root the cluster belongs to "nobody"). Its superuser role is NAVIR.
#
#   server.sh start <dir> [--lc-messages LOCALE]
#                           creates and starts the cluster in <dir>; prints its connection string.
#                           --lc-messages: the language of the server's messages (an OS locale
#                           that exists, e.g. es_ES.UTF-8)
#   server.sh stop <dir>    stops it and removes <dir>
#   server.sh restart <dir> restarts it (its sessions are ended), with the same options
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|restart <dir>" >&2; exit 2; }
messages=""
if [ "${3:-}" = "--lc-messages" ]; then
  messages=${4:-}
  [ -n "$messages" ] || { echo "usage: $0 start <dir> --lc-messages LOCALE" >&2; exit 2; }
  locale -a 2>/dev/null | grep -qix "$(echo "$messages" | sed 's/\.UTF-\?8$/.utf-\\?8/I')" ||
    { echo "server.sh: the OS has no locale $messages (scripts/setup.sh generates es_ES.UTF-8)" >&2; exit 3; }
fi

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then bindir=$d; break; fi
done
if [ -z "$bindir" ] && command -v initdb >/dev/null 2>&1; then bindir=$(dirname "$(command -v initdb)"); fi
[ -n "$bindir" ] || { echo "server.sh: no PostgreSQL server programs (initdb, pg_ctl) installed" >&2; exit 3; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown nobody: "$dir"
  chmod 700 "$dir"
  port=$((50000 + RANDOM % 10000))
  as_owner "$bindir/initdb" -D "$dir/data" -U NAVIR --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # durability is worthless for a cluster that lives for one test run
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -p $port -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100${messages:+ -c lc_messages=$messages}" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "$port" >"$dir/port"
  echo "host=$dir port=$port user=NAVIR"
  ;;
restart)
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -m fast restart >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop|restart <dir>" >&2
  exit 2
  ;;
esac
