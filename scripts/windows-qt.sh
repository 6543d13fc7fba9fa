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
