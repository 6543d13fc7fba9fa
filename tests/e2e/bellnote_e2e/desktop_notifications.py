"""What goes over the session bus to the notification server, whoever it is
(GNOME Shell, plasmashell, lxqt-notificationd, mate-notification-daemon, the
tests' own): a monitor (notification_monitor.py beside this file) watches the
calls rather than stands in for the server, so the popups are the ones a
person sees. And a desktop's own notification daemon as a part."""

import os
import sys
import time

from . import bus as session_bus
from .checks import Failure, check, wait_for
from .notifications import NotificationLog
from .parts import Part
from .sni import python_dbus_missing

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
MONITOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_monitor.py")
# What the monitor adds to a call to say who made it.
ROUTING = ("sender", "serial")


class NotificationMonitor:
    """The notification calls on the session bus: Notify with its arguments
    and the id the server gave back, CloseNotification, and the server's
    NotificationClosed signals. Once made, it has been seen to see a call: an
    empty list means none went out."""

    def __init__(self, session, log_name="notifications.jsonl"):
        self.log = NotificationLog(os.path.join(session.logs, log_name))
        self.bus = session_bus.connect()
        self._pids = {}  # a sender's unique name: its process
        session.spawn([sys.executable, MONITOR, self.log.path], "notification-monitor.log")
        wait_for(lambda: self.log.calls("ready"), 10, "the notification monitor")
        self._see_a_call()

    def _see_a_call(self):
        """A call on the interface to this process's own connection (no
        server need own the name, and none is started for it): once the
        monitor has written it, it sees what follows."""
        import dbus.lowlevel
        me = self.bus.get_unique_name()
        deadline = time.monotonic() + 10
        while not any(c.get("sender") == me for c in self.log.calls("GetServerInformation")):
            if time.monotonic() > deadline:
                raise Failure("the notification monitor sees no notification calls")
            probe = dbus.lowlevel.MethodCallMessage(me, PATH, NAME, "GetServerInformation")
            probe.set_no_reply(True)
            self.bus.send_message(probe)
            self.bus.flush()
            time.sleep(0.2)

    def calls(self, method=None):
        """Every record, in order (with who sent each call)."""
        return self.log.calls(method)

    def _pid(self, sender):
        if sender not in self._pids:
            try:
                self._pids[sender] = session_bus.connection_pid(self.bus, sender)
            except Exception:  # a connection that has gone
                return None
        return self._pids[sender]

    def _from(self, pid):
        return [c for c in self.log.calls()
                if c["method"] in ("Notify", "CloseNotification")
                and (pid is None or self._pid(c["sender"]) == pid)]

    def sent(self, pid=None):
        """The Notify and CloseNotification calls (those of process pid), in
        order, as the server got them."""
        return [{k: v for k, v in c.items() if k not in ROUTING} for c in self._from(pid)]

    def answered(self, pid=None):
        """The ids the server gave the Notify calls (of process pid), in
        order; None for one not answered yet."""
        replies = {(r["to"], r["serial"]): r["id"] for r in self.log.calls("Notify.reply")}
        return [replies.get((c["sender"], c["serial"])) for c in self._from(pid)
                if c["method"] == "Notify"]

    def closed(self):
        """The server's NotificationClosed signals: [(id, reason)]."""
        return [(c["id"], c["reason"]) for c in self.log.calls("NotificationClosed")]


class NotificationDaemon(Part):
    """Started before Bellnote, so it owns the name (several daemons on this
    machine offer to be started on the bus for it; which would come is not
    said). `watch` has the calls it got and what it answered."""

    args = []
    log_name = "notification-daemon.log"

    def __init__(self):
        super().__init__()
        self.proc = None
        self.watch = None

    def missing(self):
        out = python_dbus_missing()
        if not os.access(self.args[0], os.X_OK):
            out.append(f"{self.args[0]} (Debian package {self.package})")
        return out

    def start(self, session):
        super().start(session)
        self.watch = NotificationMonitor(session)
        self.proc = session.spawn(self.args, self.log_name)
        bus = session_bus.connect()
        wait_for(lambda: session_bus.has_owner(bus, NAME), 15,
                 f"{os.path.basename(self.args[0])} on the bus")
        check(session_bus.connection_pid(bus, NAME) == self.proc.pid,
              f"another process than {self.args[0]} owns {NAME}")
