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
exec "$bin/kq" "$@"
