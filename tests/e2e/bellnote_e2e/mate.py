"""MATE's parts, from Debian's own packages: the window manager marco, the
panel with Debian's default layout (its notification area, an applet in a
process of its own that hosts XEmbed icons and is also the session's
StatusNotifierWatcher) and mate-notification-daemon. Their settings live in
dconf in the test's home; dconf's service starts on the session's bus."""

import os
import subprocess

from .checks import check, wait_for
from .desktop_notifications import NotificationDaemon
from .parts import Part
from .sni import python_dbus_missing, watcher_items

SESSION_ENV = {"XDG_CURRENT_DESKTOP": "MATE"}
DCONF_SERVICE = "/usr/share/dbus-1/services/ca.desrt.dconf.service"
APPLET = "notification-area-applet"


class Marco(Part):
    tools = {"marco": "marco", "wmctrl": "wmctrl"}

    def missing(self):
        out = super().missing()
        if not os.path.exists(DCONF_SERVICE):
            out.append(f"{DCONF_SERVICE} (Debian package dconf-service)")
        return out

    def start(self, session):
        super().start(session)
        session.env.update(SESSION_ENV)
        self.proc = session.spawn(["marco"], "marco.log")

        def managing():
            check(self.proc.poll() is None,
                  f"marco ended (code {self.proc.returncode}); see marco.log")
            out = subprocess.run(["wmctrl", "-m"], env=session.env, capture_output=True,
                                 text=True)
            return out.returncode == 0 and "Name: Metacity (Marco)" in out.stdout
        wait_for(managing, 15, "marco to manage the display")

    def managed_window(self, name, pid):
        """The viewable window `name` of process pid that marco has framed."""
        return self.session.x.viewable(name, pid, framed=True)


class MatePanel(Part):
    """mate-panel with no settings yet, so it lays itself out as Debian's
    default.layout says: a top panel with the notification area and the
    clock, a bottom one with the window list."""

    tools = {"mate-panel": "mate-panel"}

    def __init__(self):
        super().__init__()
        self.proc = None
        self.items = None

    def missing(self):
        out = super().missing() + python_dbus_missing()
        if not os.access(f"/usr/lib/mate-panel/{APPLET}", os.X_OK):
            out.append(f"/usr/lib/mate-panel/{APPLET} (Debian package mate-panel)")
        return out

    def start(self, session):
        super().start(session)
        session.env.update(SESSION_ENV)
        self.proc = session.spawn(["mate-panel"], "panel.log")
        wait_for(self.top_panel, 20, "MATE's top panel")
        self.items = watcher_items("the notification area's", 20)

    def top_panel(self):
        check(self.proc.poll() is None,
              f"the panel ended (code {self.proc.returncode}); see panel.log")
        return self.session.x.mapped_top_level("Top Panel", self.proc.pid)

    def applet_window(self):
        """The notification area's window in the top panel (the applet's
        process draws it there)."""
        x = self.session.x
        for wid, name in x.named(x.tree(self.top_panel())):
            if name == APPLET and x.geometry(wid)[4] == "IsViewable":
                return wid
        return None

    def applet_pid(self):
        return self.session.x.window_pid(wait_for(self.applet_window, 10,
                                                  "the notification area"))

    def icon_button(self, title):
        """The notification area's button for the StatusNotifierItem with that
        title, as AT-SPI reads it: the applet draws the icon; it has no
        window of its own. The applet's plug announces itself when it shows
        rather than being in the application's tree."""
        pid = self.applet_pid()
        roots = list(self.session.atspi.popups(pid))
        app = self.session.atspi.app_node(pid)
        if app is not None:
            roots.append(app)
        for root in roots:
            nodes = [root] + root.find_all(role="push button")
            for n in nodes:
                if n.role == "push button" and n.name == title and n.extents()[2] > 0:
                    return n
        return None

    def embedded(self):
        """The windows below the notification area's: where an icon embedded
        over XEmbed would be."""
        return self.session.x.children(self.applet_window())


class MateNotifications(NotificationDaemon):
    args = ["/usr/lib/mate-notification-daemon/mate-notification-daemon"]
    package = "mate-notification-daemon"
    log_name = "mate-notification-daemon.log"
