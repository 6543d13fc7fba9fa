"""Session set-up and tear-down for the end-to-end tests.

Each test runs the real Bellnote executable, copied with MTP.wav into a
temporary application folder, with its own home, on a private Xvfb display with
a tray host (trayer), a private D-Bus session with the accessibility bus, and a
private PulseAudio server whose only sink is a null sink. It drives the program
with xdotool and reads what is on screen through AT-SPI.

Everything a session starts carries a marker in its environment, so the
tear-down also finds the helpers that daemons start on their own (the
accessibility registry, for instance) and ends them.
"""

import argparse
import array
import datetime as dt
import hashlib
import math
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import traceback
import uuid

TOOLS = {
    "Xvfb": "xvfb",
    "trayer": "trayer",
    "xdotool": "xdotool",
    "xwininfo": "x11-utils",
    "xprop": "x11-utils",
    "xev": "x11-utils",
    "xdpyinfo": "x11-utils",
    "import": "imagemagick",
    "dbus-daemon": "dbus",
    "dbus-send": "dbus",
    "pulseaudio": "pulseaudio",
    "pactl": "pulseaudio-utils",
    "parec": "pulseaudio-utils",
    "umockdev-run": "umockdev",
}
ATSPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SCREEN = (1024, 768)
MARKER = "BELLNOTE_E2E_SESSION"


class Failure(AssertionError):
    pass


class Skipped(Exception):
    """The test cannot run here (it needs root, say). It ends with SKIP_CODE,
    which ctest reports as skipped, never as passed."""


SKIP_CODE = 77
# Set by CI, where every test must really run: a skip is a failure there.
MUST_RUN = "BELLNOTE_TESTS_MUST_RUN"


def check(condition, message):
    if not condition:
        raise Failure(message)


def require_tools():
    missing = [f"{tool} (Debian package {pkg})" for tool, pkg in TOOLS.items()
               if shutil.which(tool) is None]
    if not os.access(ATSPI_LAUNCHER, os.X_OK):
        missing.append(f"{ATSPI_LAUNCHER} (Debian package at-spi2-core)")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
        import pyatspi  # noqa: F401
    except (ImportError, ValueError) as e:
        missing.append(f"AT-SPI for Python ({e}; Debian packages python3-pyatspi "
                       "gir1.2-atspi-2.0; run the tests with /usr/bin/python3)")
    if missing:
        raise Failure("tools the end-to-end tests need are missing: " + ", ".join(missing)
                      + " -- run scripts/setup.sh")


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns something true; fails after timeout s."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Failure:
            raise
        except Exception as e:  # the program may be between states; poll on
            last_error = e
        if time.monotonic() >= deadline:
            extra = f" (last error: {last_error!r})" if last_error else ""
            raise Failure(f"timed out after {timeout:g} s waiting for {what}{extra}")
        time.sleep(interval)


# ---------------------------------------------------------------- schedule file

def machine_key():
    """The scrambling key: the machine serial's decimal text without its first
    character; the serial is the first 8 hex digits of the machine id as a
    signed 32-bit number."""
    value = None
    for path in ("/etc/machine-id", "/var/lib/dbus/machine-id"):
        try:
            with open(path) as f:
                value = int(f.read().strip()[:8], 16)
            break
        except (OSError, ValueError):
            pass
    if value is None:  # no machine id: the file system's id stands in
        value = os.statvfs("/").f_fsid & 0xFFFFFFFF
    if value >= 1 << 31:
        value -= 1 << 32
    digits = str(value)[1:]
    check(digits, "machine id gives a key without digits")
    return [int(c) for c in digits]


def encode_line(plain: bytes, key=None) -> bytes:
    key = key or machine_key()
    return bytes(b + key[j % len(key)] for j, b in enumerate(plain))


def decode_line(stored: bytes, key=None) -> bytes:
    key = key or machine_key()
    out = []
    for j, b in enumerate(stored):
        v = b - key[j % len(key)]
        if v < 0:
            raise Failure(f"stored line does not decode: {stored!r}")
        out.append(v)
    return bytes(out)


class Entry:
    __slots__ = ("due", "recurrence", "text", "kind")

    def __init__(self, due, recurrence, text, kind=0):
        self.due, self.recurrence, self.text, self.kind = due, recurrence, text, kind

    def plain(self) -> bytes:
        d = self.due
        field1 = f"{d.month}/{d.day}/{d.year % 100:02d} {d:%H:%M:%S}"
        return "\x01".join([field1, str(self.recurrence), self.text, str(self.kind)]).encode()

    def key(self):
        return (self.due, self.recurrence, self.text, self.kind)

    def __eq__(self, other):
        return isinstance(other, Entry) and self.key() == other.key()

    def __hash__(self):
        return hash(self.key())

    def __repr__(self):
        return f"Entry({self.due:%Y-%m-%d %H:%M:%S}, rec={self.recurrence}, {self.text!r}, kind={self.kind})"


def parse_plain(line: bytes) -> Entry:
    """Cuts a plain line as the program's readers do, and checks its layout."""
    text = line.decode("utf-8")
    p1 = text.find("\x01")
    check(p1 > 0, f"line without a first separator: {line!r}")
    p2 = text.find("\x01", p1 + 1)
    check(p2 == p1 + 2, f"line without a one-digit recurrence: {line!r}")
    check(len(text) >= p2 + 3 and text[-2] == "\x01", f"line without a task kind: {line!r}")
    try:
        date_part, time_part = text[:p1].split(" ")
        m, d, y = (int(x) for x in date_part.split("/"))
        hh, nn, ss = (int(x) for x in time_part.split(":"))
        check(len(date_part.split("/")[2]) == 2, f"year not two digits: {line!r}")
        due = dt.datetime(2000 + y, m, d, hh, nn, ss)
    except ValueError as e:
        raise Failure(f"line with a bad date-time ({e}): {line!r}")
    check(text[p2 - 1].isdigit() and text[-1].isdigit(), f"bad codes in line: {line!r}")
    return Entry(due, int(text[p2 - 1]), text[p2 + 1:-2], int(text[-1]))


def read_schedule(path):
    """The entries of a schedule file, in file order; [] when there is none.
    Fails unless every line decodes to the layout and ends in CR LF."""
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read()
    if not data:
        return []
    check(data.endswith(b"\r\n"), f"schedule file ends in a partial line: {data[-40:]!r}")
    key = machine_key()
    return [parse_plain(decode_line(stored + b"\r", key)[:len(stored)])
            for stored in data[:-2].split(b"\r\n")]


def write_schedule(path, entries):
    key = machine_key()
    with open(path, "wb") as f:
        for e in entries:
            f.write(encode_line(e.plain(), key) + b"\r\n")


def now_second():
    return dt.datetime.now().replace(microsecond=0)


def alert_text(due: dt.datetime, message: str) -> str:
    """The two lines of an alert: the due time as dd mmm yyyy hh:nn:ss AM/PM,
    then the message."""
    return f"{due:%d %b %Y %I:%M:%S %p}\n{message}"


# ------------------------------------------------------------------- X helpers

def run(args, env, timeout=10, check_rc=True):
    p = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=timeout, text=True)
    if check_rc and p.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({p.returncode}): {p.stderr.strip()}")
    return p.stdout


class Session:
    def __init__(self, name, exe, artifacts, installed=False):
        """installed: exe is an installed copy, run where it lies; its files
        live in the user's data folder."""
        self.name = name
        self.exe_source = exe
        self.installed = installed
        self.data_dirs = []  # searched before the system's (an installed copy's share/)
        self.artifacts = artifacts
        self.root = tempfile.mkdtemp(prefix=f"bellnote-e2e-{name}-")
        self.app_dir = os.path.join(self.root, "app")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config")
        self.runtime = os.path.join(self.root, "run")
        self.logs = os.path.join(self.root, "logs")
        for d in (self.app_dir, self.config, self.runtime, self.logs):
            os.makedirs(d, mode=0o700)
        self.marker = uuid.uuid4().hex
        self.children = []  # Popen objects, ended in reverse order
        self.app = None  # the copy start_app started last
        self.apps = []  # every copy of Bellnote this session started
        self.cleanups = []  # run at tear-down, after every process has ended
        self.tray_restarts = 0
        self.trayer = None  # a session without a tray host keeps None
        self.display = None
        self.env = None
        self._atspi = None

    # -- paths the program uses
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

    # -- set-up
    def start(self):
        require_tools()
        check(os.path.isfile(self.exe_source) and os.access(self.exe_source, os.X_OK),
              f"no Bellnote executable at {self.exe_source}: build it first")
        if not self.installed:
            wav = os.path.join(os.path.dirname(self.exe_source), "MTP.wav")
            check(os.path.isfile(wav), f"no MTP.wav beside {self.exe_source}")
            shutil.copy2(self.exe_source, self.exe)
            shutil.copy2(wav, os.path.join(self.app_dir, "MTP.wav"))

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
        self._start_xvfb()
        self._start_dbus()
        self._start_pulse()
        self._start_trayer()
        return self

    def _spawn(self, args, log, **kw):
        out = open(os.path.join(self.logs, log), "ab")
        p = subprocess.Popen(args, env=kw.pop("env", self.env), stdin=subprocess.DEVNULL,
                             stdout=kw.pop("stdout", out), stderr=out,
                             start_new_session=True, **kw)
        self.children.append(p)
        return p

    def _start_xvfb(self):
        r, w = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(w), "-screen", "0",
                     f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                    "xvfb.log", pass_fds=(w,))
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        check(number.isdigit(), "Xvfb did not report a display")
        self.display = ":" + number
        self.env["DISPLAY"] = self.display
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True)
                 .returncode == 0, 10, "the virtual display")

    def _start_dbus(self):
        p = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                        "dbus.log", stdout=subprocess.PIPE)
        address = p.stdout.readline().decode().strip()
        check(address, "dbus-daemon did not report its address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._spawn([ATSPI_LAUNCHER, "--launch-immediately"], "atspi.log")
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                     "XDG_RUNTIME_DIR") if k in self.env})

        def a11y_bus():
            out = subprocess.run(["dbus-send", "--session", "--print-reply",
                                  "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"],
                                 env=self.env, capture_output=True, text=True)
            return out.returncode == 0 and "unix:" in out.stdout
        wait_for(a11y_bus, 10, "the accessibility bus")
        self.atspi  # listens from now on

    def _start_pulse(self):
        socket = os.path.join(self.runtime, "pulse-native")
        script = os.path.join(self.root, "pulse.pa")
        with open(script, "w") as f:
            f.write(f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket}\n"
                    "load-module module-null-sink sink_name=e2e rate=44100 channels=2\n"
                    "set-default-sink e2e\n")
        self._spawn(["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1",
                     "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr"],
                    "pulse.log")
        self.env["PULSE_SERVER"] = "unix:" + socket
        wait_for(lambda: subprocess.run(["pactl", "info"], env=self.env, capture_output=True)
                 .returncode == 0, 10, "the PulseAudio server")

    def _start_trayer(self):
        self.trayer = self._spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                     "--height", "24", "--SetDockType", "true", "--expand", "false"],
                    "trayer.log")
        self.tray_window = wait_for(lambda: self.window_by_name("panel"), 10, "the tray host")

    # -- the program
    def app_env(self):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        return env

    def start_app(self, battery=None, wait_tray=True):
        """Starts Bellnote; battery = percent for a fake battery (umockdev)."""
        check(not any(a.running() for a in self.apps), "Bellnote is still running")
        if self.trayer is not None and self.trayer.poll() is not None:
            # trayer can fall over when a client is killed while it embeds the
            # client's icon; only the crash test kills Bellnote at such moments.
            check(any(a.killed for a in self.apps),
                  f"the tray host ended (code {self.trayer.returncode})")
            self.tray_restarts += 1
            print(f"the tray host ended (code {self.trayer.returncode}) after Bellnote was "
                  "killed; starting it again")
            self._start_trayer()
        self.app = App(self, battery)
        if wait_tray:
            self.app.wait_tray_icon()
        return self.app

    def start_apps(self, count):
        """Starts `count` copies of Bellnote on the one application folder at
        the same moment (autostart and a start by hand, say); returns them in
        the order they were started. Waits for nothing on screen."""
        check(not any(a.running() for a in self.apps), "Bellnote is still running")
        env = self.app_env()
        procs = [self._spawn([self.exe], "bellnote.log", env=env) for _ in range(count)]
        return [App(self, proc=p) for p in procs]

    # -- settings
    def write_registry(self, values):
        """Pre-seeds settings: {"STARTUP": "0", ...} under HKLM\\SOFTWARE\\BELLNOTE."""
        from registry_ini import write_values
        write_values(self.registry_file, values)

    def read_registry(self):
        from registry_ini import read_values
        return read_values(self.registry_file)

    # -- X
    def window_tree(self):
        return run(["xwininfo", "-root", "-tree"], self.env)

    @staticmethod
    def _named(listing):
        """(window id, name) of each line of an xwininfo listing."""
        for line in listing.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \(', line)
            if m:
                yield int(m.group(1), 16), m.group(2)

    def window_by_name(self, name):
        for wid, n in self._named(self.window_tree()):
            if n == name:
                return wid
        return None

    def tray_children(self):
        """The windows embedded in the tray host (below trayer's panel)."""
        check(self.trayer.poll() is None, f"the tray host ended (code {self.trayer.returncode})")
        out = run(["xwininfo", "-tree", "-id", hex(self.tray_window)], self.env)
        ids = []
        for line in out.splitlines():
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
        for wid, n in self._named(out):
            if n == name:
                if pid is not None and self.window_pid(wid) != pid:
                    continue
                if self.geometry(wid)[4] == "IsViewable":
                    return wid
        return None

    def net_wm_state(self, wid):
        return run(["xprop", "-id", hex(wid), "_NET_WM_STATE"], self.env, check_rc=False)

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

    # -- AT-SPI
    @property
    def atspi(self):
        if self._atspi is None:
            import atspi_view
            self._atspi = atspi_view
        return self._atspi

    # -- sound
    def record(self):
        return Recorder(self)

    # -- tear-down
    def close(self, keep_logs=False):
        # Before any tear-down step: one may unmount what the folder was.
        key = folder_key(self.files_dir) if os.path.isdir(self.files_dir) else None
        for app in self.apps:
            app.kill()
        for p in reversed(self.children):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.children):
            try:
                p.wait(timeout=3)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait(timeout=3)
        kill_marked(self.marker)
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
        # A killed copy leaves its lock and socket in the user's lock folder,
        # named after a folder that goes now.
        if key is not None:
            for suffix in (".lock", ".socket"):
                try:
                    os.remove(os.path.join(lock_folder(), key + suffix))
                except OSError:
                    pass
        shutil.rmtree(self.root, ignore_errors=True)


def lock_folder():
    """Where a running copy keeps its lock and socket, whatever the
    environment: the user's runtime folder when it is the user's alone, else
    /tmp/Bellnote-<uid>."""
    uid = os.geteuid()
    runtime = f"/run/user/{uid}"
    try:
        st = os.lstat(runtime)
        if (stat.S_ISDIR(st.st_mode) and st.st_uid == uid and st.st_mode & 0o077 == 0
                and os.access(runtime, os.W_OK | os.X_OK)):
            return runtime
    except OSError:
        pass
    return f"/tmp/Bellnote-{uid}"


def folder_key(folder):
    """The name a folder's running copy goes by: from the folder's device and
    inode, so every path to the folder gives the same."""
    st = os.stat(folder)
    return "Bellnote-" + hashlib.sha256(f"{st.st_dev}:{st.st_ino}".encode()).hexdigest()[:32]


def lock_file(folder):
    return os.path.join(lock_folder(), folder_key(folder) + ".lock")


def processes_marked(marker):
    pids = []
    needle = f"{MARKER}={marker}".encode()
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    pids.append(int(name))
        except OSError:
            pass
    return pids


def kill_marked(marker):
    for _ in range(20):
        pids = [p for p in processes_marked(marker) if not is_zombie(p)]
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.05)


def is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True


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

    def __init__(self, session, battery=None, proc=None):
        """Starts Bellnote, or takes one that start_apps has just started."""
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
        env = session.app_env()
        if battery is None:
            args = [session.exe]
        else:
            dev = os.path.join(session.root, "battery.umockdev")
            with open(dev, "w") as f:
                f.write(UMOCKDEV_BATTERY.format(percent=battery))
            self._umockdev_dir_file = os.path.join(session.root, "umockdev-dir")
            if os.path.exists(self._umockdev_dir_file):
                os.remove(self._umockdev_dir_file)
            args = ["umockdev-run", "-d", dev, "--", "/bin/sh", "-c",
                    'printf %s "$UMOCKDEV_DIR" > "$0.tmp" && mv "$0.tmp" "$0" && exec "$1"',
                    self._umockdev_dir_file, session.exe]
        self.proc = session._spawn(args, "bellnote.log", env=env)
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

    def find_tray_icon(self):
        for wid in self.s.tray_children():
            if self.s.window_pid(wid) == self.pid:
                return wid
        return None

    def wait_tray_icon(self, timeout=15):
        self.tray_icon = wait_for(self.find_tray_icon, timeout, "Bellnote's icon in the tray")
        return self.tray_icon

    def tray_icon_centre(self):
        x, y, w, h, _ = self.s.geometry(self.tray_icon or self.wait_tray_icon())
        return x + w // 2, y + h // 2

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


class Recorder:
    """Records the null sink's monitor: what a person would hear."""

    RATE = 8000

    def __init__(self, session):
        self.s = session
        # In the logs, so a failed run keeps what was heard (s16le, mono, 8 kHz).
        self.path = os.path.join(session.logs, f"sound-{time.monotonic_ns()}.raw")
        self.out = open(self.path, "wb")
        self.proc = session._spawn(["parec", "-d", "e2e.monitor", "--raw", "--format=s16le",
                                    f"--rate={self.RATE}", "--channels=1",
                                    "--latency-msec=20"], "parec.log", stdout=self.out)
        self.started = time.time()

    def strikes(self, since, each_second=True):
        """Records until 2.6 s after `since` (a time.time()) and stops; fails
        unless the alarm was heard and, with each_second, struck again about
        a second later. The strike times, s into the recording."""
        wait_for(lambda: time.time() - since > 2.6, 5, "the recording")
        onsets = Recorder.onsets(self.stop())
        check(onsets, "no alarm sound was heard (the null sink's monitor stayed silent)")
        gaps = [b - a for a, b in zip(onsets, onsets[1:])]
        check(not each_second or any(0.8 <= g <= 1.2 for g in gaps),
              f"the alarm was not struck again a second later: strikes at {onsets} s")
        return onsets

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)
        self.out.close()
        samples = array.array("h")
        with open(self.path, "rb") as f:
            data = f.read()
        samples.frombytes(data[: len(data) // 2 * 2])
        return samples

    @classmethod
    def loudness(cls, samples, window=0.05):
        """RMS per window of `window` seconds."""
        n = int(cls.RATE * window)
        out = []
        for i in range(0, len(samples) - n + 1, n):
            chunk = samples[i:i + n]
            out.append(math.sqrt(sum(v * v for v in chunk) / n))
        return out

    @classmethod
    def onsets(cls, samples, window=0.025, threshold=1000, rise=3.0, gap=0.3):
        """Times (s from the start of the recording) at which a sound is struck:
        the level jumps to loud from a level several times lower, whether that
        was silence or the decayed tail of the sound before."""
        levels = cls.loudness(samples, window)
        times = []
        for i, level in enumerate(levels):
            before = min(levels[max(0, i - 2):i], default=0.0)
            if level >= threshold and level >= rise * max(before, 1.0):
                t = i * window
                if not times or t - times[-1] >= gap:
                    times.append(t)
        return times


# ---------------------------------------------------------------- test running

def main(scenario, name, prepare=None, installed=False, session_class=Session):
    """Runs scenario(session) in a fresh session; keeps a screenshot and the
    logs of a failed run beside the test log. prepare(session), when given,
    runs before the session copies the program into its folder; it or the
    scenario may raise Skipped. session_class(name, exe, artifacts) makes a
    session of another kind (a Session subclass)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="the Bellnote executable")
    parser.add_argument("--artifacts", default=os.getcwd(),
                        help="where a failed run leaves its screenshot and logs")
    args = parser.parse_args()
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    os.makedirs(args.artifacts, exist_ok=True)
    extra = {"installed": True} if installed else {}
    session = session_class(name, os.path.abspath(args.exe), args.artifacts, **extra)
    failed = True
    skipped = None
    started = time.monotonic()
    try:
        if prepare is not None:
            prepare(session)
        session.start()
        scenario(session)
        failed = False
    except Skipped as e:
        failed = False
        skipped = str(e)
    except BaseException as e:
        print(f"FAIL {name}: {e}", file=sys.stderr)
        traceback.print_exc()
        if session.display:
            shot = os.path.join(args.artifacts, f"e2e-{name}-failure.png")
            try:
                session.screenshot(shot)
                print(f"screenshot of the failure: {shot}", file=sys.stderr)
            except Exception as shot_error:
                print(f"no screenshot: {shot_error}", file=sys.stderr)
    finally:
        session.close(keep_logs=failed)
    if skipped is not None:
        if os.environ.get(MUST_RUN):
            print(f"FAIL {name}: it did not run, and {MUST_RUN} is set: {skipped}",
                  file=sys.stderr)
            sys.exit(1)
        banner = "*" * 72
        print(f"{banner}\nSKIPPED {name}: THIS TEST DID NOT RUN: {skipped}\n{banner}",
              file=sys.stderr)
        sys.exit(SKIP_CODE)
    if failed:
        print(f"logs of the failed run: {os.path.join(args.artifacts, f'e2e-{name}-logs')}",
              file=sys.stderr)
        sys.exit(1)
    print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
