#!/usr/bin/env bash
# Sets up the machine, builds the program, fills a demo data folder (once) and starts
# the program on it. Extra arguments go to the program. With --head-office first, the
# head-office simulator (tools/headoffice) runs while the program does, and the demo
# folder's lorvane.ini points at it, so "Trasmetti" works on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

head_office=0
if [ "${1:-}" = "--head-office" ]; then
  head_office=1
  shift
fi

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j 2 --target lorvane lorvane-demo

data_dir="${LORVANE_DATA_DIR:-$HOME/.local/share/Lorvane/demo}"
if [ ! -f "$data_dir/Anagrafica.mdb" ]; then
  build/tools/demodata/lorvane-demo --data-dir "$data_dir"
fi

run=(build/src/app/lorvane --data-dir "$data_dir" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X display (xvfb-run)." >&2
  run=(xvfb-run -a "${run[@]}")
fi
if [ "$head_office" = 0 ]; then
  exec "${run[@]}"
fi

# The simulator offers the demo's master data for the demo's agent and stops with us.
agent=$(sqlite3 "$data_dir/Ordini.mdb" "SELECT Agente FROM settaggi LIMIT 1")
home=$(mktemp -d)
coproc HEADOFFICE { exec /usr/bin/python3 tools/headoffice/headoffice.py --home "$home" \
  --master-data "$data_dir/Anagrafica.mdb" --agent "$agent"; }
trap 'kill "$HEADOFFICE_PID" 2>/dev/null || true; rm -rf "$home"' EXIT
read -r _ ftp_port <&"${HEADOFFICE[0]}"
read -r _ http_port <&"${HEADOFFICE[0]}"
printf '[server]\nhost = 127.0.0.1\nftp_port = %s\nhttp_port = %s\n' "$ftp_port" "$http_port" \
  > "$data_dir/lorvane.ini"
echo "Head-office simulator: FTP on port $ftp_port, update script on port $http_port." >&2
"${run[@]}"
