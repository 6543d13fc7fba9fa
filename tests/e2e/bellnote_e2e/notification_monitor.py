"""Watches the session bus for the desktop notifications that go to whatever
server owns org.freedesktop.Notifications (a desktop's own, which the tests
do not replace, or the tests' own): every call to the interface with its
sender, the id each Notify got back, and each NotificationClosed signal, one
JSON line each, in the order the bus carried them. Notify's fields are
written as notification_server.py writes them (a hint as [D-Bus type,
value]), so one reader serves both.

usage: notification_monitor.py LOG
"""

import json
import sys

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"
# Every method return is looked at: the bus cannot match a return to the call
# it answers.
RULES = [f"type='method_call',interface='{INTERFACE}'",
         f"type='signal',interface='{INTERFACE}'",
         "type='method_return'"]
NOTIFY_ARGS = ("app_name", "replaces_id", "app_icon", "summary", "body", "actions", "hints",
               "expire_timeout")


def notify_fields(args):
    app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout = args
    # The D-Bus type with each value (urgency must be a byte: "Byte").
    hint_list = {str(k): [type(v).__name__, int(v) if isinstance(v, int) else str(v)]
                 for k, v in hints.items()}
    return {"app_name": str(app_name), "replaces_id": int(replaces_id),
            "app_icon": str(app_icon), "summary": str(summary), "body": str(body),
            "actions": [str(a) for a in actions], "hints": hint_list,
            "expire_timeout": int(expire_timeout)}


def main():
    out = open(sys.argv[1], "a", buffering=1)
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # Notify calls waiting for their answer: (sender, serial).
    pending = set()

    def write(record):
        out.write(json.dumps(record) + "\n")

    def seen(_bus, msg):
        args = msg.get_args_list()
        if isinstance(msg, dbus.lowlevel.MethodCallMessage):
            member = msg.get_member()
            record = {"method": member, "sender": msg.get_sender(), "serial": msg.get_serial()}
            if member == "Notify" and len(args) == len(NOTIFY_ARGS):
                pending.add((msg.get_sender(), msg.get_serial()))
                record.update(notify_fields(args))
            elif member == "CloseNotification" and args:
                record["id"] = int(args[0])
            write(record)
        elif isinstance(msg, dbus.lowlevel.MethodReturnMessage):
            key = (msg.get_destination(), msg.get_reply_serial())
            if key in pending:
                pending.discard(key)
                write({"method": "Notify.reply", "to": key[0], "serial": key[1],
                       "id": int(args[0]) if args else None})
        elif isinstance(msg, dbus.lowlevel.SignalMessage) and \
                msg.get_member() == "NotificationClosed" and len(args) == 2:
            write({"method": "NotificationClosed", "sender": msg.get_sender(),
                   "id": int(args[0]), "reason": int(args[1])})
        return dbus.lowlevel.HANDLER_RESULT_HANDLED

    bus.add_message_filter(seen)
    bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.Monitoring", "BecomeMonitor", "asu", (RULES, 0))
    write({"method": "ready"})
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
