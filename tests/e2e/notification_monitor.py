"""Watches the desktop's own notification daemon on the session bus without
standing in for it: every call to org.freedesktop.Notifications, the answer
to each Notify (the id the daemon gave) and the daemon's NotificationClosed
signals, one JSON line each, in the order the bus carried them.

usage: notification_monitor.py LOG
"""

import json
import sys

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"
RULES = [f"type='method_call',interface='{INTERFACE}'",
         f"type='signal',interface='{INTERFACE}'",
         "type='method_return'"]


def plain(value):
    """A D-Bus value as JSON: variants lose their wrapper, bytes stay numbers."""
    if isinstance(value, dbus.Dictionary):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.String, dbus.ObjectPath, dbus.Signature)):
        return str(value)
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Byte, dbus.Int16, dbus.Int32, dbus.Int64, dbus.UInt16,
                          dbus.UInt32, dbus.UInt64)):
        return int(value)
    if isinstance(value, dbus.Double):
        return float(value)
    return value


def main():
    out = open(sys.argv[1], "a", buffering=1)
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # Notify calls waiting for their answer: (sender, serial).
    pending = set()

    def write(record):
        out.write(json.dumps(record) + "\n")

    def seen(_bus, msg):
        args = [plain(a) for a in msg.get_args_list()]
        if isinstance(msg, dbus.lowlevel.MethodCallMessage):
            member = msg.get_member()
            record = {"method": member, "sender": msg.get_sender(), "serial": msg.get_serial()}
            if member == "Notify" and len(args) == 8:
                pending.add((msg.get_sender(), msg.get_serial()))
                record.update(zip(("app_name", "replaces_id", "app_icon", "summary", "body",
                                   "actions", "hints", "expire_timeout"), args))
            elif member == "CloseNotification" and args:
                record["id"] = args[0]
            write(record)
        elif isinstance(msg, dbus.lowlevel.MethodReturnMessage):
            key = (msg.get_destination(), msg.get_reply_serial())
            if key in pending:
                pending.discard(key)
                write({"method": "Notify.reply", "to": key[0], "serial": key[1],
                       "id": args[0] if args else None})
        elif isinstance(msg, dbus.lowlevel.SignalMessage) and \
                msg.get_member() == "NotificationClosed":
            write({"method": "NotificationClosed", "id": args[0], "reason": args[1]})
        return dbus.lowlevel.HANDLER_RESULT_HANDLED

    bus.add_message_filter(seen)
    bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus",
                      "org.freedesktop.DBus.Monitoring", "BecomeMonitor", "asu", (RULES, 0))
    write({"method": "ready"})
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
