"""The Windows program under Wine on a private Xvfb display with an XEmbed
tray (trayer), where Wine docks the program's tray icon.

A fresh Wine prefix whose drive C: has a volume serial number of the test's
choosing (Wine reads it from C:\\.windows-serial), settings under HKLM as an
earlier copy left them, and a schedule file scrambled with the key from that
serial. Then: the tray icon with its tip and its five menu items, the alert
of the entry on time, Ok saving the entry's next due time in a file that
decodes with the same key, and "Bellnote --quit" ending the program.

Screenshots of the tray's tip and menu and of the alert stay in the artifacts
folder. Text on screen is read back with tesseract.
"""

import argparse
import datetime as dt
import difflib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP_CODE = 77
MUST_RUN = "BELLNOTE_TESTS_MUST_RUN"
TOOLS = {"Xvfb": "xvfb", "trayer": "trayer", "xdotool": "xdotool", "xwininfo": "x11-utils",
         "import": "imagemagick", "convert": "imagemagick", "tesseract": "tesseract-ocr",
         "wine": "wine", "wineserver": "wine"}
MENU = ["About Bellnote", "Add New Bellnote", "Display Status", "Settings", "Close Bellnote"]
SETTINGS = {"STARTUP": "0", "SOUND": "1", "BAT_ALRM": "0", "BAT_ALRM_VAL": "10"}
TEXT = "Wine alert: Tee kochen"


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=30.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def similar(a, b):
    return difflib.SequenceMatcher(None, a.lower(), b.lower()).ratio()


def key_for(serial):
    """The key: the serial's decimal text, signed, without its first character."""
    signed = serial - (1 << 32) if serial >= 1 << 31 else serial
    return [int(c) for c in str(signed)[1:]]


def encode(plain: bytes, key):
    return bytes(b + key[j % len(key)] for j, b in enumerate(plain))


def decode(stored: bytes, key):
    out = bytes(b - key[j % len(key)] for j, b in enumerate(stored))
    check(all(b >= 0 for b in out), f"line does not decode: {stored!r}")
    return out


def entry_line(due, recurrence, text):
    field1 = f"{due.month}/{due.day}/{due.year % 100:02d} {due:%H:%M:%S}"
    return "\x01".join([field1, str(recurrence), text, "0"]).encode("cp1252")


class Session:
    def __init__(self, exe_dir, artifacts):
        self.exe_dir = exe_dir
        self.artifacts = artifacts
        self.tmp = tempfile.mkdtemp(prefix="bellnote-wine-")
        self.prefix = os.path.join(self.tmp, "prefix")
        self.app = os.path.join(self.tmp, "app")
        self.procs = []
        self.env = dict(os.environ)
        for name in list(self.env):
            if name.startswith(("WINE", "QT_", "DISPLAY", "WAYLAND")):
                del self.env[name]
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", LANG="C.UTF-8",
                        LC_ALL="C.UTF-8",
                        WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=")

    def start_display(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            check(chunk, "Xvfb did not start")
            number += chunk
        os.close(read)
        self.procs.append(xvfb)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.procs.append(subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
             "--width", "200", "--height", "32", "--transparent", "false", "--tint", "0xdddddd"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for("the tray", lambda: self.panel() is not None, 10)

    def run(self, *args, timeout=120, check_rc=True):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if check_rc:
            check(result.returncode == 0, f"{args} ended with {result.returncode}: "
                                          f"{result.stdout}{result.stderr}")
        return result

    def make_prefix(self, serial):
        os.makedirs(os.path.join(self.prefix, "drive_c"))
        with open(os.path.join(self.prefix, "drive_c", ".windows-serial"), "w") as f:
            f.write(f"{serial:08x}\n")
        self.run("wine", "wineboot", "--init", timeout=180)
        for name, value in SETTINGS.items():
            self.run("wine", "reg", "add", r"HKLM\Software\BELLNOTE", "/v", name, "/d", value, "/f")

    def install_program(self):
        os.makedirs(self.app)
        for name in os.listdir(self.exe_dir):
            source = os.path.join(self.exe_dir, name)
            if name.lower().endswith(".dll") or name in ("Bellnote.exe", "MTP.wav", "qt.conf"):
                shutil.copy(source, self.app)
            elif name in ("platforms", "styles", "translations"):
                shutil.copytree(source, os.path.join(self.app, name))

    # -- X windows
    def panel(self):
        out = self.run("xwininfo", "-root", "-tree", check_rc=False).stdout
        for line in out.splitlines():
            if '"panel": ("panel" "trayer")' in line:
                return line.split()[0]
        return None

    def tray_icon(self):
        """The root position of the middle of a client docked in the tray, or None."""
        out = self.run("xwininfo", "-id", self.panel(), "-tree", check_rc=False).stdout
        for line in out.splitlines():
            if "trayer" in line:
                continue
            m = re.match(r"\s*0x[0-9a-f]+ .*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)",
                         line)
            if m:
                w, h, x, y = (int(v) for v in m.groups())
                if w > 1 and h > 1:
                    return x + w // 2, y + h // 2
        return None

    def program_windows(self, classname="bellnote.exe"):
        """Visible top-level windows of the program (or of Wine's tray, whose
        class is explorer.exe): (id, x, y, w, h)."""
        ids = self.run("xdotool", "search", "--onlyvisible", "--classname", classname,
                       check_rc=False).stdout.split()
        windows = []
        for wid in ids:
            info = self.run("xwininfo", "-id", wid, check_rc=False).stdout
            values = {}
            for line in info.splitlines():
                line = line.strip()
                for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                    if line.startswith(key + ":"):
                        values[key] = int(line.split(":")[1])
            if len(values) == 4 and values["Width"] > 20 and values["Height"] > 10:
                windows.append((wid, values["Absolute upper-left X"],
                                values["Absolute upper-left Y"], values["Width"], values["Height"]))
        return windows

    def screenshot(self, name, crop=None):
        path = os.path.join(self.artifacts, name)
        self.run("import", "-window", "root", path)
        if crop:
            x, y, w, h = crop
            self.run("convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)
        return path

    def read_text(self, path, single_line=False):
        big = path + ".ocr.png"
        self.run("convert", path, "-scale", "300%", "-colorspace", "Gray", big)
        args = ["tesseract", big, "-"] + (["--psm", "7"] if single_line else [])
        text = self.run(*args, check_rc=False).stdout
        os.remove(big)
        return [line.strip() for line in text.splitlines() if line.strip()]

    def program_running(self):
        # The copy in this session's folder, not one of another test.
        out = subprocess.run(["pgrep", "-f", os.path.join(self.app, "Bellnote.exe")],
                             capture_output=True, text=True)
        return any(pid.strip() for pid in out.stdout.splitlines())

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        for proc in reversed(self.procs):
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


def run_test(s):
    s.start_display()
    serial = random.randrange(1 << 31, 1 << 32)  # the high bit set: a negative number
    key = key_for(serial)
    s.make_prefix(serial)
    s.install_program()
    due = dt.datetime.now().replace(microsecond=0) + dt.timedelta(seconds=25)
    schedule = os.path.join(s.app, "Bellnote.rsf")
    with open(schedule, "wb") as f:
        f.write(encode(entry_line(due, 1, TEXT), key) + b"\r\n")

    program = subprocess.Popen(["wine", os.path.join(s.app, "Bellnote.exe")], env=s.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(program)
    icon = wait_for("the tray icon", s.tray_icon, 60)

    # The settings the earlier copy left under HKLM are the user's now, so
    # there was no first-start dialog.
    values = s.run("wine", "reg", "query", r"HKCU\Software\BELLNOTE").stdout
    for name, value in SETTINGS.items():
        check(any(line.split()[:1] == [name] and line.split()[-1] == value
                  for line in values.splitlines()), f"HKCU lacks {name}={value}: {values}")
    check(not [w for w in s.program_windows() if w[3] > 200],
          f"a window is up at start: {s.program_windows()}")

    # The tip is a window of Wine's tray beside the icon.
    s.run("xdotool", "mousemove", str(icon[0]), str(icon[1]))
    tip_window = wait_for("the icon's tip",
                          lambda: [w for w in s.program_windows("explorer.exe") if w[4] < 60], 10)[0]
    time.sleep(0.5)
    tip_lines = s.read_text(s.screenshot("wine-tray-tip.png", tip_window[1:]), single_line=True)
    check(any(similar(line, "Bellnote is ON") > 0.85 for line in tip_lines),
          f"the tip reads {tip_lines}")
    s.screenshot("wine-tray-tip-screen.png", (tip_window[1] - 40, tip_window[2] - 20,
                                              1024 - tip_window[1] + 40, 768 - tip_window[2] + 20))
    s.run("xdotool", "mousemove", "10", "10")
    time.sleep(0.5)

    s.run("xdotool", "mousemove", str(icon[0]), str(icon[1]), "click", "3")
    menu = wait_for("the tray menu", lambda: [w for w in s.program_windows() if w[4] > 60], 10)[0]
    time.sleep(0.5)
    s.screenshot("wine-tray-menu-screen.png", (menu[1] - 40, menu[2] - 40, menu[3] + 80,
                                               menu[4] + 80))
    items = s.read_text(s.screenshot("wine-tray-menu.png", menu[1:]))
    check(len(items) == len(MENU) and all(similar(a, b) > 0.8 for a, b in zip(items, MENU)),
          f"the tray menu reads {items}")
    s.run("xdotool", "key", "Escape")
    wait_for("the menu to close", lambda: not s.program_windows(), 10)

    alert = wait_for("the alert", lambda: [w for w in s.program_windows() if w[3] > 250],
                     (due - dt.datetime.now()).total_seconds() + 15, 0.05)[0]
    shown_at = dt.datetime.now()
    late = (shown_at - due).total_seconds()
    check(-0.05 <= late <= 1.5, f"the alert came {late:+.2f} s after its due second")
    time.sleep(0.5)
    shot = s.screenshot("wine-alert.png", alert[1:])
    shown = " ".join(s.read_text(shot))
    check(similar(TEXT, shown[shown.find("Wine"):][:len(TEXT)]) > 0.8,
          f"the alert reads {shown!r}")
    s.screenshot("wine-alert-screen.png")

    # Ok: the daily entry is due again a day later, saved with the same key.
    s.run("xdotool", "mousemove", "--window", alert[0], str(alert[3] - 68), str(alert[4] - 18),
          "click", "1")

    def saved():
        with open(schedule, "rb") as f:
            lines = [line for line in f.read().split(b"\r\n") if line]
        return lines if lines and decode(lines[0], key) != entry_line(due, 1, TEXT) else None
    lines = wait_for("the schedule to be saved", saved, 10)
    check(len(lines) == 1, f"the schedule has {len(lines)} lines")
    check(decode(lines[0], key) == entry_line(due + dt.timedelta(days=1), 1, TEXT),
          f"the saved line decodes to {decode(lines[0], key)!r}")

    result = s.run("wine", os.path.join(s.app, "Bellnote.exe"), "--quit", timeout=60)
    check(result.returncode == 0, f"--quit ended with {result.returncode}")
    program.wait(20)
    wait_for("the program to end", lambda: not s.program_running(), 10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe-dir", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    missing = [f"{tool} (Debian package {pkg})" for tool, pkg in TOOLS.items()
               if shutil.which(tool) is None]
    if missing:
        print("missing: " + ", ".join(missing))
        return 1 if os.environ.get(MUST_RUN) else SKIP_CODE
    os.makedirs(args.artifacts, exist_ok=True)
    s = Session(args.exe_dir, args.artifacts)
    try:
        run_test(s)
    except Failure as e:
        print(f"FAILED: {e}")
        try:
            s.screenshot("wine-failure.png")
        except Exception:
            pass
        return 1
    finally:
        s.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
