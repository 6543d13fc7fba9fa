"""A desktop notification server of the tests' own on the session bus: it
takes the name org.freedesktop.Notifications, answers as a real one would,
and writes each call it receives as one JSON line to the file given.

usage: notification_server.py LOG CAPABILITY...
"""

import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, log, capabilities):
        super().__init__(bus, PATH)
        self.log = log
        self.capabilities = capabilities
        self.next_id = 41

    def record(self, call):
        self.log.write(json.dumps(call) + "\n")
        self.log.flush()

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        self.record({"method": "GetCapabilities"})
        return self.capabilities

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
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

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        self.record({"method": "CloseNotification", "id": int(notification_id)})
        self.NotificationClosed(notification_id, 3)

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("e2e", "Bellnote tests", "1.0", "1.2")

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, notification_id, reason):
        pass


def main():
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
