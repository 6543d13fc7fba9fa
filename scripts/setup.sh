#!/usr/bin/env bash
# Installs the Debian 12 packages Bellnote needs to build and run; with --tests
# also what the tests need; with --windows the cross toolchain, Wine and what
# the Windows build and its tests need, and then it builds the Qt and the
# libical for Windows once (scripts/build-windows-qt.sh, build-windows-libical.sh). Installs only what is missing; as a
# non-root user it prints the command instead. While another package manager runs, it waits
# (and says so on standard error).
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libsndfile1-dev libpulse-dev libbenchmark-dev
  # the X desktop read directly: the XEmbed tray, a full-screen window over the alert
  libxcb1-dev libx11-dev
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
  # desktop driving (x11-utils also has xmessage, the window that goes full-screen)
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
  # GNOME Shell on X11 (software GL) with the AppIndicator extension; its
  # settings in dconf; gjs for its notification service
  gnome-shell gnome-shell-extension-appindicator gjs dconf-service dconf-gsettings-backend
  libgl1-mesa-dri
  # KDE Plasma on X11: KWin, plasmashell (its panel's system tray and its
  # notifications), kded5 (the tray's StatusNotifierWatcher), and the desktop
  # layout that gives the panel
  kwin-x11 plasma-workspace kded5 plasma-desktop-data
  # ... and on Wayland: Qt 5's Wayland platform for plasmashell
  qtwayland5
  # real desktop sessions: LXQt's panel and notification daemon on openbox;
  # MATE's window manager (its settings' schemas in mate-settings-daemon-common),
  # panel and notification daemon, their settings in dconf (above)
  lxqt-panel lxqt-notificationd
  marco mate-panel mate-settings-daemon-common mate-notification-daemon
  # a full disk (a tmpfs mounted in a mount namespace of its own); a user of
  # its own for the installed copy
  mount util-linux coreutils passwd
  valgrind time
)
windows_packages=(
  # the cross compiler (posix threads), Ninja, the resource compiler's tools
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools ninja-build
  # Debian's qt6-base source for the Qt for Windows (dpkg-source), its host tools
  dpkg-dev perl qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n
  # the program's icon (.ico) and the installer
  librsvg2-bin icoutils nsis
  # the tests: Wine on a virtual display with an XEmbed tray, text read off the screen
  wine64 wine xvfb xauth trayer xdotool x11-utils imagemagick tesseract-ocr tesseract-ocr-eng
  python3
)
windows=no
for arg in "$@"; do
  case $arg in
    --tests) packages+=("${test_packages[@]}") ;;
    --windows) packages+=("${windows_packages[@]}"); windows=yes ;;
    *) echo "usage: $0 [--tests] [--windows]" >&2; exit 2 ;;
  esac
done
build_windows_qt() {
  if [ "$windows" = yes ]; then
    "$(dirname "$0")/build-windows-qt.sh"
    "$(dirname "$0")/build-windows-libical.sh"
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  build_windows_qt
  exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Bellnote needs these Debian packages. Run as root:"
  echo "  apt-get update && $cmd"
  exit 1
fi

# Another package manager at work (a desktop's automatic updates, say) holds
# apt's locks; wait for it rather than fail, up to this many seconds.
lock_timeout=${BELLNOTE_APT_LOCK_TIMEOUT:-1800}
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
       /var/cache/apt/archives/lock)

# The process that holds a lock file, as "PID (name)". apt and dpkg take
# POSIX record locks, which /proc/locks lists by device and inode.
lock_holder() {
  local file=$1 id major minor inode kind pid dev dmaj dmin dino
  id=$(stat -c '%Hd %Ld %i' "$file" 2>/dev/null) || return 1
  read -r major minor inode <<<"$id"
  while read -r _ kind _ _ pid dev _; do
    [ "$kind" = POSIX ] || continue  # blocked waiters ("->") and flock(2) locks
    IFS=: read -r dmaj dmin dino <<<"$dev"
    if [ $((16#$dmaj)) -eq "$major" ] && [ $((16#$dmin)) -eq "$minor" ] &&
      [ "$dino" = "$inode" ]; then
      echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo unknown))"
      return 0
    fi
  done </proc/locks
  return 1
}

# Waits, saying so on standard error, until no process holds apt's locks.
wait_for_locks() {
  local deadline=$1 file holder since
  for file in "${locks[@]}"; do
    since=
    while holder=$(lock_holder "$file"); do
      if [ -z "$since" ]; then
        since=$SECONDS
        echo "setup.sh: waiting for another package manager: process $holder holds $file" >&2
      fi
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "setup.sh: $file is still held by process $holder; giving up after" \
          "${lock_timeout} s (BELLNOTE_APT_LOCK_TIMEOUT)" >&2
        return 1
      fi
      sleep 2
    done
    if [ -n "$since" ]; then
      echo "setup.sh: $file is free after $((SECONDS - since)) s" >&2
    fi
  done
}

# apt-get "$@", waiting while another package manager holds a lock: before it
# starts, inside it (DPkg::Lock::Timeout, which covers dpkg's locks), and again
# when it lost a race for a lock that option does not cover (apt-get update's).
apt_get() {
  local deadline=$((SECONDS + lock_timeout)) err status
  err=$(mktemp)
  while :; do
    wait_for_locks "$deadline" || { rm -f "$err"; return 1; }
    status=0
    # Its errors shown as they come and kept; its output as it is.
    { apt-get -o DPkg::Lock::Timeout=$((deadline - SECONDS > 1 ? deadline - SECONDS : 1)) \
      "$@" 2>&1 1>&3 3>&- | tee "$err" >&2; } 3>&1 || status=$?
    if [ "$status" -ne 0 ] && grep -q "Could not get lock" "$err" &&
      [ "$SECONDS" -lt "$deadline" ]; then
      echo "setup.sh: another package manager took a lock first; waiting for it" >&2
      sleep 5
      continue
    fi
    rm -f "$err"
    return "$status"
  done
}

export DEBIAN_FRONTEND=noninteractive
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
build_windows_qt
