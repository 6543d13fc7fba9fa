"""Wayland sessions for the end-to-end tests: a headless compositor instead of
Xvfb and the tray host, with or without XWayland; the private D-Bus session,
the accessibility bus and the PulseAudio server as in any session.

Bellnote gets WAYLAND_DISPLAY (and, with XWayland, DISPLAY) and no
QT_QPA_PLATFORM, as on a user's Wayland desktop, so the program makes its own
choice of platform.

Compositors: weston (headless, pixman renderer; its screenshooter, allowed
with --debug, takes the screenshots) and KWin (--virtual), whose XWayland
window manager keeps windows above as asked, which weston's does not.
"""

import datetime as dt
import glob
import json
import os
import re
import shutil
import subprocess
import tempfile

import harness
import sni
from bellnote_ui import MENU_CAPTIONS, Ui, configured
from harness import Skipped, check, run, wait_for

TOOLS = {
    "weston": {"weston": "weston", "weston-screenshooter": "weston", "Xwayland": "xwayland"},
    "kwin": {"kwin_wayland": "kwin-wayland", "Xwayland": "xwayland"},
}
NOTIFICATION_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                   "notification_server.py")


class WaylandSession(sni.ItemLookup, harness.Session):
    def __init__(self, name, exe, artifacts, xwayland, compositor="weston"):
        super().__init__(name, exe, artifacts)
        self.xwayland = xwayland
        self.compositor = compositor
        self.wayland_display = None
        self.server = None

    def start(self):
        for tool, package in TOOLS[self.compositor].items():
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is missing (Debian package {package})")
        return super().start()

    # No Xvfb and no tray host: the compositor starts last, on the session's
    # D-Bus (KWin wants one).
    def _start_xvfb(self):
        pass

    def _start_trayer(self):
        self.trayer = None
        # A socket name of its own in the session's private runtime folder.
        self.wayland_display = f"wayland-{self.marker[:12]}"
        if self.compositor == "weston":
            self._start_weston()
        else:
            self._start_kwin()
        self.env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.xwayland:
            self.env["DISPLAY"] = self.display
            wait_for(lambda: self._alive() and subprocess.run(
                ["xdpyinfo"], env=self.env, capture_output=True).returncode == 0, 20, "XWayland")
        else:
            # main() takes a screenshot of a failure while `display` is set.
            self.display = self.wayland_display
        # A panel's notification area, as a Plasma desktop has: without one
        # Bellnote says so in a box after a few seconds, over the alert.
        sni.start_watcher(self)

    def _start_weston(self):
        args = ["weston", "--backend=headless-backend.so", f"--socket={self.wayland_display}",
                f"--width={harness.SCREEN[0]}", f"--height={harness.SCREEN[1]}",
                "--idle-time=0", "--no-config", "--use-pixman", "--debug",
                f"--log={self._log_path()}"]
        if self.xwayland:
            args.append("--xwayland")
        self.compositor_proc = self._spawn(args, "weston.log")
        wait_for(lambda: self._alive() and os.path.exists(
            os.path.join(self.runtime, self.wayland_display)), 15, "weston")
        if self.xwayland:
            # weston names the X display it listens on; Xwayland starts at the
            # first X client.
            def listening():
                self._alive()
                m = re.search(r"xserver listening on display (:\d+)", self._read_log())
                return m.group(1) if m else None
            self.display = wait_for(listening, 15, "weston's X display")

    def _start_kwin(self):
        # A plain copy: the installed binary carries a file capability (for
        # real-time scheduling) that some sandboxes refuse to execute.
        kwin = os.path.join(self.root, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        # KWin starts this once Xwayland is up; it tells the X display.
        display_file = os.path.join(self.root, "kwin-display")
        child = os.path.join(self.root, "kwin-started.sh")
        with open(child, "w") as f:
            f.write(f'#!/bin/sh\nprintf %s "$DISPLAY" > "{display_file}.tmp" && '
                    f'mv "{display_file}.tmp" "{display_file}"\nexec sleep 100000\n')
        os.chmod(child, 0o755)
        args = [kwin, "--virtual", f"--socket={self.wayland_display}",
                f"--width={harness.SCREEN[0]}", f"--height={harness.SCREEN[1]}"]
        if self.xwayland:
            args.append("--xwayland")
        args.append(child)
        env = dict(self.env)
        env["KWIN_COMPOSE"] = "Q"  # QPainter: no GL needed
        self.compositor_proc = self._spawn(args, "kwin.log", env=env)
        wait_for(lambda: self._alive() and os.path.exists(display_file), 30, "KWin")
        with open(display_file) as f:
            self.display = f.read().strip()
        check(not self.xwayland or self.display, "KWin started without an X display")

    def _log_path(self):
        return os.path.join(self.logs, f"{self.compositor}-core.log")

    def _read_log(self):
        for path in (self._log_path(), os.path.join(self.logs, f"{self.compositor}.log")):
            try:
                with open(path, errors="replace") as f:
                    text = f.read()
                if text:
                    return text
            except OSError:
                pass
        return ""

    def _alive(self):
        p = self.compositor_proc
        check(p.poll() is None,
              f"{self.compositor} ended (code {p.returncode}): {self._read_log()[-1500:]}")
        return True

    def app_env(self):
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM", None)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["XDG_SESSION_TYPE"] = "wayland"
        return env

    def start_app(self, battery=None, wait_tray=False):
        check(not wait_tray, "a Wayland session has no tray host")
        self.app = harness.App(self, battery)
        return self.app

    def qt_platform_of(self, pid):
        """The display plugin Qt loaded in that process: "xcb" or "wayland"."""
        with open(f"/proc/{pid}/maps") as f:
            maps = f.read()
        found = [name for name, lib in (("xcb", "libqxcb.so"), ("wayland", "libqwayland-"))
                 if lib in maps]
        return found[0] if len(found) == 1 else f"unclear: {found}"

    def screenshot(self, path, crop=None, depth=None):
        if self.compositor != "weston":
            return self._x_windows_shot(path)
        folder = tempfile.mkdtemp(dir=self.root)
        p = subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, timeout=20,
                           capture_output=True, text=True)
        shots = glob.glob(os.path.join(folder, "*.png"))
        check(p.returncode == 0 and shots,
              f"weston-screenshooter failed ({p.returncode}): {p.stderr.strip()}")
        args = ["convert", shots[0]]
        if crop:
            x, y, w, h = crop
            args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        if depth:
            args += ["-depth", str(depth)]
        run(args + [path], self.env, timeout=20)
        shutil.rmtree(folder, ignore_errors=True)

    def _x_windows_shot(self, path):
        """KWin's own screenshots need an authorised client, and XWayland has
        no root image: the X windows the window manager keeps, each taken on
        its own and laid out as stacked, bottom first."""
        out = run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], self.env)
        args = ["convert", "-size", f"{harness.SCREEN[0]}x{harness.SCREEN[1]}", "xc:gray50"]
        for i, wid in enumerate(re.findall(r"0x[0-9a-f]+", out)):
            x, y, _, _, state = self.geometry(int(wid, 16))
            if state != "IsViewable":
                continue
            part = os.path.join(self.root, f"window-{i}.png")
            if subprocess.run(["import", "-window", wid, part], env=self.env,
                              capture_output=True, timeout=20).returncode == 0:
                args += [part, "-geometry", f"+{x}+{y}", "-composite"]
        run(args + [path], self.env, timeout=20)

    # -- the desktop notifications
    def start_notification_server(self, capabilities=("body", "body-markup")):
        """A notification server of the test's own on the session bus."""
        self.server = NotificationLog(os.path.join(self.logs, "notifications.jsonl"))
        self._spawn(["/usr/bin/python3", NOTIFICATION_SERVER, self.server.path, *capabilities],
                    "notification-server.log")
        wait_for(lambda: self.server.calls("ready"), 10, "the notification server")
        return self.server


class NotificationLog:
    """The calls the notification server received, in order."""

    def __init__(self, path):
        self.path = path

    def calls(self, method=None):
        try:
            with open(self.path) as f:
                calls = [json.loads(line) for line in f if line.endswith("\n")]
        except OSError:
            return []
        return [c for c in calls if method is None or c["method"] == method]


def press(node, action="Press"):
    """Does a control's accessible action: no pointer or keyboard needed, so it
    works on a native Wayland display too."""
    from gi.repository import Atspi
    names = node.actions()
    check(action in names, f"{node} has no action {action!r}: {names}")
    Atspi.Action.do_action(node.acc, names.index(action))


def black_box(shot):
    """Where the alert's text box is in a screenshot: the bounding box
    (x, y, width, height) of the rows holding a long run of pure black, or
    None. Nothing else on these desktops is black over that width."""
    raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True, timeout=20).stdout
    width, height = harness.SCREEN
    check(len(raw) == width * height * 3, f"the screenshot is not {width}x{height}")
    run_bytes = b"\0" * (3 * 150)
    left, right, rows = width, -1, []
    for y in range(height):
        row = raw[y * width * 3:(y + 1) * width * 3]
        start = row.find(run_bytes)
        while start != -1 and start % 3:
            start = row.find(run_bytes, start + 1)
        if start == -1:
            continue
        end = start
        while end + 3 <= len(row) and row[end:end + 3] == b"\0\0\0":
            end += 3
        rows.append(y)
        left, right = min(left, start // 3), max(right, end // 3)
    if not rows:
        return None
    return left, rows[0], right - left, rows[-1] - rows[0] + 1


def alert_x_window(session, pid):
    """The alert's X window on XWayland: the viewable window "Bellnote" of
    Bellnote's process that is larger than Qt's helper windows."""
    for wid, name in session._named(session.window_tree()):
        if name == "Bellnote" and session.window_pid(wid) == pid:
            x, y, w, h, state = session.geometry(wid)
            if state == "IsViewable" and w > 100:
                return wid
    return None


def menu_opens_about(s, app, ui):
    """Picks "A&bout Bellnote" in the menu that the icon exports to the panel,
    as the panel would, and waits for the about box (left open: Escape, its
    only way out, needs a keyboard)."""
    menu = s.wait_item(app).menu()
    layout = menu.layout()
    labels = [str(props.get("label", "")) for _, props in layout]
    check(labels == [sni.dbusmenu_label(c) for c in MENU_CAPTIONS],
          f"the exported menu reads {labels}")
    menu.click(layout[0][0])
    ui.wait_window(pred=lambda w: w.name.startswith("Bellnote  Version"),
                   what="the about box")


def alert_through_xwayland(s, message, lead):
    """Starts Bellnote with one entry due in `lead` s, given only
    WAYLAND_DISPLAY and XWayland's DISPLAY, with a notification server
    listening; waits for the alert, which must come through XWayland (Qt's
    xcb platform) with the entry's text. Returns (server, app, ui, alert
    accessible, alert X window)."""
    server = s.start_notification_server()
    configured(s)
    due = harness.now_second() + dt.timedelta(seconds=lead)
    harness.write_schedule(s.schedule_file, [harness.Entry(due, 0, message, 0)])
    app = s.start_app()
    ui = Ui(s, app)
    win = ui.wait_alert(timeout=lead + 10)
    platform = s.qt_platform_of(app.pid)
    check(platform == "xcb", f"Bellnote runs on the {platform} platform")
    check(ui.alert_text(win) == harness.alert_text(due, message),
          f"the alert reads {ui.alert_text(win)!r}")
    alert = wait_for(lambda: alert_x_window(s, app.pid), 5, "the alert's X window")
    return server, app, ui, win, alert


def ok_without_notification(s, server, app, ui, win):
    """Ok acknowledges the one-time entry's alert; no notification went out,
    since the window kept itself in sight; the exported menu still works."""
    press(ui.button(win, "Ok"))
    wait_for(lambda: ui.alert_window() is None, 5, "the alert to go")
    check(harness.read_schedule(s.schedule_file) == [],
          f"the schedule still holds {harness.read_schedule(s.schedule_file)}")
    check(not server.calls("Notify"), f"notifications went out: {server.calls('Notify')}")
    check(app.running(), "Bellnote ended")
    # The panel's way into the menu: the one the icon exports.
    menu_opens_about(s, app, ui)
