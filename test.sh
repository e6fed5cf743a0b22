#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
# The PostgreSQL runs start and stop their own cluster; stop it here too if ctest is interrupted.
trap 'tests/pg/cluster.sh stop build/pgtest' EXIT
trap 'exit 130' INT TERM
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
