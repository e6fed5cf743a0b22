#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running KQ need, when missing.
set -euo pipefail

packages=(cmake g++ ninja-build ccache qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libsqlite3-dev
          unixodbc-dev libsqliteodbc unixodbc fonts-liberation fonts-dejavu-core qt6-translations-l10n
          poppler-utils postgresql-15 odbc-postgresql)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  # The tests start a throwaway PostgreSQL cluster of their own: installing the server must not
  # create and start Debian's default one.
  if [[ " ${missing[*]} " == *" postgresql-15 "* ]] && [ ! -d /etc/postgresql/15/main ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq postgresql-common
    $sudo mkdir -p /etc/postgresql-common/createcluster.d
    echo "create_main_cluster = false" | $sudo tee /etc/postgresql-common/createcluster.d/no-main-cluster.conf >/dev/null
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The SQLite ODBC driver must be known to unixODBC under the name "SQLite3".
if ! odbcinst -q -d 2>/dev/null | grep -q '^\[SQLite3\]'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  tmp=$(mktemp)
  printf '[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\nSetup=libsqlite3odbc.so\n' > "$tmp"
  $sudo odbcinst -i -d -f "$tmp" >/dev/null
  rm -f "$tmp"
fi
