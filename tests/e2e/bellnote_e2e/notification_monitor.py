"""Watches the session bus for the desktop notifications that go to a real
notification server (a desktop's own, which the tests cannot replace): each
Notify and CloseNotification call, the id each Notify got back, and each
NotificationClosed signal, as one JSON line in the file given, in the form
notification_server.py writes, so NotificationLog reads either.

usage: notification_monitor.py LOG
"""

import json
import os
import sys
import threading

from gi.repository import Gio, GLib

INTERFACE = "org.freedesktop.Notifications"
NOTIFY_ARGS = ("app_name", "replaces_id", "app_icon", "summary", "body", "actions", "hints",
               "expire_timeout")
# The names notification_server.py gives the hints' D-Bus types.
TYPE_NAMES = {"y": "Byte", "b": "Boolean", "s": "String", "i": "Int32", "u": "UInt32",
              "x": "Int64", "t": "UInt64", "n": "Int16", "q": "UInt16", "d": "Double"}


class Monitor:
    def __init__(self, log):
        self.log = log
        self.lock = threading.Lock()
        self.pending = {}  # (caller, serial) of each Notify not yet answered

    def record(self, call):
        with self.lock:
            self.log.write(json.dumps(call) + "\n")
            self.log.flush()

    def on_message(self, connection, message, incoming, _data=None):
        kind = message.get_message_type()
        if not incoming or message.get_destination() == connection.get_unique_name():
            return message  # this connection's own call, and the bus's answer
        body = message.get_body()
        if kind == Gio.DBusMessageType.METHOD_CALL and message.get_interface() == INTERFACE:
            member = message.get_member()
            if member == "Notify":
                values = dict(zip(NOTIFY_ARGS, body.unpack()))
                hints = body.get_child_value(6)
                values["hints"] = {}
                for i in range(hints.n_children()):
                    entry = hints.get_child_value(i)
                    value = entry.get_child_value(1).get_variant()
                    values["hints"][entry.get_child_value(0).get_string()] = [
                        TYPE_NAMES.get(value.get_type_string(), value.get_type_string()),
                        value.unpack() if isinstance(value.unpack(), int) else str(value.unpack())]
                values["actions"] = list(values["actions"])
                with self.lock:
                    self.pending[(message.get_sender(), message.get_serial())] = True
                self.record({"method": "Notify", **values})
            elif member == "CloseNotification":
                self.record({"method": "CloseNotification", "id": body.unpack()[0]})
        elif kind == Gio.DBusMessageType.METHOD_RETURN:
            key = (message.get_destination(), message.get_reply_serial())
            with self.lock:
                answered = self.pending.pop(key, None)
            if answered:
                self.record({"method": "NotifyReturn", "id": body.unpack()[0]})
        elif kind == Gio.DBusMessageType.SIGNAL and message.get_interface() == INTERFACE \
                and message.get_member() == "NotificationClosed":
            notification_id, reason = body.unpack()
            self.record({"method": "NotificationClosed", "id": notification_id,
                         "reason": reason})
        return None  # a copy for a monitor: nothing here may answer it


def main():
    log = open(sys.argv[1], "a")
    monitor = Monitor(log)
    connection = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    connection.add_filter(monitor.on_message, None)
    # Every method return is looked at: the bus cannot match a return to the
    # call it answers.
    rules = [f"type='method_call',interface='{INTERFACE}'",
             f"type='signal',interface='{INTERFACE}'", "type='method_return'"]
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
                         GLib.Variant("(asu)", (rules, 0)), None, Gio.DBusCallFlags.NONE, -1,
                         None)
    monitor.record({"method": "ready"})
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
