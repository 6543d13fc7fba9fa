# Sourced by the scripts: where the Qt for Windows lives, and how it is built.
# The folder's name carries a hash of everything that shapes the build, so a
# changed option builds a new Qt beside the old one instead of reusing it.

win_qt_version=6.4.2
win_qt_source_package=qt6-base

# What the program needs of qtbase: Core, Gui, Widgets, Network and Test, the
# windows and offscreen platform plugins. OpenGL stays on (dynamic): the
# Windows platform plugin of 6.4.2 does not build without it. Debian's source
# lacks wintab.h, hence no tablet events.
win_qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_openssl=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_ico=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_doubleconversion=OFF
)

win_qt_cache_root() {
  if [ -n "${BELLNOTE_CACHE_DIR:-}" ]; then
    echo "$BELLNOTE_CACHE_DIR"
  elif [ "$(id -u)" -eq 0 ]; then
    echo /var/cache/bellnote
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/bellnote"
  fi
}

# The install folder for the options above and the toolchain file.
win_qt_prefix() {
  local root=$1 hash
  hash=$( { printf '%s\n' "$win_qt_version" "${win_qt_options[@]}"
            cat "$root/cmake/mingw-w64-x86_64.cmake"; } | sha256sum | cut -c1-12)
  echo "$(win_qt_cache_root)/qt-$win_qt_version-mingw-w64-$hash"
}

# A Qt folder counts only once its marker exists; the marker is written last.
win_qt_marker=.bellnote-complete

# libical for the Windows build, cross-built from Debian's libical3 source
# (its upstream tarball) into a folder of its own beside the Qt.
win_ical_version=3.0.16
win_ical_source_package=libical3
win_ical_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DSHARED_ONLY=ON
  -DICAL_GLIB=OFF
  -DICAL_BUILD_DOCS=OFF
  -DLIBICAL_BUILD_TESTING=OFF
  -DGOBJECT_INTROSPECTION=OFF
  -DUSE_BUILTIN_TZDATA=ON
  -DWITH_CXX_BINDINGS=OFF
  -DENABLE_GTK_DOC=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_BDB=ON
)

win_ical_prefix() {
  local root=$1 hash
  hash=$( { printf '%s\n' "$win_ical_version" "${win_ical_options[@]}"
            cat "$root/cmake/mingw-w64-x86_64.cmake"; } | sha256sum | cut -c1-12)
  echo "$(win_qt_cache_root)/libical-$win_ical_version-mingw-w64-$hash"
}

# Fetches Debian's source package $1 into the folder $2 with a private apt
# set-up whose only entries are the system's own Debian entries turned into
# source entries; the system's apt state is left alone. Leaves the
# downloaded files in $2.
win_fetch_source() {
  local package=$1 work=$2 apt_dir=$2/apt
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
  if ! grep -qs 'deb-src' "$apt_dir"/sources.list.d/*; then
    echo "No Debian apt entry found in /etc/apt to take the source of $package from." >&2
    return 1
  fi
  local apt_opts=(
    -o "Dir::Etc::sourcelist=/dev/null"
    -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
  )
  apt-get "${apt_opts[@]}" -q update >"$work/apt-update.log" 2>&1 ||
    { cat "$work/apt-update.log" >&2; return 1; }
  # A mirror may lack the Debian part of an older upload; the upstream
  # tarball is what is built from then.
  (cd "$work" && apt-get "${apt_opts[@]}" -q source --download-only "$package") \
    >"$work/apt-source.log" 2>&1 ||
    ls "$work"/*.orig.tar.* >/dev/null 2>&1 || { cat "$work/apt-source.log" >&2; return 1; }
}
