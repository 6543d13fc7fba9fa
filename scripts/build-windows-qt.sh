#!/usr/bin/env bash
# Builds the Qt for Windows that the Windows program links against, once:
# Debian's own qt6-base source, cross-built with mingw-w64 against Debian's
# Qt 6.4.2 host tools, installed into a cache folder outside the work tree.
# A complete folder (its marker file exists) is reused as it is; a folder
# without the marker is a broken earlier run and is built again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=windows-qt.sh
. "$root/scripts/windows-qt.sh"

prefix=$(win_qt_prefix "$root")
[ -f "$prefix/$win_qt_marker" ] && exit 0

cache=$(win_qt_cache_root)
mkdir -p "$cache"
# Two runs at once build it only once.
exec 9>"$cache/.build.lock"
flock 9
[ -f "$prefix/$win_qt_marker" ] && exit 0

jobs=${BELLNOTE_QT_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Building Qt $win_qt_version for Windows into $prefix (-j$jobs); this takes a while."

# A private apt set-up whose only entries are the system's own Debian entries
# turned into source entries; the system's apt state is left alone.
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  # deb822 stanzas: keep those of type deb, as deb-src.
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print }' \
    /etc/apt/sources.list.d/debian.sources > "$apt_dir/sources.list.d/debian-src.sources"
elif [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list \
    > "$apt_dir/sources.list.d/debian-src.list"
fi
if ! grep -q 'deb-src' "$apt_dir"/sources.list.d/*; then
  echo "No Debian apt entry found in /etc/apt to take the Qt source from." >&2
  exit 1
fi
apt_opts=(
  -o "Dir::Etc::sourcelist=/dev/null"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
)
apt-get "${apt_opts[@]}" -q update >"$work/apt-update.log" 2>&1 ||
  { cat "$work/apt-update.log" >&2; exit 1; }
(cd "$work" && apt-get "${apt_opts[@]}" -q source --download-only "$win_qt_source_package") \
  >"$work/apt-source.log" 2>&1 || { cat "$work/apt-source.log" >&2; exit 1; }
(cd "$work" && dpkg-source -x ./*.dsc src) >"$work/dpkg-source.log" 2>&1 ||
  { cat "$work/dpkg-source.log" >&2; exit 1; }
if ! grep -q "QT_REPO_MODULE_VERSION \"$win_qt_version\"" "$work/src/.cmake.conf"; then
  echo "Debian's $win_qt_source_package is not Qt $win_qt_version:" >&2
  grep QT_REPO_MODULE_VERSION "$work/src/.cmake.conf" >&2
  exit 1
fi

start=$(date +%s)
cmake -G Ninja -S "$work/src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${win_qt_options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -60 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 ||
  { grep -B2 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
rm -rf "$prefix"
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log" >&2; exit 1; }
end=$(date +%s)
printf 'qt %s built in %s s with -j%s on %s cores\n' \
  "$win_qt_version" "$((end - start))" "$jobs" "$(nproc)" >"$prefix/$win_qt_marker"
cat "$prefix/$win_qt_marker"
