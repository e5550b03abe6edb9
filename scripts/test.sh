#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
# LORVANE_WERROR=ON turns compiler warnings into errors (CI does this).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORVANE_WERROR="${LORVANE_WERROR:-OFF}"
cmake --build build -j 2
ctest --test-dir build -j 2 --output-on-failure
