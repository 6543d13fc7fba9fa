#!/usr/bin/env bash
# Builds libical for the Windows program once, as build-windows-qt.sh does
# the Qt: Debian's libical3 source, cross-built with mingw-w64, into a cache
# folder outside the work tree that counts only once its marker is written.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=windows-qt.sh
. "$root/scripts/windows-qt.sh"

prefix=$(win_ical_prefix "$root")
[ -f "$prefix/$win_qt_marker" ] && exit 0
cache=$(win_qt_cache_root)
mkdir -p "$cache"
exec 9>"$cache/.build-libical.lock"
flock 9
[ -f "$prefix/$win_qt_marker" ] && exit 0

jobs=${BELLNOTE_QT_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Building libical $win_ical_version for Windows into $prefix (-j$jobs)."
win_fetch_source "$win_ical_source_package" "$work"
mkdir "$work/src"
tar xf "$work"/libical3_"$win_ical_version".orig.tar.* -C "$work/src" --strip-components=1
start=$(date +%s)
cmake -G Ninja -S "$work/src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${win_ical_options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 ||
  { grep -B2 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
rm -rf "$prefix"
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log" >&2; exit 1; }
printf 'libical %s built in %s s with -j%s\n' "$win_ical_version" "$(( $(date +%s) - start ))" \
  "$jobs" >"$prefix/$win_qt_marker"
