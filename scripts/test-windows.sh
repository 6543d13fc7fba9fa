#!/usr/bin/env bash
# Sets up, builds and runs the Windows program's tests: the unit and window
# tests as Windows programs under Wine, the end-to-end run under Wine on a
# virtual display, and the packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --tests --windows
"$root/scripts/build.sh" --windows
windows=${BELLNOTE_WINDOWS_BUILD_DIR:-$root/build-windows}
cd "$windows"
ctest --output-on-failure -j"$(nproc)"
