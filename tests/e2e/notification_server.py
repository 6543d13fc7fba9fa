"""A desktop notification server of the tests' own on the session bus: it
takes the name org.freedesktop.Notifications, answers as a real one would,
and writes each call it receives as one JSON line to the file given. The
methods' and signals' D-Bus signatures come from the interface file that
Bellnote's own proxy is generated from, so both sides keep one contract.

usage: notification_server.py LOG CAPABILITY...
"""

import json
import os
import sys
import xml.etree.ElementTree as ET

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                              "src", "platform", "linux", "org.freedesktop.Notifications.xml")


def read_interface(path):
    """The interface's methods, each as (in signature, out signature), and its
    signals, each with its signature."""
    interface = ET.parse(path).getroot().find(f"interface[@name='{NAME}']")
    if interface is None:
        raise SystemExit(f"{path} has no interface {NAME}")

    def signature(args):
        return "".join(a.get("type") for a in args)

    methods = {}
    for m in interface.findall("method"):
        args = m.findall("arg")
        # An argument without a direction is an input.
        methods[m.get("name")] = (
            signature(a for a in args if a.get("direction", "in") == "in"),
            signature(a for a in args if a.get("direction") == "out"))
    signals = {s.get("name"): signature(s.findall("arg")) for s in interface.findall("signal")}
    return methods, signals


METHODS, SIGNALS = read_interface(INTERFACE_FILE)


def method(name):
    in_signature, out_signature = METHODS[name]
    return dbus.service.method(NAME, in_signature=in_signature, out_signature=out_signature)


def signal(name):
    return dbus.service.signal(NAME, signature=SIGNALS[name])


class Server(dbus.service.Object):
    def __init__(self, bus, log, capabilities):
        super().__init__(bus, PATH)
        self.log = log
        self.capabilities = capabilities
        self.next_id = 41

    def record(self, call):
        self.log.write(json.dumps(call) + "\n")
        self.log.flush()

    @method("GetCapabilities")
    def GetCapabilities(self):
        self.record({"method": "GetCapabilities"})
        return self.capabilities

    @method("Notify")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints,
               expire_timeout):
        # The D-Bus type with each value (urgency must be a byte: "Byte").
        hint_list = {str(k): [type(v).__name__, int(v) if isinstance(v, int) else str(v)]
                     for k, v in hints.items()}
        self.record({"method": "Notify", "app_name": str(app_name),
                     "replaces_id": int(replaces_id), "app_icon": str(app_icon),
                     "summary": str(summary), "body": str(body),
                     "actions": [str(a) for a in actions], "hints": hint_list,
                     "expire_timeout": int(expire_timeout)})
        if replaces_id:
            return replaces_id
        self.next_id += 1
        return self.next_id

    @method("CloseNotification")
    def CloseNotification(self, notification_id):
        self.record({"method": "CloseNotification", "id": int(notification_id)})
        self.NotificationClosed(notification_id, 3)

    @method("GetServerInformation")
    def GetServerInformation(self):
        return ("e2e", "Bellnote tests", "1.0", "1.2")

    @signal("NotificationClosed")
    def NotificationClosed(self, notification_id, reason):
        pass


def main():
    missing = sorted(set(METHODS) - set(dir(Server)))
    if missing:
        raise SystemExit(f"the server lacks the interface's methods {missing}")
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    log = open(sys.argv[1], "a")
    server = Server(bus, log, sys.argv[2:])
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    server.record({"method": "ready"})
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
