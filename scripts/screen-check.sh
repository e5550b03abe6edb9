#!/usr/bin/env bash
# Opens the program on the screens agents' laptops have, under a window manager (openbox on
# Xvfb) that keeps a taskbar's room free at the bottom, and checks that the main window, order
# entry with a lookup open, the archive, the transfer window and the statistics each lie
# wholly inside the work area: 1366 x 768 at 100 % with a 40 px taskbar, 1920 x 1080 at 125 %
# with a 48 px one and at 150 % with a 60 px one.
# The window manager's maximise key (Super+Up here) must maximise the frameless main window
# inside the work area too. Driven by the keyboard only, as an agent would. Exits 0 only when
# every window fits.
#
#   bash scripts/screen-check.sh [--build DIR] [--screenshots DIR]
#
# --screenshots writes screen-1366.png, screen-125.png and screen-150.png (order entry with
# a lookup open).
# Needs xvfb, openbox, xdotool, x11-utils and, for screenshots, imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
shots=
while (($#)); do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --screenshots) shots=$(realpath "$2"); shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--screenshots DIR]" >&2; exit 2 ;;
  esac
done
program=$(realpath "$build/src/app/lorvane")
demo=$(realpath "$build/tools/demodata/lorvane-demo")
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install xvfb openbox xdotool x11-utils" >&2; exit 2; }
done
[ -z "$shots" ] || command -v import >/dev/null || { echo "missing import: apt-get install imagemagick" >&2; exit 2; }

work=$(mktemp -d)
passed=0
failed=0
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a program in the background and remembers it, so it is ended with the check.
spawn() {
  "$@" >>"$work/log" 2>&1 &
  last_pid=$!
  started+=("$last_pid")
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

visible_ids() { xdotool search --onlyvisible --class lorvane 2>/dev/null || true; }

# The program's visible windows, one "x y width height" line each, frame included.
frames() {
  local id extents left right top bottom x y w h
  for id in $(visible_ids); do
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' || true)
    IFS=', ' read -r left right top bottom <<<"${extents:-0, 0, 0, 0}"
    read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF}
      /Absolute upper-left Y/ {y=$NF} /^ *Width/ {w=$NF} /^ *Height/ {h=$NF}
      END {print x, y, w, h}')
    echo "$((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))"
  done
}

# Waits until the program shows count windows (at most 20 s).
await_windows() {
  local count=$1 i
  for i in $(seq 100); do
    [ "$(frames | wc -l)" -eq "$count" ] && { sleep 0.5; return 0; }
    sleep 0.2
  done
  return 1
}

# Checks that every visible window lies inside the work area.
check() {
  local what=$1 expected=$2 area ax ay aw ah x y w h ok=1
  if ! await_windows "$expected"; then
    echo "FAIL $what: $expected window(s) expected, $(frames | wc -l) shown"
    failed=$((failed + 1))
    return
  fi
  area=$(xprop -root _NET_WORKAREA | grep -o '[0-9].*')
  IFS=', ' read -r ax ay aw ah _ <<<"$area"
  while read -r x y w h; do
    if ((x < ax || y < ay || x + w > ax + aw || y + h > ay + ah)); then
      echo "FAIL $what: window at $x,$y ${w}x$h crosses the work area $ax,$ay ${aw}x$ah"
      ok=0
    fi
  done < <(frames)
  if ((ok)); then
    echo "ok   $what: $(frames | awk '{printf "%s%s,%s %sx%s", sep, $1, $2, $3, $4; sep="; "}') inside $ax,$ay ${aw}x$ah"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

# Presses keys that open a window in the main window's place, and waits for it.
open_in_place() {
  local before
  before=$(visible_ids)
  xdotool key "$1"
  for _ in $(seq 100); do [ "$(visible_ids)" != "$before" ] && break; sleep 0.2; done
}

start_program() {
  spawn env QT_SCALE_FACTOR="$1" "$program" --data-dir "$work/data" --no-splash
  program_pid=$last_pid
}

# name width height taskbar scale
check_screen() {
  local name=$1 width=$2 height=$3 taskbar=$4 scale=$5 display
  echo "== $name: ${width}x$height at $(awk "BEGIN {print $scale * 100}") %, ${taskbar} px taskbar"
  cat >"$work/rc.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$taskbar</bottom><left>0</left><right>0</right></margins>
  <keyboard><keybind key="W-Up"><action name="ToggleMaximize"/></keybind></keyboard>
</openbox_config>
EOF
  exec {fd}<> <(:)
  spawn Xvfb -displayfd "$fd" -screen 0 "${width}x${height}x24" -nolisten tcp
  local xvfb=$last_pid
  read -r -t 10 display <&"$fd"
  exec {fd}>&-
  export DISPLAY=":$display"
  spawn openbox --config-file "$work/rc.xml"
  local wm=$last_pid
  sleep 1
  rm -rf "$work/data"
  "$demo" --data-dir "$work/data" >>"$work/log" 2>&1

  start_program "$scale"
  check "main window" 1
  # The window manager's key maximises the frameless main window, and gives back its size.
  local normal
  normal=$(frames)
  xdotool key super+Up
  for _ in $(seq 50); do [ "$(frames)" != "$normal" ] && break; sleep 0.2; done
  check "main window maximised by the window manager's key" 1
  if [ "$(frames)" = "$normal" ]; then
    echo "FAIL the window manager's key left the main window as it was"
    failed=$((failed + 1))
  fi
  xdotool key super+Up
  for _ in $(seq 50); do [ "$(frames)" = "$normal" ] && break; sleep 0.2; done
  xdotool key alt+n
  sleep 1.5
  xdotool key F10
  check "order entry with a lookup open" 2
  [ -z "$shots" ] || import -window root "$shots/screen-$name.png"
  stop "$program_pid"

  start_program "$scale"
  await_windows 1 || true
  open_in_place alt+m
  check "archive" 1
  xdotool key alt+e
  await_windows 1 || true
  open_in_place alt+a
  check "transfer window" 1
  stop "$program_pid"

  start_program "$scale"
  await_windows 1 || true
  open_in_place alt+s
  check "statistics" 1
  stop "$program_pid"
  stop "$wm"
  stop "$xvfb"
}

check_screen 1366 1366 768 40 1
check_screen 125 1920 1080 48 1.25
check_screen 150 1920 1080 60 1.5
echo "screens: $passed passed, $failed failed"
((failed == 0))
