"""LXQt's parts, from Debian's own packages: openbox as the session starts it
(Debian's rc.xml), LXQt's panel with the default panel.conf (its "tray"
XEmbed plugin and its "statusnotifier" plugin, which is also the session's
StatusNotifierWatcher) and lxqt-notificationd. The environment is the one
startlxqt sets up, so the panel finds its defaults under /usr/share/lxqt."""

import configparser
import os
import subprocess

from .checks import check, wait_for
from .desktop_notifications import NotificationDaemon
from .openbox import Openbox
from .parts import Part
from .sni import python_dbus_missing, watcher_items

# What startlxqt exports to the whole session, Bellnote included.
SESSION_ENV = {
    "XDG_CONFIG_DIRS": "/etc:/etc/xdg:/usr/share",
    "XDG_CURRENT_DESKTOP": "LXQt",
    "QT_QPA_PLATFORMTHEME": "lxqt",
}
DEFAULT_CONF = "/usr/share/lxqt/panel.conf"


class SessionOpenbox(Openbox):
    """Openbox with no configuration of the tests': with an empty home it
    reads Debian's /etc/xdg/openbox/rc.xml, as in an LXQt session of a new
    user."""

    def start(self, session):
        super(Openbox, self).start(session)
        self.proc = session.spawn(["openbox"], "openbox.log")
        wait_for(lambda: subprocess.run(["wmctrl", "-m"], env=session.env, capture_output=True)
                 .returncode == 0, 10, "openbox to manage the display")


class LxqtPanel(Part):
    """lxqt-panel with no settings of its own yet: it writes the defaults
    into the home's lxqt/panel.conf. It reads its window contents out over
    AT-SPI, as a screen reader would, which Qt 5 does only when told."""

    tools = {"lxqt-panel": "lxqt-panel"}

    def __init__(self):
        super().__init__()
        self.proc = None
        self.window = None
        self.items = None

    def missing(self):
        return super().missing() + python_dbus_missing()

    def start(self, session):
        super().start(session)
        session.env.update(SESSION_ENV)
        env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.proc = session.spawn(["lxqt-panel"], "panel.log", env=env)
        self.window = wait_for(self.panel_window, 15, "LXQt's panel")
        self.items = watcher_items("the panel's", 15)

    def panel_window(self):
        check(self.proc.poll() is None,
              f"the panel ended (code {self.proc.returncode}); see panel.log")
        # openbox frames the panel too: it is no child of the root.
        x = self.session.x
        for wid, name in x.named(x.window_tree()):
            if name == "LXQt Panel" and x.window_pid(wid) == self.proc.pid \
                    and x.geometry(wid)[4] == "IsViewable":
                return wid
        return None

    def plugins(self):
        """The plugins of the panel: as its settings in the home list them
        or, where it wrote none there, as the defaults it read do."""
        for path in (os.path.join(self.session.config, "lxqt", "panel.conf"), DEFAULT_CONF):
            conf = configparser.ConfigParser(interpolation=None, strict=False)
            if os.path.exists(path):
                with open(path) as f:  # keys before any section are [General]'s
                    conf.read_string("[General]\n" + f.read())
            if conf.has_option("panel1", "plugins"):
                return conf.get("panel1", "plugins").split(",")
        return []

    def embedded(self):
        """The windows below the panel's: an icon embedded over XEmbed would
        be one of them."""
        return self.session.x.children(self.window)

    def icon_button(self, tip):
        """The panel's button for the StatusNotifierItem whose tool tip reads
        `tip` (its accessible description), as AT-SPI reads it: the panel
        draws the icon; it has no window of its own."""
        panel = self.session.atspi.app_node(self.proc.pid)
        if panel is None:
            return None
        return panel.find(role="push button",
                          pred=lambda n: n.description == tip and n.extents()[2] > 0)


class LxqtNotifications(NotificationDaemon):
    args = ["/usr/bin/lxqt-notificationd"]
    package = "lxqt-notificationd"
    log_name = "lxqt-notificationd.log"
