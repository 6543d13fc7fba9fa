"""The schedule file as the program writes it: one scrambled line per entry,
each ended by CR LF."""

import datetime as dt
import os

from .checks import Failure, check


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
