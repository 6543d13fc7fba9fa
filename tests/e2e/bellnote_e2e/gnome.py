"""GNOME: the real GNOME Shell as the X window and compositing manager on the
session's Xvfb (software GL), its top bar, and its AppIndicator extension as
the notification area.

- GnomeShell: gnome-shell --x11, in the user's mode, with its settings in the
  session's own dconf database (dconf's service starts on the private bus).
  The Shell asks logind on the system bus; it gets a private, empty system
  bus, so nothing of the machine's is reached.
- AppIndicator: the extension, turned on as a user does (gnome-extensions
  enable), which hosts StatusNotifierItems in the top bar.
- NotifyWatch: the Notify and CloseNotification calls on the session bus, as
  dbus-monitor sees them go to the Shell's own notification service.

The Shell's top bar and menus are read through AT-SPI, as for any program."""

import glob
import os
import re
import subprocess
import threading
import time

from . import bus as session_bus
from .checks import Failure, check, run, wait_for
from .parts import Part
from .wayland import XWAYLAND_TOOLS, Compositor
from .x11 import SCREEN
from .sni import WATCHER_NAME, Items, python_dbus_missing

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
             "gdbus": "libglib2.0-bin", "gnome-extensions": "gnome-shell",
             "dbus-monitor": "dbus-bin"}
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

    def _wm_name(self):
        out = subprocess.run(["wmctrl", "-m"], env=self.session.env, capture_output=True,
                             text=True)
        m = re.search(r"^Name: (.*)$", out.stdout, re.M)
        return m.group(1).strip() if m else None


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
        bus = session_bus.connect()
        wait_for(lambda: session_bus.has_owner(bus, WATCHER_NAME), 15,
                 "the extension's StatusNotifierWatcher")
        self.items = ShellItems(bus)

    def icon(self, title="Bellnote"):
        """The item's button in the top bar, which the extension names after
        the item's title."""
        return self.session.desktop.find(Shell).top_bar_button(title)


class NotifyWatch:
    """The notification calls on the session bus (a monitor of its own, as
    dbus-monitor sees them): Notify with its arguments and the id the server
    gave back, and CloseNotification."""

    def __init__(self, session):
        self.calls = []  # {"method": ..., ...} in the order seen
        self._lock = threading.Lock()
        self._pending = {}  # serial of a Notify: its call, waiting for the reply
        self.proc = session.spawn(
            ["dbus-monitor", "--session",
             "type='method_call',interface='org.freedesktop.Notifications'",
             "type='method_return'"], "dbus-monitor.log", stdout=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()
        # dbus-monitor says nothing until it has a message; one call of the
        # server's shows it listens.
        deadline = time.monotonic() + 10
        while not self.seen("GetServerInformation"):
            subprocess.run(["gdbus", "call", "--session", "--dest",
                            "org.freedesktop.Notifications", "--object-path",
                            "/org/freedesktop/Notifications", "--method",
                            "org.freedesktop.Notifications.GetServerInformation"],
                           env=session.env, capture_output=True, timeout=10)
            if time.monotonic() > deadline:
                raise Failure("dbus-monitor sees no notification calls")
            time.sleep(0.2)

    def seen(self, method):
        with self._lock:
            return [c for c in self.calls if c["method"] == method]

    def notifications(self):
        """The Notify and CloseNotification calls, in order."""
        with self._lock:
            return [c for c in self.calls if c["method"] in ("Notify", "CloseNotification")]

    def _read(self):
        block = []
        for raw in self.proc.stdout:
            line = raw.decode(errors="replace").rstrip("\n")
            # A string argument may hold line breaks: a message starts with
            # its kind and time only.
            if MESSAGE_HEAD.match(line) and block:
                self._take(block)
                block = []
            block.append(line)
        if block:
            self._take(block)

    def _take(self, block):
        head, values = block[0], top_level_values("\n".join(block[1:]))
        serial = re.search(r"\bserial=(\d+)", head)
        if head.startswith("method return"):
            reply = re.search(r"reply_serial=(\d+)", head)
            with self._lock:
                call = self._pending.pop(reply.group(1), None) if reply else None
                if call is not None and values:
                    call["id"] = values[0]
            return
        member = re.search(r"member=(\w+)", head)
        if not head.startswith("method call") or not member:
            return
        call = {"method": member.group(1)}
        if call["method"] == "Notify" and len(values) == 8:
            hints = dict(values[6])
            call.update(app_name=values[0], replaces_id=values[1], app_icon=values[2],
                        summary=values[3], body=values[4], actions=values[5],
                        urgency=hints.get("urgency"), expire_timeout=values[7])
        elif call["method"] == "CloseNotification" and values:
            call["id"] = values[0]
        with self._lock:
            self.calls.append(call)
            if call["method"] == "Notify" and serial:
                self._pending[serial.group(1)] = call

    def stop(self):
        self.proc.terminate()


MESSAGE_HEAD = re.compile(r"^(method call|method return|signal|error) time=")
TOKEN = re.compile(r'string "(?P<s>.*?)"(?=\n|$)|(?P<kind>u?int\d+|byte|boolean|double) '
                   r'(?P<n>\S+)|(?P<open>array \[|dict entry\()|(?P<close>[\])])',
                   re.S)


def top_level_values(text):
    """The arguments of a message as dbus-monitor prints them: strings,
    numbers ((kind, value) inside a variant or container: a hint's byte),
    arrays as lists, dict entries as (key, value) pairs."""
    stack = [[]]
    for m in TOKEN.finditer(text):
        if m.group("open"):
            stack.append([])
        elif m.group("close"):
            if len(stack) > 1:
                done = stack.pop()
                stack[-1].append(tuple(done) if m.group("close") == ")" else done)
        elif m.group("kind"):
            kind, n = m.group("kind"), m.group("n")
            value = float(n) if kind == "double" else (n == "true") if kind == "boolean" \
                else int(n)
            stack[-1].append((kind, value) if len(stack) > 1 else value)
        else:
            stack[-1].append(m.group("s"))
    return stack[0]
