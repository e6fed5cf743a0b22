#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database and its connection file in the
# program folder when they are missing, and starts KQ on them.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
bin=build/bin
if [ ! -f "$bin/KQDEMO.db" ]; then
  echo "Creating the demo database $bin/KQDEMO.db"
  "$bin/kq_demo" --out "$bin/KQDEMO.db" --ini "$bin/KQDEMO.INI"
fi
if [ ! -x "$bin/kq" ] || ! "$bin/kq" --has-main-window >/dev/null 2>&1; then
  echo "The demo database is ready in $bin; the main window is not built yet, so KQ stops here."
  exit 0
fi
if [ "$#" -gt 0 ]; then
  exec "$bin/kq" "$@"
fi
# Until the login window exists KQ starts as the suite's calling program starts it: one
# fixed-width record with the connection file (20), the company (2), the calling module (8) and
# the user (15). KQ_USER=ADMIN shows the unrestricted user; the default DEMO is restricted.
record=$(printf '%-20s%-2s%-8s%-15s' "KQDEMO.INI" "01" "ZUVMENU" "${KQ_USER:-DEMO}")
exec "$bin/kq" "$record"
