"""KDE Plasma's own programs, as a Plasma login starts them: KWin managing the
X windows (kwin_x11), kded5 with its StatusNotifierWatcher, and plasmashell,
whose panel (from Plasma's default layout) holds the system tray, a
StatusNotifierItem host, and which is also the desktop's notification server.

A Plasma login sets KDE_FULL_SESSION and XDG_CURRENT_DESKTOP for every
program, Bellnote too; kded5 loads its watcher only in such a session.
plasmashell runs with accessibility on, so a test finds Bellnote's icon in the
tray and the menu the panel draws for it as a person sees them."""

import os
import subprocess

from . import bus as session_bus
from .checks import check, run, wait_for
from .parts import Part
from .sni import WATCHER_NAME, WATCHER_PATH, PROPS_IFACE, Items, python_dbus_missing
from .wayland import KWin
from .x11 import SCREEN

PLASMA_ENV = {"KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": "5",
              "XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_DESKTOP": "KDE"}
SHELL_PACKAGE = "/usr/share/plasma/shells/org.kde.plasma.desktop"
QT5_WAYLAND = "/usr/lib/x86_64-linux-gnu/qt5/plugins/platforms/libqwayland-generic.so"
NOTIFICATIONS = "org.freedesktop.Notifications"


def plasma_login(session):
    """What a Plasma login puts in every program's environment."""
    session.env.update(PLASMA_ENV)


class KWinX11(Part):
    """KWin as the X11 window manager, without compositing (Xvfb has no GPU)."""

    tools = {"kwin_x11": "kwin-x11", "wmctrl": "wmctrl"}

    def start(self, session):
        super().start(session)
        plasma_login(session)
        env = dict(session.env, KWIN_COMPOSE="N", QT_QPA_PLATFORM="xcb")
        self.proc = session.spawn(["kwin_x11", "--replace"], "kwin.log", env=env)

        def managing():
            check(self.proc.poll() is None, f"kwin_x11 ended (code {self.proc.returncode}); "
                                            "see kwin.log")
            out = subprocess.run(["wmctrl", "-m"], env=session.env, capture_output=True,
                                 text=True).stdout
            return "Name: KWin" in out
        wait_for(managing, 20, "KWin to manage the display")

    def managed_window(self, name, pid):
        """The viewable window `name` of process pid among the clients KWin
        manages (it has framed them: no child of the root any more)."""
        x = self.session.x
        for wid in x.root_windows("_NET_CLIENT_LIST"):
            if x.window_pid(wid) == pid and window_name(x, wid) == name \
                    and x.geometry(wid)[4] == "IsViewable":
                return wid
        return None


def window_name(x, wid):
    out = run(["xprop", "-id", hex(wid), "-notype", "_NET_WM_NAME"], x.env, check_rc=False)
    head, _, value = out.partition(" = ")
    return value.strip().strip('"') if head.strip() == "_NET_WM_NAME" else None


class PlasmaKWin(KWin):
    """KWin as the compositor of a Plasma Wayland session: OpenGL on Mesa's
    software renderer, as Plasma's panel wants, with its own screenshots
    (which need OpenGL), open to the tests' process."""

    compositor_env = {"KWIN_COMPOSE": "O2", "LIBGL_ALWAYS_SOFTWARE": "1",
                      "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"}

    @property
    def tools(self):
        return {**super().tools, "dbus-update-activation-environment": "dbus-bin"}

    def start(self, session):
        plasma_login(session)
        super().start(session)

    def _install_decoration(self):
        """None: Plasma's own (Breeze) frames the windows, with their icons."""

    def screenshot(self, path, crop=None, depth=None):
        import dbus
        shooter = session_bus.connect().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
        r, w = os.pipe()
        try:
            meta = shooter.CaptureArea(0, 0, SCREEN[0], SCREEN[1],
                                       dbus.Dictionary({}, signature="sv"), dbus.types.UnixFd(w),
                                       dbus_interface="org.kde.KWin.ScreenShot2", timeout=20)
        finally:
            os.close(w)
        with os.fdopen(r, "rb") as f:
            data = f.read()
        width, height, stride = (int(meta[k]) for k in ("width", "height", "stride"))
        # A QImage's bytes: 32-bit pixels, blue first in memory.
        raw = os.path.join(self.session.root, "screen.bgra")
        with open(raw, "wb") as f:
            f.write(b"".join(data[y * stride:y * stride + width * 4] for y in range(height)))
        args = ["convert", "-size", f"{width}x{height}", "-depth", "8", f"bgra:{raw}",
                "-alpha", "off"]
        if crop:
            x, y, cw, ch = crop
            args += ["-crop", f"{cw}x{ch}+{x}+{y}", "+repage"]
        if depth:
            args += ["-depth", str(depth)]
        run(args + [path], self.session.env, timeout=20)


class Plasma(Part):
    """kded5 (the StatusNotifierWatcher) and plasmashell with its panel."""

    tools = {"plasmashell": "plasma-workspace", "kded5": "kded5",
             "dbus-update-activation-environment": "dbus-bin"}

    def __init__(self, platform="xcb"):
        super().__init__()
        self.platform = platform  # Qt's platform for Plasma's own programs
        self.shell = None
        self.items = None
        self.bus = None

    def missing(self):
        out = super().missing() + python_dbus_missing()
        if not os.path.isdir(SHELL_PACKAGE):
            out.append(f"{SHELL_PACKAGE}, Plasma's desktop layout "
                       "(Debian package plasma-desktop-data)")
        if self.platform == "wayland" and not os.path.exists(QT5_WAYLAND):
            out.append(f"{QT5_WAYLAND}, Plasma's Wayland platform (Debian package qtwayland5)")
        return out

    def start(self, session):
        super().start(session)
        plasma_login(session)
        env = dict(session.env, QT_QPA_PLATFORM=self.platform)
        # As a Plasma login does: the programs that the bus starts on demand
        # (kactivitymanagerd, without which plasmashell loads no desktop) get
        # the display and the session's kind; without a display they abort.
        names = [n for n in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", *PLASMA_ENV)
                 if n in env]
        run(["dbus-update-activation-environment", *names], env)
        self.bus = session_bus.connect()
        kded = session.spawn(["kded5"], "kded.log", env=env)
        wait_for(lambda: self._running(kded, "kded5")
                 and session_bus.has_owner(self.bus, WATCHER_NAME), 20,
                 "kded5's StatusNotifierWatcher")
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.shell = session.spawn(["plasmashell", "--no-respawn"], "plasmashell.log", env=env)
        wait_for(lambda: self._running(self.shell, "plasmashell") and self.host_registered(),
                 40, "plasmashell's system tray with the watcher")
        wait_for(lambda: session_bus.has_owner(self.bus, NOTIFICATIONS), 10,
                 "plasmashell's notification server")
        self.items = Items(self.bus)

    @staticmethod
    def _running(proc, name):
        check(proc.poll() is None, f"{name} ended (code {proc.returncode}); see its log")
        return True

    def host_registered(self):
        watcher = self.bus.get_object(WATCHER_NAME, WATCHER_PATH)
        return bool(watcher.Get(WATCHER_NAME, "IsStatusNotifierHostRegistered",
                                dbus_interface=PROPS_IFACE))

    @property
    def pid(self):
        return self.shell.pid

    def icon(self, title):
        """The tray's button for the item titled `title`, where the panel
        shows it; None while it shows none."""
        shell = self.session.atspi.app_node(self.pid)
        if shell is None:
            return None
        return shell.find(role="push button", name=title,
                          pred=lambda n: n.extents()[2] > 0)

    def shows(self, text):
        """Whether plasmashell shows `text` in a label or text (a
        notification's, say)."""
        shell = self.session.atspi.app_node(self.pid)
        return shell is not None and shell.find(
            pred=lambda n: n.role in ("label", "text")
            and (text in (n.name or "") or text in (n.text() or ""))) is not None

    def menu_items(self):
        """The items of the menu plasmashell shows, top to bottom."""
        items = []
        for popup in self.session.atspi.popups(self.pid):
            if popup.role == "popup menu":
                items += popup.find_all(role="menu item")
        return sorted(items, key=lambda n: n.extents()[1])

    def panel_rect(self):
        """(x, y, width, height) of the panel: plasmashell's dock window."""
        x = self.session.x
        for wid in x.root_windows("_NET_CLIENT_LIST"):
            if x.window_pid(wid) == self.pid and "_NET_WM_WINDOW_TYPE_DOCK" in run(
                    ["xprop", "-id", hex(wid), "_NET_WM_WINDOW_TYPE"], x.env, check_rc=False):
                return x.geometry(wid)[:4]
        return None
