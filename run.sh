#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database and its connection file in the
# program folder when they are missing, and starts KQ on them.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# Only what is run: the program, the demo generator and the SQL functions library of the ODBC
# connections (./test.sh builds the tests and benches).
scripts/build.sh kq kq_demo kqsqlfunctions
bin=build/bin
if [ ! -f "$bin/KQDEMO.db" ]; then
  echo "Creating the demo database $bin/KQDEMO.db"
  "$bin/kq_demo" --out "$bin/KQDEMO.db" --ini "$bin/KQDEMO.INI"
elif ! grep -qs '^\[Password\]' "$bin/ZUVKQ.CFG"; then
  # A demo database made before the users had passwords: made again, with them.
  echo "Creating the demo database $bin/KQDEMO.db again, with the demo users' passwords"
  "$bin/kq_demo" --force --out "$bin/KQDEMO.db" --ini "$bin/KQDEMO.INI"
fi
if [ ! -x "$bin/kq" ] || ! "$bin/kq" --has-main-window >/dev/null 2>&1; then
  echo "The demo database is ready in $bin; the main window is not built yet, so KQ stops here."
  exit 0
fi
if [ "$#" -gt 0 ]; then
  exec "$bin/kq" "$@"
fi
# KQ starts at its login window (the demo users are in the README). KQ_USER=DEMO or KQ_USER=ADMIN
# starts it instead as the suite's calling program does: one fixed-width record with the
# connection file (20), the company (2), the calling module (8) and the user (15).
if [ -n "${KQ_USER:-}" ]; then
  record=$(printf '%-20s%-2s%-8s%-15s' "KQDEMO.INI" "01" "ZUVMENU" "$KQ_USER")
  exec "$bin/kq" "$record"
fi
exec "$bin/kq"
