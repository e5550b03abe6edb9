#!/usr/bin/env bash
# Sets up the machine, builds the program, fills a demo data folder (once) and starts
# the program on it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2 --target lorvane lorvane-demo

data_dir="${LORVANE_DATA_DIR:-$HOME/.local/share/Lorvane/demo}"
if [ ! -f "$data_dir/Anagrafica.mdb" ]; then
  build/tools/demodata/lorvane-demo --data-dir "$data_dir"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X display (xvfb-run)." >&2
  exec xvfb-run -a build/src/app/lorvane --data-dir "$data_dir" "$@"
fi
exec build/src/app/lorvane --data-dir "$data_dir" "$@"
