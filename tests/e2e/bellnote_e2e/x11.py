"""The X side of a desktop: what is on the display (xwininfo, xprop), a person's
pointer and keyboard (xdotool), pictures of the screen (ImageMagick), and the
plain X display itself (Xvfb)."""

import os
import re
import subprocess
import threading
import time

from .checks import Failure, check, run, wait_for
from .parts import Display

SCREEN = (1024, 768)
# What an X session's queries, input and pictures need.
X_TOOLS = {"xdotool": "xdotool", "xwininfo": "x11-utils", "xprop": "x11-utils",
           "xev": "x11-utils", "xdpyinfo": "x11-utils", "import": "imagemagick"}


class X11:
    """Queries and input on the X display that env's DISPLAY names."""

    def __init__(self, env):
        self.env = env

    def window_tree(self):
        # xwininfo walks the tree window by window and gives up when one of
        # them goes while it walks (a menu closing, a helper window of a
        # starting program): that is a changing tree, so it looks again.
        for attempt in range(5):
            p = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env,
                               capture_output=True, text=True, timeout=10)
            if p.returncode == 0:
                return p.stdout
            if "Bad Window" not in p.stderr and "Bad Drawable" not in p.stderr:
                break
        raise Failure(f"xwininfo -root -tree failed ({p.returncode}): {p.stderr.strip()}")

    @staticmethod
    def named(listing):
        """(window id, name) of each line of an xwininfo listing."""
        for line in listing.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \(', line)
            if m:
                yield int(m.group(1), 16), m.group(2)

    def window_by_name(self, name):
        for wid, n in self.named(self.window_tree()):
            if n == name:
                return wid
        return None

    def tree(self, wid):
        """The xwininfo listing of every window below wid."""
        return run(["xwininfo", "-tree", "-id", hex(wid)], self.env)

    def children(self, wid):
        """Every window below wid."""
        ids = []
        for line in self.tree(wid).splitlines():
            parts = line.split()
            if parts and parts[0].startswith("0x") and "Window id:" not in line:
                ids.append(int(parts[0], 16))
        return ids

    def window_pid(self, wid):
        out = run(["xprop", "-id", hex(wid), "_NET_WM_PID"], self.env, check_rc=False)
        if "=" in out:
            try:
                return int(out.split("=")[1])
            except ValueError:
                return None
        return None

    def geometry(self, wid):
        out = run(["xwininfo", "-id", hex(wid)], self.env)
        vals = {}
        for line in out.splitlines():
            line = line.strip()
            for k in ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:",
                      "Height:", "Map State:"):
                if line.startswith(k):
                    vals[k] = line[len(k):].strip()
        return (int(vals["Absolute upper-left X:"]), int(vals["Absolute upper-left Y:"]),
                int(vals["Width:"]), int(vals["Height:"]), vals["Map State:"])

    def stacking(self):
        """Mapped top-level windows, bottom to top."""
        out = run(["xwininfo", "-root", "-children"], self.env)
        ids = []
        for line in out.splitlines():
            parts = line.split()
            if parts and parts[0].startswith("0x") and "Window id:" not in line:
                ids.append(int(parts[0], 16))
        ids.reverse()  # xwininfo lists the top first
        return ids

    def mapped_top_level(self, name, pid=None):
        """The mapped child of the root named `name` (of process pid)."""
        out = run(["xwininfo", "-root", "-children"], self.env)
        for wid, n in self.named(out):
            if n == name:
                if pid is not None and self.window_pid(wid) != pid:
                    continue
                if self.geometry(wid)[4] == "IsViewable":
                    return wid
        return None

    def frame_of(self, wid):
        """The child of the root that holds wid: the frame a window manager
        put round it, or wid itself."""
        while True:
            out = self.tree(wid)
            root = int(out.split("Root window id: ")[1].split()[0], 16)
            parent = int(out.split("Parent window id: ")[1].split()[0], 16)
            if parent in (root, 0):
                return wid
            wid = parent

    def viewable(self, name, pid=None, framed=False):
        """The viewable window `name` (of process pid; with framed, one that a
        window manager says it frames)."""
        for wid, n in self.named(self.window_tree()):
            if n == name and (pid is None or self.window_pid(wid) == pid) \
                    and (not framed or self.frame_extents(wid)) \
                    and self.geometry(wid)[4] == "IsViewable":
                return wid
        return None

    def net_wm_state(self, wid):
        return run(["xprop", "-id", hex(wid), "_NET_WM_STATE"], self.env, check_rc=False)

    def frame_extents(self, wid):
        """(left, right, top, bottom) of the frame a window manager draws
        around wid; None when it says nothing."""
        out = run(["xprop", "-id", hex(wid), "_NET_FRAME_EXTENTS"], self.env, check_rc=False)
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=")[1].split(","))

    def outer_geometry(self, wid):
        """(x, y, width, height) of wid with the frame round it: what a person
        sees of the window."""
        x, y, w, h, _ = self.geometry(wid)
        left, right, top, bottom = self.frame_extents(wid) or (0, 0, 0, 0)
        return x - left, y - top, w + left + right, h + top + bottom

    def root_windows(self, prop):
        """A window list on the root window, as the window manager keeps it."""
        out = run(["xprop", "-root", prop], self.env)
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    # -- a person's pointer and keyboard
    def move(self, x, y):
        # (--sync would wait for ever when the pointer is already there)
        run(["xdotool", "mousemove", str(int(x)), str(int(y))], self.env)

    def click(self, x, y, button=1):
        self.move(x, y)
        run(["xdotool", "click", str(button)], self.env)

    def click_async(self, x, y, button=1):
        """Clicks without waiting for xdotool to end; returns its process."""
        self.move(x, y)
        return subprocess.Popen(["xdotool", "click", str(button)], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def key(self, *keys):
        run(["xdotool", "key", "--clearmodifiers", *keys], self.env)

    def type(self, text):
        run(["xdotool", "type", "--delay", "15", text], self.env)

    def screenshot(self, path, crop=None, depth=None):
        args = ["import", "-window", "root"]
        if crop:
            x, y, w, h = crop
            args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        if depth:
            args += ["-depth", str(depth)]
        run(args + [path], self.env, timeout=20)


def off_centre(rect):
    """How far (x, y) the middle of rect (x, y, width, height) lies from the
    screen's."""
    x, y, w, h = rect[:4]
    return x + w / 2 - SCREEN[0] / 2, y + h / 2 - SCREEN[1] / 2


class MapWatch:
    """Every top-level window that maps, with the wall-clock time it was seen
    (xev reports the server's events on the root window as they come)."""

    def __init__(self, session):
        self.maps = []  # (window id, time.time())
        self.proc = session.spawn(["xev", "-root", "-event", "substructure"], "xev.log",
                                  stdout=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        seen_at = None
        for raw in self.proc.stdout:
            line = raw.decode(errors="replace")
            if line.startswith("MapNotify event"):
                seen_at = time.time()
            elif seen_at is not None:
                # The second line names the mapped window after the event window.
                ids = re.findall(r"window (0x[0-9a-f]+)", line)
                if ids:
                    self.maps.append((int(ids[-1], 16), seen_at))
                seen_at = None

    def mapped_at(self, wid):
        times = [t for w, t in self.maps if w == wid]
        return times[0] if times else None

    def stop(self):
        self.proc.terminate()


class Xvfb(Display):
    """A virtual X display of SCREEN's size."""

    tools = {"Xvfb": "xvfb", **X_TOOLS}

    def start(self, session):
        super().start(session)
        r, w = os.pipe()
        session.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0",
                       f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                      "xvfb.log", pass_fds=(w,))
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        check(number.isdigit(), "Xvfb did not report a display")
        self.name = ":" + number
        session.env["DISPLAY"] = self.name
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=session.env, capture_output=True)
                 .returncode == 0, 10, "the virtual display")

    def app_env(self, env):
        env["QT_QPA_PLATFORM"] = "xcb"

    def screenshot(self, path, crop=None, depth=None):
        self.session.x.screenshot(path, crop, depth)
