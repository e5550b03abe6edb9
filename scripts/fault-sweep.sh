#!/usr/bin/env bash
# The whole fault sweep of the exchange: a transmission of both halves with the compression
# request, cut at every reply of the server in turn, and the transmitting process killed at
# 40 random moments; after each fault the next run must complete, and every order must reach
# head office exactly once. CTest runs only a sample of it (tst_exactlyonce).
# LORVANE_FAULT_SEED=N repeats the kill moments of an earlier sweep (it prints its seed).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORVANE_WERROR="${LORVANE_WERROR:-OFF}"
cmake --build build -j 2 --target tst_exactlyonce lorvane-test-transmitter
# Each half of the sweep runs for many minutes: no per-function watchdog.
LORVANE_FAULT_SWEEP=full QTEST_FUNCTION_TIMEOUT=7200000 QT_QPA_PLATFORM=offscreen \
  build/tests/exchange/tst_exactlyonce "$@"
