"""The Windows packages: cpack makes the portable zip and the NSIS installer;
the zip holds the program with everything it loads; under Wine the installer
installs silently under Program Files with a Start-menu shortcut, and its
uninstaller takes the program, the shortcut and the Run value away but keeps
the user's schedules (beside the program and in %LOCALAPPDATA%\\Bellnote).
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP_CODE = 77
MUST_RUN = "BELLNOTE_TESTS_MUST_RUN"
ZIP_FILES = {"Bellnote.exe", "MTP.wav", "LICENSE.txt", "qt.conf", "Qt6Core.dll", "Qt6Gui.dll",
             "Qt6Widgets.dll", "Qt6Network.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll",
             "libwinpthread-1.dll", "libical.dll", "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll",
             "translations/qtbase_de.qm", "translations/qtbase_fr.qm"}
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(args, env=None, cwd=None, timeout=300):
    result = subprocess.run(args, env=env, cwd=cwd, capture_output=True, text=True,
                            timeout=timeout)
    check(result.returncode == 0, f"{args} ended with {result.returncode}: "
                                  f"{result.stdout[-2000:]}{result.stderr[-2000:]}")
    return result


def run_test(build, version, tmp):
    run(["cpack", "-G", "ZIP;NSIS"], cwd=build)
    name = f"Bellnote-{version}-win64"
    archive = os.path.join(build, name + ".zip")
    installer = os.path.join(build, name + ".exe")
    with zipfile.ZipFile(archive) as z:
        names = {n[len(name) + 1:] for n in z.namelist() if not n.endswith("/")}
    check(names == ZIP_FILES, f"the zip holds {sorted(names ^ ZIP_FILES)} beyond or short of "
                              "what the program needs")
    for path in (archive, installer):
        print(f"{os.path.basename(path)}: {os.path.getsize(path)} bytes")

    env = {k: v for k, v in os.environ.items() if not k.startswith(("WINE", "DISPLAY"))}
    env.update(WINEPREFIX=os.path.join(tmp, "prefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=")
    drive_c = os.path.join(tmp, "prefix", "drive_c")
    try:
        run(["wine", "wineboot", "--init"], env=env)
        run(["wine", installer, "/S"], env=env)
        run(["wineserver", "-w"], env=env)
        folder = os.path.join(drive_c, "Program Files", "Bellnote")
        for file in ("Bellnote.exe", "MTP.wav", "Qt6Core.dll", "platforms/qwindows.dll",
                     "Uninstall.exe"):
            check(os.path.isfile(os.path.join(folder, file)), f"not installed: {file}")
        shortcuts = glob.glob(os.path.join(drive_c, "ProgramData", "Microsoft", "Windows",
                                           "Start Menu", "Programs", "Bellnote", "Bellnote.lnk"))
        check(shortcuts, "no Start-menu shortcut")
        with open(shortcuts[0], "rb") as f:
            link = f.read()
        check(b"Bellnote.exe" in link or "Bellnote.exe".encode("utf-16-le") in link,
              "the shortcut does not name Bellnote.exe")

        # What the user made: a schedule beside the program (where the folder
        # can be written) and in the user's own folder; start at logon.
        with open(os.path.join(folder, "Bellnote.rsf"), "wb") as f:
            f.write(b"beside\r\n")
        user = os.path.join(drive_c, "users", os.environ.get("USER", "root"), "AppData", "Local",
                            "Bellnote")
        os.makedirs(user, exist_ok=True)
        with open(os.path.join(user, "Bellnote.rsf"), "wb") as f:
            f.write(b"the user's\r\n")
        run(["wine", "reg", "add", RUN_KEY, "/v", "Bellnote", "/d",
             r"C:\Program Files\Bellnote\Bellnote.exe", "/f"], env=env)

        run(["wine", r"C:\Program Files\Bellnote\Uninstall.exe", "/S",
             r"_?=C:\Program Files\Bellnote"], env=env)
        run(["wineserver", "-w"], env=env)
        left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        check(left == ["Bellnote.rsf"], f"the uninstaller left {left}")
        with open(os.path.join(folder, "Bellnote.rsf"), "rb") as f:
            check(f.read() == b"beside\r\n", "the schedule beside the program changed")
        with open(os.path.join(user, "Bellnote.rsf"), "rb") as f:
            check(f.read() == b"the user's\r\n", "the user's schedule changed")
        check(not os.path.exists(shortcuts[0]), "the Start-menu shortcut stayed")
        query = subprocess.run(["wine", "reg", "query", RUN_KEY, "/v", "Bellnote"], env=env,
                               capture_output=True, text=True)
        check(query.returncode != 0, f"the Run value stayed: {query.stdout}")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    missing = [t for t in ("cpack", "makensis", "wine", "wineserver") if shutil.which(t) is None]
    if missing:
        print("missing: " + ", ".join(missing))
        return 1 if os.environ.get(MUST_RUN) else SKIP_CODE
    tmp = tempfile.mkdtemp(prefix="bellnote-packages-")
    try:
        run_test(args.build, args.version, tmp)
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
