"""A session: the real Bellnote executable, copied with MTP.wav into a
temporary application folder (or an installed copy, run where it lies), with
its own home, on a desktop of its own with a private D-Bus session, the
accessibility bus, and a sound server whose only sink is a null sink. Tests
drive the program with xdotool and read what is on screen through AT-SPI."""

import os
import shutil
import sys
import tempfile

from . import bus, locks, settings
from .app import App
from .audio import Recorder
from .checks import Failure, Skipped, check
from .desktops import xembed
from .processes import MARKER, Processes
from .sni import XfcePanel
from .trays import Trayer
from .x11 import X11


def runtime_folder():
    """A private runtime folder with a short path. The session's sockets lie
    there (Bellnote's quit channel, the sound server's, the compositor's, the
    accessibility bus), and a socket's path has room for about 100 bytes: in
    the session's folder under a long TMPDIR they would not fit."""
    return tempfile.mkdtemp(prefix="bellnote-e2e-run-", dir="/tmp")


# The sound module from the program's folder.
SOUND_MODULE = os.path.join("..", "lib", "bellnote", "sound", "bellnote-sound.so")


class Session:
    def __init__(self, name, exe, artifacts, desktop=None, installed=False):
        """installed: exe is an installed copy, run where it lies; its files
        live in the user's data folder."""
        self.name = name
        self.exe_source = exe
        self.installed = installed
        self.desktop = desktop or xembed()
        self.data_dirs = []  # searched before the system's (an installed copy's share/)
        self.artifacts = artifacts
        self.root = tempfile.mkdtemp(prefix=f"bellnote-e2e-{name}-")
        self.app_dir = os.path.join(self.root, "app")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        self.logs = os.path.join(self.root, "logs")
        for d in (self.app_dir, self.config, self.logs):
            os.makedirs(d, mode=0o700)
        self.runtime = runtime_folder()
        self.processes = Processes(self.logs)
        self.app = None  # the copy start_app started last
        self.apps = []  # every copy of Bellnote this session started
        self.cleanups = []  # run at tear-down, after every process has ended
        self.env = None
        self.x = None  # the X display's queries and input, where there is one
        self.started = False
        self._atspi = None

    # -- paths the program uses
    @property
    def marker(self):
        return self.processes.marker

    @property
    def exe(self):
        return self.exe_source if self.installed else os.path.join(self.app_dir, "Bellnote")

    @property
    def data_home(self):
        return os.path.join(self.home, ".local", "share")

    @property
    def files_dir(self):
        """Where the program keeps its schedule and sound."""
        return os.path.join(self.data_home, "Bellnote") if self.installed else self.app_dir

    @property
    def schedule_file(self):
        return os.path.join(self.files_dir, "Bellnote.rsf")

    @property
    def registry_file(self):
        return os.path.join(self.config, "Bellnote", "registry.ini")

    @property
    def autostart_file(self):
        return os.path.join(self.config, "autostart", "Bellnote.desktop")

    # -- the desktop's parts
    @property
    def display(self):
        return self.desktop.display

    @property
    def sound(self):
        return self.desktop.sound

    @property
    def wm(self):
        return self.desktop.window_manager

    @property
    def tray(self):
        """The XEmbed tray host, or None."""
        return self.desktop.find(Trayer)

    @property
    def panel(self):
        return self.desktop.find(XfcePanel)

    @property
    def items(self):
        """The StatusNotifierItems registered with the desktop's watcher."""
        host = next((p for p in self.desktop.trays if getattr(p, "items", None)), None)
        check(host is not None, "this desktop has no StatusNotifierWatcher running")
        return host.items

    # -- set-up
    def start(self):
        parts = self.desktop.parts()
        skip = [m for p in parts if p.optional for m in p.missing()]
        if skip:
            raise Skipped("missing: " + ", ".join(skip))
        missing = bus.missing() + [m for p in parts for m in p.missing()]
        if missing:
            raise Failure("tools the end-to-end tests need are missing: " + ", ".join(missing)
                          + " -- run scripts/setup.sh --tests")
        check(os.path.isfile(self.exe_source) and os.access(self.exe_source, os.X_OK),
              f"no Bellnote executable at {self.exe_source}: build it first")
        if not self.installed:
            wav = os.path.join(os.path.dirname(self.exe_source), "MTP.wav")
            check(os.path.isfile(wav), f"no MTP.wav beside {self.exe_source}")
            shutil.copy2(self.exe_source, self.exe)
            shutil.copy2(wav, os.path.join(self.app_dir, "MTP.wav"))
            # The sound module, at its place from the program's folder (as
            # installed: bin/ beside lib/bellnote/sound/).
            module = os.path.join(os.path.dirname(self.exe_source), SOUND_MODULE)
            check(os.path.isfile(module), f"no sound module at {module}")
            os.makedirs(os.path.dirname(os.path.join(self.app_dir, SOUND_MODULE)), exist_ok=True)
            shutil.copy2(module, os.path.join(self.app_dir, SOUND_MODULE))

        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_HOME": self.data_home,
            "XDG_DATA_DIRS": ":".join(self.data_dirs + ["/usr/local/share", "/usr/share"]),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "TZ": os.environ.get("TZ", ""),
            MARKER: self.marker,
        }
        if not self.env["TZ"]:
            del self.env["TZ"]
        self.x = X11(self.env)  # the same dictionary: it sees DISPLAY once set
        self.started = True
        d = self.desktop
        if not d.display.needs_bus:
            d.display.start(self)
        bus.start(self)
        self.atspi  # listens from now on
        d.sound.start(self)
        if d.display.needs_bus:
            d.display.start(self)
        if d.window_manager is not None:
            d.window_manager.start(self)
        for tray in d.trays:
            if not tray.deferred:
                tray.start(self)
        return self

    def start_deferred(self):
        """Starts the desktop's parts that were left for later (a tray host
        that comes after Bellnote), in the desktop's order; returns them."""
        check(self.started, "the session has not started")
        late = [p for p in self.desktop.parts() if p.deferred and not p.started]
        check(late, "this desktop has no part left to start")
        for part in late:
            part.start(self)
        return late

    def spawn(self, args, log, env=None, **kw):
        """Starts a process of this session (ended at tear-down); its output
        goes to the log file `log`."""
        return self.processes.spawn(args, log, self.env if env is None else env, **kw)

    # -- the program
    def app_env(self):
        env = dict(self.env)
        for part in self.desktop.parts():
            part.app_env(env)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        return env

    def app_log(self):
        """What the session's Bellnote copies wrote to standard error and output."""
        with open(os.path.join(self.logs, "bellnote.log"), errors="replace") as f:
            return f.read()

    def notices(self):
        """The lines of the program's log that speak of the notification area."""
        return [line for line in self.app_log().splitlines() if "notification area" in line]

    def start_app(self, battery=None, wait_tray=None, env=None):
        """Starts Bellnote; battery = percent for a fake battery (umockdev);
        env: what to change in its environment. Waits for its icon in the
        XEmbed tray unless wait_tray is false (by default, where one runs)."""
        check(not any(a.running() for a in self.apps), "Bellnote is still running")
        if wait_tray is None:
            wait_tray = self.tray is not None and self.tray.started
        check(not wait_tray or self.tray is not None, "this desktop has no XEmbed tray")
        for part in self.desktop.parts():
            if part.started:
                part.before_app_start()
        self.app = App(self, battery, env=env)
        if wait_tray:
            self.app.wait_tray_icon()
        return self.app

    def start_apps(self, count):
        """Starts `count` copies of Bellnote on the one application folder at
        the same moment (autostart and a start by hand, say); returns them in
        the order they were started. Waits for nothing on screen."""
        check(not any(a.running() for a in self.apps), "Bellnote is still running")
        env = self.app_env()
        procs = [self.spawn([self.exe], "bellnote.log", env=env) for _ in range(count)]
        return [App(self, proc=p) for p in procs]

    # -- settings
    def write_registry(self, values):
        """Pre-seeds settings: {"STARTUP": "0", ...} under HKLM\\SOFTWARE\\BELLNOTE."""
        settings.write_values(self.registry_file, values)

    def read_registry(self):
        return settings.read_values(self.registry_file)

    # -- what a person sees and hears
    def screenshot(self, path, crop=None, depth=None):
        self.display.screenshot(path, crop, depth)

    @property
    def atspi(self):
        """The AT-SPI reader (bellnote_e2e.atspi), imported once the session's
        bus is there."""
        if self._atspi is None:
            from . import atspi
            self._atspi = atspi
        return self._atspi

    def record(self):
        return Recorder(self)

    # -- tear-down
    def close(self, keep_logs=False):
        # Before any tear-down step: one may unmount what the folder was.
        key = locks.folder_key(self.files_dir) if os.path.isdir(self.files_dir) else None
        for app in self.apps:
            app.kill()
        self.processes.end_all()
        if keep_logs and self.artifacts:
            dest = os.path.join(self.artifacts, f"e2e-{self.name}-logs")
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(self.logs, dest)
            if os.path.exists(self.registry_file):
                shutil.copy2(self.registry_file, dest)
            if os.path.exists(self.schedule_file):
                shutil.copy2(self.schedule_file, dest)
        for cleanup in reversed(self.cleanups):
            try:
                cleanup()
            except Exception as e:  # the others still run
                print(f"tear-down step failed: {e}", file=sys.stderr)
        if key is not None:
            locks.remove_left_behind(key)
        shutil.rmtree(self.root, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)
