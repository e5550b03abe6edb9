#!/usr/bin/env bash
# Runs one libFuzzer target for SECONDS seconds (default 30) on a copy of its seed corpus:
#   bash scripts/fuzz.sh rtfreader|listingparser|storeddate|cabinet [SECONDS]
# Builds with clang 16 into build-fuzz (coverage, AddressSanitizer, UndefinedBehaviorSanitizer).
# An input that crashes is kept in build-fuzz/findings/TARGET and the exit status is non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(rtfreader listingparser storeddate cabinet)
target="${1:-}"
seconds="${2:-30}"
if [[ ! " ${targets[*]} " =~ " $target " ]] || [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "Usage: $0 ${targets[*]// /|} [SECONDS]" >&2
  exit 2
fi

bash scripts/setup.sh fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-16 -DLORVANE_FUZZ=ON \
  -DLORVANE_BUILD_TESTS=OFF -DLORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j 2 --target "fuzz_$target"

# The fuzzer adds what it learns to its corpus: the seeds in the repository stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "tests/fuzz/corpus/$target" "$work/corpus"
findings="$PWD/build-fuzz/findings/$target"
mkdir -p "$findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
# The code under test warns about every odd input it turns away: millions of lines a minute.
export QT_LOGGING_RULES="*.debug=false;*.info=false;*.warning=false"
"build-fuzz/tests/fuzz/fuzz_$target" "$work/corpus" -max_total_time="$seconds" -timeout=10 \
  -artifact_prefix="$findings/" -print_final_stats=1
