#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the test runs.
#
#   cluster.sh start <state-folder>   start a cluster and build the template database
#   cluster.sh stop  <state-folder>   stop it and remove its files (safe to call more than once)
#
# The cluster lives in a temporary folder, belongs to an unprivileged user (the caller, or a
# dedicated system user when the caller is root), listens on 127.0.0.1 only, on a free port, and
# has nothing to do with any cluster of the system. Its template database, kq_template, holds the
# tables of db/schema.sql (translated by schema.awk) and the functions of functions.sql; every test
# gets a copy of it. <state-folder>/env tells the tests how to connect.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
cmd=${1:-}
state=${2:-}
if [ -z "$cmd" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop <state-folder>" >&2
  exit 2
fi

pgbin=${KQ_PG_BIN:-}
if [ -z "$pgbin" ]; then
  for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
    if [ -x "$d/pg_ctl" ]; then pgbin=$d; break; fi
  done
fi
if [ -z "$pgbin" ] || [ ! -x "$pgbin/pg_ctl" ]; then
  echo "PostgreSQL server programs not found (install postgresql-15)" >&2
  exit 1
fi

# The user the server runs as: never root.
run_as=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=${KQ_PG_OWNER:-kqtestpg}
  if ! id -u "$owner" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner" 2>/dev/null \
      || id -u "$owner" >/dev/null
  fi
  run_as=(runuser -u "$owner" --)
fi

stop_cluster() {
  [ -f "$state/datadir" ] || return 0
  local dir
  dir=$(cat "$state/datadir")
  if [ -n "$dir" ] && [ -d "$dir" ]; then
    if [ -f "$dir/data/postmaster.pid" ]; then
      "${run_as[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
  fi
  rm -f "$state/datadir" "$state/env"
}

case "$cmd" in
stop)
  stop_cluster
  exit 0
  ;;
start) ;;
*)
  echo "unknown command: $cmd" >&2
  exit 2
  ;;
esac

mkdir -p "$state"
stop_cluster   # a cluster left behind by an interrupted run

dir=$(mktemp -d "${TMPDIR:-/tmp}/kq-pg.XXXXXX")
echo "$dir" > "$state/datadir"
trap 'rc=$?; if [ $rc -ne 0 ]; then [ -f "$dir/server.log" ] && tail -n 20 "$dir/server.log" >&2; stop_cluster; fi' EXIT
chmod 700 "$dir"
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" > "$dir/pwfile"
[ ${#run_as[@]} -gt 0 ] && chown -R "$owner" "$dir"

"${run_as[@]}" "$pgbin/initdb" -D "$dir/data" -U kq --pwfile="$dir/pwfile" -A scram-sha-256 \
  --encoding=UTF8 --no-locale --no-sync >"$dir/initdb.log" 2>&1 \
  || { cat "$dir/initdb.log" >&2; exit 1; }
rm -f "$dir/pwfile"

# Throwaway data: no durability. Enough connections for parallel test programs. Messages in
# English whatever the machine's language.
cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
shared_buffers = 32MB
lc_messages = 'C'
log_min_messages = warning
log_min_error_statement = panic
CONF

port=""
for attempt in $(seq 1 30); do
  candidate=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
  if (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then continue; fi
  if "${run_as[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
       -o "-p $candidate" start >/dev/null 2>&1; then
    port=$candidate
    break
  fi
  grep -q -i "could not bind\|address already in use" "$dir/server.log" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
done
[ -n "$port" ] || { echo "no free port for the test cluster" >&2; exit 1; }

export PGHOST=127.0.0.1 PGPORT=$port PGUSER=kq PGPASSWORD=$password
psql=("$pgbin/psql" -X -q -v ON_ERROR_STOP=1)
"${psql[@]}" -d postgres -c "CREATE DATABASE kq_template"
awk -f "$here/schema.awk" "$source_dir/db/schema.sql" | "${psql[@]}" -d kq_template
"${psql[@]}" -d kq_template -f "$here/functions.sql"

umask 077
cat > "$state/env" <<ENV
KQ_PG_PORT=$port
KQ_PG_USER=kq
KQ_PG_PASSWORD=$password
KQ_PG_TEMPLATE=kq_template
ENV
trap - EXIT
echo "test cluster on 127.0.0.1:$port ($dir)"
