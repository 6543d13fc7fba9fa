#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux program's, then the Windows
# program's (cross-built, run under Wine; scripts/test-windows.sh alone runs
# those).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --tests --windows
"$root/scripts/build.sh"
build=${BELLNOTE_BUILD_DIR:-$root/build}
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
"$root/scripts/build.sh" --windows
windows=${BELLNOTE_WINDOWS_BUILD_DIR:-$root/build-windows}
(cd "$windows" && ctest --output-on-failure -j"$(nproc)")
