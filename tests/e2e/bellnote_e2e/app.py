"""One run of Bellnote in a session, and the command lines a person types."""

import os
import shutil
import signal
import subprocess
import time

from .checks import Failure, check, missing_tools, wait_for
from .processes import is_zombie, processes_marked

UMOCKDEV_BATTERY = """P: /devices/LNXSYSTM:00/LNXSYBUS:00/PNP0C0A:00/power_supply/BAT0
E: SUBSYSTEM=power_supply
E: POWER_SUPPLY_NAME=BAT0
A: type=Battery
A: present=1
A: status=Discharging
A: capacity={percent}
"""


class App:
    """One run of Bellnote."""

    def __init__(self, session, battery=None, proc=None, env=None):
        """Starts Bellnote, or takes one that Session.start_apps has just
        started; battery = percent for a fake battery (umockdev); env: what
        to change in the program's environment."""
        self.s = session
        self.battery_dir = None
        self.direct = battery is None
        self.tray_icon = None
        self.killed = False
        self.started = time.monotonic()
        self.pid = None
        session.apps.append(self)
        if proc is not None:
            self.proc = proc
            self.pid = wait_for(self._find_pid, 10, "the Bellnote process")
            return
        app_env = session.app_env()
        app_env.update(env or {})
        if battery is None:
            args = [session.exe]
        else:
            missing = missing_tools({"umockdev-run": "umockdev"})
            check(not missing, f"a fake battery needs {', '.join(missing)} -- run "
                               "scripts/setup.sh --tests")
            dev = os.path.join(session.root, "battery.umockdev")
            with open(dev, "w") as f:
                f.write(UMOCKDEV_BATTERY.format(percent=battery))
            self._umockdev_dir_file = os.path.join(session.root, "umockdev-dir")
            if os.path.exists(self._umockdev_dir_file):
                os.remove(self._umockdev_dir_file)
            args = ["umockdev-run", "-d", dev, "--", "/bin/sh", "-c",
                    'printf %s "$UMOCKDEV_DIR" > "$0.tmp" && mv "$0.tmp" "$0" && exec "$1"',
                    self._umockdev_dir_file, session.exe]
        self.proc = session.spawn(args, "bellnote.log", env=app_env)
        self.pid = wait_for(self._find_pid, 10, "the Bellnote process")
        if battery is not None:
            def umockdev_dir():
                with open(self._umockdev_dir_file) as f:
                    return f.read()
            self.battery_dir = wait_for(umockdev_dir, 10, "the fake battery")

    def _find_pid(self):
        if self.proc.poll() is not None:
            raise Failure(f"Bellnote ended at once with code {self.proc.returncode}: "
                          + self.log_tail())
        target = os.path.realpath(self.s.exe)
        if self.direct:  # Bellnote is the process that was spawned
            try:
                return self.proc.pid if os.readlink(f"/proc/{self.proc.pid}/exe") == target \
                    else None
            except OSError:
                return None
        taken = {a.pid for a in self.s.apps if a is not self}
        for pid in processes_marked(self.s.marker):
            if pid in taken:
                continue
            try:
                if os.readlink(f"/proc/{pid}/exe") == target:
                    return pid
            except OSError:
                pass
        return None

    def log_tail(self):
        try:
            with open(os.path.join(self.s.logs, "bellnote.log"), "rb") as f:
                return f.read()[-2000:].decode(errors="replace")
        except OSError:
            return ""

    def running(self):
        return self.pid is not None and not is_zombie(self.pid)

    def set_battery(self, percent):
        check(self.battery_dir, "Bellnote runs without a fake battery")
        path = os.path.join(self.battery_dir, "sys/class/power_supply/BAT0/capacity")
        with open(path, "w") as f:
            f.write(f"{percent}\n")

    # -- the icon in an XEmbed tray
    def find_tray_icon(self):
        tray = self.s.tray
        check(tray is not None, "this desktop has no XEmbed tray")
        for wid in tray.icons():
            if self.s.x.window_pid(wid) == self.pid:
                return wid
        return None

    def wait_tray_icon(self, timeout=15):
        self.tray_icon = wait_for(self.find_tray_icon, timeout, "Bellnote's icon in the tray")
        return self.tray_icon

    def tray_icon_centre(self):
        x, y, w, h, _ = self.s.x.geometry(self.tray_icon or self.wait_tray_icon())
        return x + w // 2, y + h // 2

    def qt_platform(self):
        """The display plugin Qt loaded in the program: "xcb" or "wayland"."""
        with open(f"/proc/{self.pid}/maps") as f:
            maps = f.read()
        found = [name for name, lib in (("xcb", "libqxcb.so"), ("wayland", "libqwayland-"))
                 if lib in maps]
        return found[0] if len(found) == 1 else f"unclear: {found}"

    # -- the end
    def kill(self):
        self.killed = True
        if self.proc.poll() is None or self.running():
            try:
                if self.pid is not None:
                    os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.proc.kill()
            except ProcessLookupError:
                pass
            self.proc.wait(timeout=5)
            wait_for(lambda: not self.running(), 5, "Bellnote to be killed")

    def wait_ended(self, timeout=10):
        wait_for(lambda: not self.running() and self.proc.poll() is not None, timeout,
                 "Bellnote to end")
        return self.proc.returncode


def quit_command(session, exe=None, timeout=30):
    """Runs `Bellnote --quit` as from a terminal without a display (an ssh
    login, say): the same user, the same runtime folder."""
    env = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([exe or session.exe, "--quit"], env=env, capture_output=True,
                          text=True, timeout=timeout)


def other_copy(session):
    """A copy of the program in a folder of its own (with its own sound, so
    that folder is its application folder)."""
    folder = os.path.join(session.root, "other")
    os.makedirs(folder)
    exe = os.path.join(folder, "Bellnote")
    shutil.copy2(session.exe, exe)
    shutil.copy2(os.path.join(session.app_dir, "MTP.wav"), os.path.join(folder, "MTP.wav"))
    return exe, folder
