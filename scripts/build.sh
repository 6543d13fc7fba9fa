#!/usr/bin/env bash
# Configures and builds Bellnote into build/ (or $BELLNOTE_BUILD_DIR).
# With --windows: the Windows program into build-windows/ (or
# $BELLNOTE_WINDOWS_BUILD_DIR), cross-built with mingw-w64 against the Qt for
# Windows that scripts/build-windows-qt.sh makes once (scripts/setup.sh
# --windows installs what it needs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BELLNOTE_BUILD_DIR:-$root/build}

if [ "${1:-}" = "--windows" ]; then
  shift
  "$root/scripts/build-windows-qt.sh"
  "$root/scripts/build-windows-libical.sh"
  # shellcheck source=windows-qt.sh
  . "$root/scripts/windows-qt.sh"
  qt=$(win_qt_prefix "$root")
  ical=$(win_ical_prefix "$root")
  # The chime tool runs on this machine: it comes from the Linux build.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target make_chime -j"$(nproc)" >/dev/null
  windows=${BELLNOTE_WINDOWS_BUILD_DIR:-$root/build-windows}
  cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/bellnote-windows.cmake" \
    -DBELLNOTE_WINDOWS_QT="$qt" -DBELLNOTE_WINDOWS_LIBICAL="$ical" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBELLNOTE_HOST_MAKE_CHIME="$build/tools/make_chime" \
    -DBELLNOTE_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$windows" -j"$(nproc)"
  exit 0
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
