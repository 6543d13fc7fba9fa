"""The command line: --help and --version print and end with 0 without any
display; --quit with no copy running says so and ends with 1; an unknown option or an argument,
or scripting options that do not go together, print the error and the usage on
standard error and end with 2. With no argument, or with Qt's own options,
the program goes on to start its windows (here, with no display to open, Qt
says so)."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

VERSION = "Bellnote 1.0.30\n"


def cases(exe):
    """(args, exit code, standard output, standard error (None: must be
    empty)). The usage names the program as it was called, and --quit names
    the program's own folder: both exactly, whatever the path holds (blanks,
    say)."""
    usage = re.compile(r"^Usage: " + re.escape(exe) + r" \[options\]\n", re.M)
    folder = os.path.dirname(os.path.realpath(exe))
    return [
        (["--help"], 0, re.compile(usage.pattern + r"(?s:.*)^  --quit +End the Bellnote"
                                   r"(?s:.*)^  --add <WHEN> +Add an entry"
                                   r"(?s:.*)fortnight \(fifteen days", re.M), None),
        (["-h"], 0, usage, None),
        (["--version"], 0, re.compile("^" + re.escape(VERSION) + r"\Z"), None),
        (["-v"], 0, re.compile("^" + re.escape(VERSION) + r"\Z"), None),
        (["--bogus"], 2, None,
         re.compile(r"^Bellnote: Unknown option 'bogus'\.\n\n" + usage.pattern[1:], re.M)),
        (["-x"], 2, None, re.compile(r"Unknown option 'x'\.\n\nUsage: ")),
        (["notes.txt"], 2, None, re.compile(r"Unexpected argument 'notes\.txt'\.\n\nUsage: ")),
        (["--help", "--bogus"], 2, None, re.compile(r"Unknown option 'bogus'")),
        (["-style"], 2, None, re.compile(r"Missing value after '-style'\.\n\nUsage: ")),
        (["--quit"], 1, None,
         re.compile(r"^Bellnote: no copy of Bellnote is running on the folder "
                    + re.escape(folder) + r"\.\n\Z")),
        (["--quit", "notes.txt"], 2, None, re.compile(r"Unexpected argument 'notes\.txt'")),
        # The scripting commands' mistakes, before any file is touched.
        (["--add", "+5s"], 2, None,
         re.compile(r"^Bellnote: --add needs the entry's TEXT after WHEN\.\n\nUsage: ")),
        (["--add", "soon", "Tea"], 2, None, re.compile(r"^Bellnote: WHEN must be ")),
        (["--add", "+5s", "--every", "fortnite", "Tea"], 2, None,
         re.compile(r"--every takes day, week, fortnight, month or year, not 'fortnite'")),
        (["--list", "--quit"], 2, None, re.compile(r"^Bellnote: --quit goes alone\.\n")),
        (["--list", "--remove", "1"], 2, None,
         re.compile(r"--list and --remove cannot be used together")),
        (["--json"], 2, None,
         re.compile(r"--every, --run, --json and --text go with --add, --list or --remove")),
        (["--list", "notes.txt"], 2, None, re.compile(r"Unexpected argument 'notes\.txt'")),
        (["--remove", "0"], 2, None,
         re.compile(r"--remove takes an entry number from --list, not '0'")),
    ]


# Arguments that start the program: none, and Qt's own options, which a
# session manager (-session) or a user (-style) may give.
STARTS = [[], ["-session", "10a1b2c3d4"], ["-style", "Fusion"], ["-style=Fusion"]]


def run(exe, args, runtime):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    # A runtime folder of its own: no running copy of the user's is asked to quit.
    env["XDG_RUNTIME_DIR"] = runtime
    return subprocess.run([exe, *args], env=env, capture_output=True, text=True, timeout=20)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--artifacts")
    exe = parser.parse_args().exe
    runtime = tempfile.mkdtemp(prefix="bellnote-e2e-command-line-")
    try:
        return check_all(exe, runtime)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def check_all(exe, runtime):
    failures = []
    for args, code, out, err in cases(exe):
        p = run(exe, args, runtime)
        what = f"Bellnote {' '.join(args)}"
        if p.returncode != code:
            failures.append(f"{what} ended with {p.returncode}, not {code}: {p.stderr!r}")
        for name, text, want in (("output", p.stdout, out), ("error output", p.stderr, err)):
            if want is None and text:
                failures.append(f"{what} wrote to its {name}: {text!r}")
            elif want is not None and not want.search(text):
                failures.append(f"{what}: its {name} {text!r} does not match {want.pattern!r}")
        print(f"{what}: {p.returncode}")

    # The program itself starts, and without a display Qt stops it.
    for args in STARTS:
        p = run(exe, args, runtime)
        what = f"Bellnote {' '.join(args)}".rstrip()
        if p.returncode in (0, 2) or "Usage:" in p.stdout + p.stderr \
                or "could not connect to display" not in p.stderr:
            failures.append(f"{what} did not go on to open its display: "
                            f"{p.returncode} {p.stderr!r}")
        print(f"{what}: {p.returncode} ({p.stderr.strip().splitlines()[0] if p.stderr else ''})")

    for f in failures:
        print("FAIL " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
