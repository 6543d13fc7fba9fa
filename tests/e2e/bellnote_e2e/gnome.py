"""GNOME: the real GNOME Shell as the X window and compositing manager on the
session's Xvfb (software GL), its top bar, and its AppIndicator extension as
the notification area.

- GnomeShell: gnome-shell --x11, in the user's mode, with its settings in the
  session's own dconf database (dconf's service starts on the private bus).
  The Shell asks logind on the system bus; it gets a private, empty system
  bus, so nothing of the machine's is reached.
- AppIndicator: the extension, turned on as a user does (gnome-extensions
  enable), which hosts StatusNotifierItems in the top bar.

The Shell's top bar and menus are read through AT-SPI, as for any program."""

import glob
import os
import re
import subprocess
import time

from . import bus as session_bus
from .checks import check, run, wait_for
from .parts import Part
from .wayland import XWAYLAND_TOOLS, Compositor
from .x11 import SCREEN
from .sni import Items, python_dbus_missing, watcher_items

SHELL_NAME = "org.gnome.Shell"
SHELL_PATH = "/org/gnome/Shell"
APPINDICATOR = "ubuntu-appindicators@ubuntu.com"  # Debian's build of the extension
SCREENSHOT_HELPER = "org.gnome.Screenshot"  # a name the Shell takes screenshots for
EXTENSION_ENABLED = 1  # the Shell's ExtensionState.ENABLED
# What a fresh account would otherwise be shown or do while the tests run.
SETTINGS = [
    ("org.gnome.desktop.interface", "enable-animations", "false"),
    ("org.gnome.desktop.session", "idle-delay", "uint32 0"),
    ("org.gnome.desktop.screensaver", "lock-enabled", "false"),
    ("org.gnome.shell", "welcome-dialog-last-shown-version", "'999'"),
]


class Shell:
    """What the Shell offers, on X11 or as a Wayland compositor: its start in
    the session, its D-Bus interface, its top bar and menus."""

    tools = {"gnome-shell": "gnome-shell", "gjs": "gjs", "gsettings": "libglib2.0-bin",
             "gdbus": "libglib2.0-bin", "gnome-extensions": "gnome-shell"}
    proc = None
    system_bus = None

    def missing(self):
        out = super().missing()
        if not os.path.exists("/usr/share/dbus-1/services/ca.desrt.dconf.service"):
            out.append("dconf's service (Debian package dconf-service)")
        return out

    def _start_shell(self, args, session_type):
        """Starts gnome-shell with args; returns once its start is over and
        the overview left."""
        session = self.session
        env = session.env
        env.update({"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome",
                    "XDG_SESSION_TYPE": session_type,
                    "XDG_CACHE_HOME": os.path.join(session.home, ".cache")})
        for schema, key, value in SETTINGS:
            run(["gsettings", "set", schema, key, value], env)
        self.system_bus = self._private_system_bus()
        shell_env = dict(env, DBUS_SYSTEM_BUS_ADDRESS=self.system_bus,
                         LIBGL_ALWAYS_SOFTWARE="1")
        self.proc = session.spawn(["gnome-shell", *args, "--mode=user"], "gnome-shell.log",
                                  env=shell_env)
        wait_for(lambda: self.alive() and self.call("org.freedesktop.DBus.Properties.Get",
                                                     SHELL_NAME, "ShellVersion",
                                                     check_rc=False), 30,
                 "GNOME Shell's D-Bus interface")
        # The Shell says so once its start (which ends in the overview, as after
        # a login) is over; a person then leaves the overview.
        wait_for(lambda: self.alive() and "GNOME Shell started at" in self.read_log(), 30,
                 "GNOME Shell's start to complete")
        self.set_overview(False)

    def _private_system_bus(self):
        s = self.session
        address = "unix:path=" + os.path.join(s.runtime, "system_bus")
        s.spawn(["dbus-daemon", "--session", "--nofork", "--address=" + address],
                "system-bus.log")
        wait_for(lambda: os.path.exists(os.path.join(s.runtime, "system_bus")), 10,
                 "the private system bus")
        return address

    def _wm_name(self):
        out = subprocess.run(["wmctrl", "-m"], env=self.session.env, capture_output=True,
                             text=True)
        m = re.search(r"^Name: (.*)$", out.stdout, re.M)
        return m.group(1).strip() if m else None

    def read_log(self):
        with open(os.path.join(self.session.logs, "gnome-shell.log"), errors="replace") as f:
            return f.read()

    def alive(self):
        check(self.proc.poll() is None,
              f"gnome-shell ended (code {self.proc.returncode}); see gnome-shell.log")
        return True

    def call(self, method, *args, check_rc=True):
        """Calls a method of the Shell's object over the session bus; its reply
        as gdbus prints it ("" where it failed and check_rc is false)."""
        return run(["gdbus", "call", "--session", "--dest", SHELL_NAME, "--object-path",
                    SHELL_PATH, "--method", method, *args], self.session.env,
                   check_rc=check_rc).strip()

    def overview_active(self):
        return self.call("org.freedesktop.DBus.Properties.Get", SHELL_NAME,
                         "OverviewActive") == "(<true>,)"

    def set_overview(self, active):
        self.call("org.freedesktop.DBus.Properties.Set", SHELL_NAME, "OverviewActive",
                  "<true>" if active else "<false>")
        wait_for(lambda: self.overview_active() == active, 10,
                 f"the overview to {'open' if active else 'close'}")

    def extension_state(self, uuid):
        out = self.call("org.gnome.Shell.Extensions.GetExtensionInfo", uuid)
        m = re.search(r"'state': <([\d.]+)>", out)
        return float(m.group(1)) if m else None

    def shell_node(self):
        """The Shell's accessible application (its top bar, menus, banners)."""
        return self.session.atspi.app_node(self.proc.pid)

    def top_bar_button(self, name):
        """The top bar's button (a "menu" to AT-SPI) with that accessible name."""
        for n in showing(self.shell_node(), "menu"):
            x, y, w, h = n.extents()
            if n.name == name and y == 0 and w > 0 and h > 0:
                return n
        return None

    def menu_items(self):
        """The captions of the menu items the Shell shows, top to bottom, each
        with its centre."""
        out = []
        for item in showing(self.shell_node(), "menu item"):
            labels = [n.name for n in showing(item, "label") if n.name]
            if labels:
                out.append((item.extents()[1], labels[0], item.centre()))
        return [(caption, centre) for _, caption, centre in sorted(out)]


class GnomeShell(Shell, Part):
    """GNOME Shell managing the windows of the session's X display."""

    tools = {**Shell.tools, "wmctrl": "wmctrl"}

    def start(self, session):
        super().start(session)
        self._start_shell(["--x11", "--replace"], "x11")
        check(self._wm_name() == "GNOME Shell", f"the window manager is {self._wm_name()!r}")


class GnomeWayland(Shell, Compositor):
    """GNOME Shell as a headless Wayland compositor with one virtual monitor,
    with XWayland."""

    label = "gnome-shell"
    optional = False
    tools = {**Shell.tools, **XWAYLAND_TOOLS, "convert": "imagemagick"}

    def _start_compositor(self):
        self._start_shell(["--headless", "--wayland", "--wayland-display",
                           self.wayland_display, "--virtual-monitor",
                           f"{SCREEN[0]}x{SCREEN[1]}"], "wayland")
        m = re.search(r"Using public X11 display (:\d+)", self.read_log())
        check(m or not self.xwayland, "GNOME Shell names no X display")
        self.x_display = m.group(1) if m else None
        # XWayland lets in the clients that show the Shell's cookie.
        cookies = glob.glob(os.path.join(self.session.runtime, ".mutter-Xwaylandauth.*"))
        check(cookies or not self.xwayland, "GNOME Shell left no XWayland cookie")
        if cookies:
            self.session.env["XAUTHORITY"] = cookies[0]

    def log_path(self):
        return os.path.join(self.session.logs, "gnome-shell.log")

    def screenshot(self, path, crop=None, depth=None):
        """The Shell's own screenshot. It takes them only for its helpers; the
        tests' bus is private, so this process borrows a helper's name."""
        import dbus
        bus = session_bus.connect()
        bus.request_name(SCREENSHOT_HELPER)
        whole = os.path.join(self.session.root, "shell-shot.png")
        obj = bus.get_object(SHELL_NAME + ".Screenshot", SHELL_PATH + "/Screenshot")
        ok, _ = obj.Screenshot(False, False, whole, dbus_interface=SHELL_NAME + ".Screenshot",
                               timeout=20)
        check(bool(ok), "the Shell took no screenshot")
        bus.release_name(SCREENSHOT_HELPER)
        args = ["convert", whole]
        if crop:
            x, y, w, h = crop
            args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        if depth:
            args += ["-depth", str(depth)]
        run(args + [path], self.session.env, timeout=20)
        del dbus


def settled_screenshot(session, path, window=None, timeout=8, behind=None):
    """A screenshot once the Shell has drawn what is on the display: it
    composites with software GL and can show a change a second or two after
    the X server made it. With window (an X window wholly in sight), once the
    screen shows that window's own picture, and with behind (a full-screen
    window that window stands over) also that one's bottom band, where neither
    a centred window nor the Shell's banners are; otherwise once two pictures
    a moment apart agree."""
    raw = os.path.join(session.root, "settle.rgb")
    band = 40  # px

    def picture(args):
        run(["import", *args, "-depth", "8", "rgb:" + raw], session.env, timeout=20)
        with open(raw, "rb") as f:
            return f.read()

    def shows(wid, bottom_rows=None):
        x, y, w, h, _ = session.x.geometry(wid)
        top = h - bottom_rows if bottom_rows else 0
        crop = f"{w}x{h - top}"
        own = picture(["-window", hex(wid), "-crop", f"{crop}+0+{top}", "+repage"])
        return own == picture(["-window", "root", "-crop", f"{crop}+{x}+{y + top}", "+repage"])

    def drawn():
        return shows(window) and (behind is None or shows(behind, band))

    previous = None
    deadline = time.monotonic() + timeout
    while True:
        if window is not None:
            if drawn():
                break
        else:
            now = picture(["-window", "root"])
            if now == previous:
                break
            previous = now
        check(time.monotonic() < deadline,
              f"the screen did not settle in {timeout} s" if window is None else
              f"the screen did not show the window {hex(window)} in {timeout} s")
        time.sleep(0.2)
    session.screenshot(path)


def bell_pixels(s, rect):
    """How many pixels in rect (x, y, width, height) of the screen are the
    bell's yellow: the icon as drawn."""
    shot = os.path.join(s.root, "bell.rgb")
    s.screenshot("rgb:" + shot, crop=rect, depth=8)
    with open(shot, "rb") as f:
        raw = f.read()
    return sum(1 for i in range(0, len(raw) - 2, 3)
               if raw[i] > 150 and raw[i + 1] > 120 and raw[i + 2] < 90)


def showing(node, role):
    """The showing nodes of that role below node. The Shell's objects come and
    go as it redraws: one gone while the tree is read is left out."""
    out = []
    if node is None:
        return out
    for child in _children(node):
        try:
            if not child.showing():
                continue
            if child.role == role:
                out.append(child)
        except Exception:
            continue
        out += showing(child, role)
    return out


def _children(node):
    try:
        return node.children()
    except Exception:
        return []


class ShellItems(Items):
    """The extension's watcher names each item bus@path; the rest of the
    package writes bus/path, as other watchers do."""

    def registered(self):
        out = []
        for name in super().registered():
            service, at, path = name.partition("@")
            out.append(service + path if at else name)
        return out


class AppIndicator(Part):
    """The AppIndicator extension, turned on in the running Shell: the top
    bar's notification area (a StatusNotifierWatcher and host)."""

    def __init__(self):
        super().__init__()
        self.items = None

    def missing(self):
        out = python_dbus_missing()
        if not os.path.isdir(f"/usr/share/gnome-shell/extensions/{APPINDICATOR}"):
            out.append(f"the extension {APPINDICATOR} (Debian package "
                       "gnome-shell-extension-appindicator)")
        return out

    def start(self, session):
        super().start(session)
        shell = session.desktop.find(Shell)
        check(shell is not None, "the AppIndicator extension needs GNOME Shell")
        run(["gnome-extensions", "enable", APPINDICATOR], session.env)
        wait_for(lambda: shell.extension_state(APPINDICATOR) == EXTENSION_ENABLED, 15,
                 f"the extension {APPINDICATOR} to be enabled "
                 f"(state {shell.extension_state(APPINDICATOR)})")
        self.items = watcher_items("the extension's", 15, ShellItems)

    def icon(self, title="Bellnote"):
        """The item's button in the top bar, which the extension names after
        the item's title."""
        return self.session.desktop.find(Shell).top_bar_button(title)
