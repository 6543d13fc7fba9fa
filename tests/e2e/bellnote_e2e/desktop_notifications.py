"""A desktop's own notification daemon as a part, and what went over the bus
to it: the tests watch it (notification_monitor.py beside the test scripts)
rather than stand in for it, so its popups are the ones a person sees."""

import os

from . import bus as session_bus
from .checks import check, wait_for
from .notifications import NotificationLog
from .parts import Part
from .sni import python_dbus_missing

NAME = "org.freedesktop.Notifications"
MONITOR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                       "notification_monitor.py")


class NotificationDaemon(Part):
    """Started before Bellnote, so it owns the name (several daemons on this
    machine offer to be started on the bus for it; which would come is not
    said). `log` has the calls it got and what it answered."""

    args = []
    log_name = "notification-daemon.log"

    def __init__(self):
        super().__init__()
        self.proc = None
        self.log = None

    def missing(self):
        out = python_dbus_missing()
        if not os.access(self.args[0], os.X_OK):
            out.append(f"{self.args[0]} (Debian package {self.package})")
        return out

    def start(self, session):
        super().start(session)
        self.log = NotificationLog(os.path.join(session.logs, "notifications.jsonl"))
        session.spawn(["/usr/bin/python3", MONITOR, self.log.path], "notification-monitor.log")
        wait_for(lambda: self.log.calls("ready"), 10, "the notification monitor")
        self.proc = session.spawn(self.args, self.log_name)
        bus = session_bus.connect()
        wait_for(lambda: session_bus.has_owner(bus, NAME), 15,
                 f"{os.path.basename(self.args[0])} on the bus")
        check(session_bus.connection_pid(bus, NAME) == self.proc.pid,
              f"another process than {self.args[0]} owns {NAME}")

    def shown(self):
        """The notifications Bellnote sent that the daemon took, as
        [(id, Notify call)], and the ids it closed after a CloseNotification."""
        calls = self.log.calls()
        out = []
        for i, c in enumerate(calls):
            if c["method"] == "Notify":
                reply = next((r for r in calls[i + 1:] if r["method"] == "Notify.reply"
                              and (r["to"], r["serial"]) == (c["sender"], c["serial"])), None)
                if reply is not None:
                    out.append((reply["id"], c))
        return out

    def calls(self, method):
        return self.log.calls(method)
