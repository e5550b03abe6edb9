#!/usr/bin/env bash
# Builds and runs every benchmark, each printing its figures beside their goals. The ones that
# read a data folder run on the benchmark folder of the README (made when missing: the demo
# generator at 100 000 customers and 1 000 000 order lines, which takes a while).
#   bash scripts/bench.sh [DIR]      DIR defaults to $LORVANE_BENCH_DIR, else /tmp/big
# Ends with 0 when every benchmark ran; a benchmark whose goal is missed says so on its line.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-${LORVANE_BENCH_DIR:-/tmp/big}}"
build=build
benches=(bench_lookup bench_archive bench_transmission bench_print bench_statistics
  bench_statisticsface bench_masterdata bench_consultation)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j 2 --target lorvane-demo "${benches[@]}"

if [ ! -f "$dir/Ordini.mdb" ] || [ ! -f "$dir/Anagrafica.mdb" ]; then
  echo "== making the benchmark folder $dir (100 000 customers, 1 000 000 order lines)"
  "$build/tools/demodata/lorvane-demo" --data-dir "$dir" --customers 100000 \
    --order-lines 1000000
fi

# The article of the consultation panel's colour list: the first of the folder's season.
article=$(sqlite3 "$dir/Ordini.mdb" "ATTACH '$dir/Anagrafica.mdb' AS master; \
  SELECT Articolo FROM master.Articoli WHERE Stagione = (SELECT Stagione FROM settaggi LIMIT 1) \
  ORDER BY Articolo LIMIT 1;")

failed=()
run() {
  local name=$1
  shift
  echo
  echo "== $name $*"
  if ! "$@"; then
    failed+=("$name")
  fi
}

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
run bench_lookup "$build/bench/bench_lookup"
run bench_archive "$build/bench/archive/bench_archive"
run bench_transmission "$build/bench/transmission/bench_transmission" "$dir"
run bench_print "$build/bench/print/bench_print"
run bench_statistics "$build/bench/statistics/bench_statistics" "$dir"
run bench_statisticsface "$build/bench/statistics/bench_statisticsface" "$dir"
run bench_masterdata "$build/bench/masterdata/bench_masterdata" --data-dir "$dir"
run bench_consultation "$build/bench/consultation/bench_consultation" --data-dir "$dir" \
  --article "$article"

echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "benchmarks that stopped or missed a goal: ${failed[*]}"
  exit 1
fi
echo "every benchmark ran and met its goals"
