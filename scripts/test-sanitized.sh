#!/usr/bin/env bash
# Builds KQ and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-san/
# and runs every test there. Any sanitizer finding fails its test: undefined behaviour halts the
# program, and a leak fails it at exit (only Qt's and the system libraries' own leaks, listed in
# scripts/lsan.supp, are let through).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="${KQ_JOBS:-$(nproc)}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f build-san/CMakeCache.txt ]; then
  cmake -S . -B build-san "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKQ_SANITIZE=ON \
        -DKQ_BUILD_BENCH=OFF
fi
cmake --build build-san -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# The PostgreSQL runs start and stop their own cluster; stop it here too if ctest is interrupted.
trap 'tests/pg/cluster.sh stop build-san/pgtest' EXIT
trap 'exit 130' INT TERM
(cd build-san && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
