"""Wayland displays: a headless compositor instead of Xvfb, with or without
XWayland.

Bellnote gets WAYLAND_DISPLAY (and, with XWayland, DISPLAY) and no
QT_QPA_PLATFORM, as on a user's Wayland desktop, so the program makes its own
choice of platform.

Compositors: weston (headless, pixman renderer; its screenshooter, allowed
with --debug, takes the screenshots) and KWin (--virtual), whose XWayland
window manager keeps windows above as asked, which weston's does not. KWin
frames every window with a window decoration of the tests' own (a title bar
and borders), as a Plasma desktop frames them with its theme: whether KWin
finds a decoration of its own depends on what else the machine has installed.
"""

import glob
import os
import re
import shutil
import subprocess
import tempfile

from .checks import check, run, wait_for
from .parts import Display
from .x11 import SCREEN

XWAYLAND_TOOLS = {"Xwayland": "xwayland", "xdpyinfo": "x11-utils", "xwininfo": "x11-utils",
                  "xprop": "x11-utils"}


class Compositor(Display):
    """A compositor started on the session's D-Bus, with a socket name of its
    own in the session's private runtime folder."""

    needs_bus = True
    optional = True
    label = None  # the compositor's command, and the name of its log

    def __init__(self, xwayland):
        super().__init__()
        self.xwayland = xwayland
        self.wayland_display = None
        self.x_display = None
        self.proc = None

    def start(self, session):
        super().start(session)
        self.wayland_display = f"wayland-{session.marker[:12]}"
        self._start_compositor()
        session.env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.xwayland:
            session.env["DISPLAY"] = self.x_display
            wait_for(lambda: self.alive() and subprocess.run(
                ["xdpyinfo"], env=session.env, capture_output=True).returncode == 0, 20,
                "XWayland")
            self.name = self.x_display
        else:
            self.name = self.wayland_display

    def _start_compositor(self):
        raise NotImplementedError

    def log_path(self):
        return os.path.join(self.session.logs, f"{self.label}-core.log")

    def read_log(self):
        for path in (self.log_path(), os.path.join(self.session.logs, f"{self.label}.log")):
            try:
                with open(path, errors="replace") as f:
                    text = f.read()
                if text:
                    return text
            except OSError:
                pass
        return ""

    def alive(self):
        p = self.proc
        check(p.poll() is None,
              f"{self.label} ended (code {p.returncode}): {self.read_log()[-1500:]}")
        return True

    def app_env(self, env):
        env.pop("QT_QPA_PLATFORM", None)
        env["XDG_SESSION_TYPE"] = "wayland"


class Weston(Compositor):
    label = "weston"

    @property
    def tools(self):
        return {"weston": "weston", "weston-screenshooter": "weston", "convert": "imagemagick",
                **(XWAYLAND_TOOLS if self.xwayland else {})}

    def _start_compositor(self):
        s = self.session
        args = ["weston", "--backend=headless-backend.so", f"--socket={self.wayland_display}",
                f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
                "--idle-time=0", "--no-config", "--use-pixman", "--debug",
                f"--log={self.log_path()}"]
        if self.xwayland:
            args.append("--xwayland")
        self.proc = s.spawn(args, "weston.log")
        wait_for(lambda: self.alive() and os.path.exists(
            os.path.join(s.runtime, self.wayland_display)), 15, "weston")
        if self.xwayland:
            # weston names the X display it listens on; Xwayland starts at the
            # first X client.
            def listening():
                self.alive()
                m = re.search(r"xserver listening on display (:\d+)", self.read_log())
                return m.group(1) if m else None
            self.x_display = wait_for(listening, 15, "weston's X display")

    def screenshot(self, path, crop=None, depth=None):
        s = self.session
        folder = tempfile.mkdtemp(dir=s.root)
        p = subprocess.run(["weston-screenshooter"], env=s.env, cwd=folder, timeout=20,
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
        run(args + [path], s.env, timeout=20)
        shutil.rmtree(folder, ignore_errors=True)


# A window decoration for KWin: a plain frame, a title bar of TITLE_BAR px
# and borders of BORDER px, in KWin's QML decoration format.
TITLE_BAR, BORDER = 30, 4
DECORATION_ID = "kwin4_decoration_qml_bellnote_e2e"
DECORATION_FILES = {
    "metadata.json": f"""{{
    "KPackageStructure": "KWin/Decoration",
    "KPlugin": {{"Id": "{DECORATION_ID}", "Name": "Plain frame", "License": "MIT",
                "Version": "1.0"}},
    "X-Plasma-MainScript": "ui/main.qml"
}}
""",
    "contents/ui/main.qml": f"""import QtQuick 2.0
import org.kde.kwin.decoration 0.1

Decoration {{
    alpha: false
    Component.onCompleted: {{
        borders.left = {BORDER}; borders.right = {BORDER};
        borders.top = {TITLE_BAR}; borders.bottom = {BORDER};
        maximizedBorders.top = {TITLE_BAR};
    }}
    Rectangle {{
        anchors.fill: parent
        color: "#4060a0"
    }}
}}
""",
}


class KWin(Compositor):
    label = "kwin"
    compositor_env = {"KWIN_COMPOSE": "Q"}  # QPainter: no GL needed

    @property
    def tools(self):
        return {"kwin_wayland": "kwin-wayland", "convert": "imagemagick",
                "import": "imagemagick", **(XWAYLAND_TOOLS if self.xwayland else {})}

    def _install_decoration(self):
        s = self.session
        folder = os.path.join(s.data_home, "kwin", "decorations", DECORATION_ID)
        for name, text in DECORATION_FILES.items():
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        with open(os.path.join(s.config, "kwinrc"), "w") as f:
            f.write(f"[org.kde.kdecoration2]\nlibrary=org.kde.kwin.aurorae\n"
                    f"theme={DECORATION_ID}\n")

    def _start_compositor(self):
        s = self.session
        self._install_decoration()
        # A plain copy: the installed binary carries a file capability (for
        # real-time scheduling) that some sandboxes refuse to execute.
        kwin = os.path.join(s.root, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        # KWin starts this once Xwayland is up; it tells the X display.
        display_file = os.path.join(s.root, "kwin-display")
        child = os.path.join(s.root, "kwin-started.sh")
        with open(child, "w") as f:
            f.write(f'#!/bin/sh\nprintf %s "$DISPLAY" > "{display_file}.tmp" && '
                    f'mv "{display_file}.tmp" "{display_file}"\nexec sleep 100000\n')
        os.chmod(child, 0o755)
        args = [kwin, "--virtual", f"--socket={self.wayland_display}",
                f"--width={SCREEN[0]}", f"--height={SCREEN[1]}"]
        if self.xwayland:
            args.append("--xwayland")
        args.append(child)
        env = dict(s.env, **self.compositor_env)
        self.proc = s.spawn(args, "kwin.log", env=env)
        wait_for(lambda: self.alive() and os.path.exists(display_file), 30, "KWin")
        with open(display_file) as f:
            self.x_display = f.read().strip()
        check(not self.xwayland or self.x_display, "KWin started without an X display")

    def screenshot(self, path, crop=None, depth=None):
        """KWin's own screenshots need an authorised client, and XWayland has
        no root image: the X windows the window manager keeps, each taken on
        its own and laid out as stacked, bottom first."""
        s = self.session
        args = ["convert", "-size", f"{SCREEN[0]}x{SCREEN[1]}", "xc:gray50"]
        for i, wid in enumerate(s.x.root_windows("_NET_CLIENT_LIST_STACKING")):
            x, y, _, _, state = s.x.geometry(wid)
            if state != "IsViewable":
                continue
            part = os.path.join(s.root, f"window-{i}.png")
            if subprocess.run(["import", "-window", hex(wid), part], env=s.env,
                              capture_output=True, timeout=20).returncode == 0:
                args += [part, "-geometry", f"+{x}+{y}", "-composite"]
        run(args + [path], s.env, timeout=20)
