"""The session's private D-Bus with the accessibility bus on it, which every
desktop has: the program's windows are read through AT-SPI."""

import os
import subprocess

from .checks import check, missing_tools, wait_for

ATSPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TOOLS = {"dbus-daemon": "dbus", "dbus-send": "dbus"}


def missing():
    out = missing_tools(TOOLS)
    if not os.access(ATSPI_LAUNCHER, os.X_OK):
        out.append(f"{ATSPI_LAUNCHER} (Debian package at-spi2-core)")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
        import pyatspi  # noqa: F401
    except (ImportError, ValueError) as e:
        out.append(f"AT-SPI for Python ({e}; Debian packages python3-pyatspi "
                   "gir1.2-atspi-2.0; run the tests with /usr/bin/python3)")
    return out


def start(session):
    """Starts dbus-daemon and the accessibility bus in the session's
    environment, and points this process at them."""
    p = session.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                      "dbus.log", stdout=subprocess.PIPE)
    address = p.stdout.readline().decode().strip()
    check(address, "dbus-daemon did not report its address")
    session.env["DBUS_SESSION_BUS_ADDRESS"] = address
    session.spawn([ATSPI_LAUNCHER, "--launch-immediately"], "atspi.log")
    os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                   "XDG_RUNTIME_DIR") if k in session.env})

    def a11y_bus():
        out = subprocess.run(["dbus-send", "--session", "--print-reply",
                              "--dest=org.a11y.Bus", "/org/a11y/bus",
                              "org.a11y.Bus.GetAddress"],
                             env=session.env, capture_output=True, text=True)
        return out.returncode == 0 and "unix:" in out.stdout
    wait_for(a11y_bus, 10, "the accessibility bus")


def connect():
    """This process's connection to the session's bus (python3-dbus)."""
    import dbus
    return dbus.SessionBus()


def has_owner(bus, name):
    return bool(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
                .NameHasOwner(name, dbus_interface="org.freedesktop.DBus"))


def connection_pid(bus, name):
    obj = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    return int(obj.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus"))
