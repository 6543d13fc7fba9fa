#!/usr/bin/env bash
# Installs the Debian 12 packages Bellnote needs to build and run; with --tests
# also what the tests need. Installs only what is missing; as a non-root user
# it prints the command instead.
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libsndfile1-dev libpulse-dev libbenchmark-dev
  # iCalendar import and export
  libical-dev
  # translations: lrelease/lupdate, and Qt's own catalogues (OK, Cancel, ...)
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  fonts-dejavu-core
  # the icon's PNG sizes from its SVG; the Debian package (cpack -G DEB)
  librsvg2-bin dpkg-dev file
  # run without a desktop
  xvfb xauth trayer
  # native Wayland sessions (Qt's wayland platform)
  qt6-wayland
)
test_packages=(
  # autostart entry, launcher, metainfo and package checks
  desktop-file-utils appstream lintian
  libglib2.0-bin python3-gi gir1.2-glib-2.0
  # time zones for the iCalendar tests
  tzdata
  # sound
  pulseaudio pulseaudio-utils sox
  # PipeWire as the sound server (its pulse server and session manager)
  pipewire-bin pipewire-pulse wireplumber
  # desktop driving
  xdotool x11-utils imagemagick
  # a window manager that draws a close button on every window
  openbox wmctrl
  dbus dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  umockdev
  # StatusNotifierItem panels: Xfce's panel and its settings daemon; D-Bus from Python
  xfce4-panel xfconf python3-dbus
  # Wayland sessions: headless compositors with XWayland (KWin's window
  # manager keeps a window on top, weston's does not); a notification server
  # of the tests' own
  weston kwin-wayland xwayland
  # a full disk (a tmpfs mounted in a mount namespace of its own); a user of
  # its own for the installed copy
  mount util-linux coreutils passwd
  valgrind time
)
if [ "${1:-}" = "--tests" ]; then
  packages+=("${test_packages[@]}")
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--tests]" >&2
  exit 2
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Bellnote needs these Debian packages. Run as root:"
  echo "  apt-get update && $cmd"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends "${missing[@]}"
