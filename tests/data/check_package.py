"""The Debian package as built: cpack -G DEB makes bellnote_<version>_amd64.deb
with the files an installed copy needs and its library dependencies from
dpkg-shlibdeps; the launcher and the metainfo it ships pass
desktop-file-validate and appstreamcli validate; lintian reports no error."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

APP_ID = "org.example.Bellnote"
FILES = [
    "usr/bin/Bellnote",
    "usr/lib/bellnote/sound/bellnote-sound.so",
    "usr/share/bellnote/MTP.wav",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    *[f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (16, 22, 24, 32, 48, 64, 128, 256)],
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    "usr/share/man/man1/Bellnote.1.gz",
    "usr/share/doc/bellnote/copyright",
    "usr/share/doc/bellnote/changelog.gz",
]
# dpkg-shlibdeps finds these through the program's libraries and its sound
# module's (libsndfile, libpulse).
DEPENDS = ["libqt6widgets6", "libqt6gui6", "libqt6core6", "libsndfile1", "libpulse0", "libc6",
           "qt6-qpa-plugins"]

failures = []


def check(cond, message):
    if not cond:
        failures.append(message)
        print("FAIL " + message, file=sys.stderr)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    for tool in ("cpack", "dpkg-deb", "desktop-file-validate", "appstreamcli", "lintian"):
        check(shutil.which(tool), f"{tool} is missing: run scripts/setup.sh --tests")
    if failures:
        return 1

    out = tempfile.mkdtemp(prefix="bellnote-deb-")
    try:
        p = run(["cpack", "-G", "DEB", "-B", out], cwd=args.build)
        check(p.returncode == 0, f"cpack failed: {p.stdout[-2000:]} {p.stderr[-2000:]}")
        deb = os.path.join(out, f"bellnote_{args.version}_amd64.deb")
        check(os.path.isfile(deb), f"no {os.path.basename(deb)}: {glob.glob(out + '/*.deb')}")
        if failures:
            return 1

        control = run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends"]).stdout
        print(control)
        depends = re.search(r"^Depends: (.*)$", control, re.M)
        names = {d.strip().split(" ")[0] for d in depends.group(1).split(",")} if depends else set()
        for name in DEPENDS:
            check(name in names, f"the package does not depend on {name}: {control!r}")

        root = os.path.join(out, "root")
        check(run(["dpkg-deb", "-x", deb, root]).returncode == 0, "dpkg-deb -x failed")
        for f in FILES:
            check(os.path.isfile(os.path.join(root, f)), f"the package lacks /{f}")
        exe = os.path.join(root, "usr/bin/Bellnote")
        check(os.access(exe, os.X_OK), "/usr/bin/Bellnote is not executable")
        for n in (16, 22, 24, 32, 48, 64, 128, 256):
            path = os.path.join(root, f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png")
            if os.path.isfile(path):
                check(png_size(path) == (n, n), f"the {n}x{n} icon is {png_size(path)}")

        desktop = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
        p = run(["desktop-file-validate", desktop])
        check(p.returncode == 0 and not (p.stdout + p.stderr).strip(),
              f"desktop-file-validate: {p.stdout}{p.stderr}")
        with open(desktop) as f:
            entry = f.read()
        for line in ("Exec=Bellnote", f"Icon={APP_ID}", "Categories=Utility;Clock;"):
            check(f"\n{line}\n" in entry, f"the launcher lacks {line}: {entry!r}")

        metainfo = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        p = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
        print(p.stdout.strip())
        check(p.returncode == 0, f"appstreamcli validate: {p.stdout}{p.stderr}")

        p = run(["lintian", "--info", "--display-info", deb])
        report = [l for l in (p.stdout + p.stderr).splitlines()
                  if re.match(r"^[EWIPX]: ", l)]
        print("lintian:\n" + "\n".join(report or ["(nothing)"]))
        errors = [l for l in report if l.startswith("E: ")]
        check(not errors, "lintian reports errors: " + "; ".join(errors))
        check(p.returncode in (0, 1) and "E: " not in p.stderr,
              f"lintian did not run: {p.returncode} {p.stderr[-500:]}")
    finally:
        shutil.rmtree(out, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
