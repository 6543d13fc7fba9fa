#!/usr/bin/env bash
# Sets up, builds and starts Bellnote. Without a graphical display it starts
# one (Xvfb) with a notification area (trayer), so the program still runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${BELLNOTE_BUILD_DIR:-$root/build}
exe="$build/bin/Bellnote"
if [ ! -x "$exe" ]; then
  echo "run.sh: the build made no program to start ($exe is missing)." >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No graphical display: starting Bellnote on a virtual X display with a tray host."
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" "${tray_pid:-}" 2>/dev/null || true' EXIT
  export DISPLAY=":$display"
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true &
  tray_pid=$!
  echo "Display $DISPLAY (see it with: x11vnc -display $DISPLAY, or take screenshots with import -display $DISPLAY -window root shot.png)"
fi
"$exe"
