#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
# LORVANE_WERROR=ON turns compiler warnings into errors (CI does this).
# LORVANE_SANITIZE=ON builds into build-asan with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the same tests there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build_dir=build
sanitize="${LORVANE_SANITIZE:-OFF}"
extra=()
if [ "$sanitize" = ON ]; then
  build_dir=build-asan
  extra=(-DLORVANE_BUILD_BENCH=OFF) # benchmarks are not run by the tests
  # Leaks inside the system's libraries (fontconfig, Qt's plugins) are theirs, not ours.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORVANE_WERROR="${LORVANE_WERROR:-OFF}" -DLORVANE_SANITIZE="$sanitize" "${extra[@]}"
cmake --build "$build_dir" -j 2
ctest --test-dir "$build_dir" -j 2 --output-on-failure
