#!/usr/bin/env bash
# Copies every table of a KQ SQLite database (the demo database, build/bin/KQDEMO.db) into a
# PostgreSQL database that already holds KQ's tables (tests/pg/schema.awk) and functions
# (tests/pg/functions.sql). Needs the programs sqlite3 and psql.
#
#   tests/pg/copy-sqlite.sh <sqlite-file> [psql connection options, e.g. -h localhost -U kq -d kq]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <sqlite-file> [psql options]" >&2
  exit 2
fi
file=$1
shift
for p in sqlite3 psql; do
  command -v "$p" >/dev/null || { echo "$p is missing (apt-get install sqlite3 postgresql-client)" >&2; exit 1; }
done
tables=$(sqlite3 "$file" "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
for t in $tables; do
  cols=$(sqlite3 "$file" "SELECT group_concat(name, ',') FROM pragma_table_info('$t')")
  # CSV: NULL arrives as an empty field, an empty text as "".
  sqlite3 -csv "$file" "SELECT $cols FROM $t" \
    | psql -X -q -v ON_ERROR_STOP=1 "$@" -c "\\copy $t ($cols) FROM STDIN WITH (FORMAT csv)"
  echo "$t: $(sqlite3 "$file" "SELECT COUNT(*) FROM $t") rows"
done
