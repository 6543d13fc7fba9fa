"""StatusNotifierItem hosts: notification areas that take the icon over D-Bus
instead of embedding a window.

- SniWatcher: a StatusNotifierWatcher of the tests' own (sni_watcher.py), so a
  test talks to the item and its exported menu over D-Bus as a panel would.
- XfcePanel: a real panel, Xfce's, with its notification-area plugin (which is
  a StatusNotifierItem host and watcher).

Both offer `items`: the items registered with the watcher on the session bus."""

import os
import time

from . import bus as session_bus
from .checks import check, wait_for
from .parts import Part

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"
PROPS_IFACE = "org.freedesktop.DBus.Properties"
PY = "/usr/bin/python3"  # Debian's, which has python3-dbus and python3-gi
WATCHER_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
# xfconfd starts on the private bus through this activation file.
XFCONF_SERVICE = "/usr/share/dbus-1/services/org.xfce.Xfconf.service"


class Item:
    """Bellnote's StatusNotifierItem as a host sees it."""

    def __init__(self, bus, service):
        self.bus = bus
        self.service, _, path = service.partition("/")
        self.path = "/" + path if path else "/StatusNotifierItem"
        self.obj = bus.get_object(self.service, self.path)

    def prop(self, name):
        return self.obj.Get(ITEM_IFACE, name, dbus_interface=PROPS_IFACE)

    def context_menu(self, x, y, timeout=5):
        self.obj.ContextMenu(x, y, dbus_interface=ITEM_IFACE, timeout=timeout)

    def activate(self, x, y, timeout=5):
        self.obj.Activate(x, y, dbus_interface=ITEM_IFACE, timeout=timeout)

    def secondary_activate(self, x, y, timeout=5):
        self.obj.SecondaryActivate(x, y, dbus_interface=ITEM_IFACE, timeout=timeout)

    def menu(self):
        path = str(self.prop("Menu"))
        # Qt names this path while the icon has no menu.
        check(path != "/NO_DBUSMENU", "the item exports no menu (Menu is /NO_DBUSMENU)")
        return Menu(self.bus, self.service, path)


class Menu:
    """An exported dbusmenu."""

    def __init__(self, bus, service, path):
        self.path = path
        self.obj = bus.get_object(service, path)

    def layout(self):
        """[(id, props)] of the top level items, in order."""
        import dbus
        _revision, (_root, _props, children) = self.obj.GetLayout(
            0, -1, dbus.Array([], signature="s"), dbus_interface=MENU_IFACE, timeout=5)
        return [(int(c[0]), {str(k): v for k, v in c[1].items()}) for c in children]

    def about_to_show(self, timeout=5):
        return self.obj.AboutToShow(0, dbus_interface=MENU_IFACE, timeout=timeout)

    def click(self, item_id, timeout=5):
        import dbus
        self.obj.Event(item_id, "clicked", dbus.Int32(0, variant_level=1),
                       dbus.UInt32(int(time.time()) & 0xFFFFFFFF),
                       dbus_interface=MENU_IFACE, timeout=timeout)


def dbusmenu_label(caption):
    """A menu caption as dbusmenu writes it: the mnemonic marked with '_'."""
    return caption.replace("_", "__").replace("&&", "\0").replace("&", "_").replace("\0", "&")


def timed(call):
    """Runs call(); returns how many seconds it took."""
    start = time.monotonic()
    call()
    return time.monotonic() - start


class Items:
    """The items registered with the StatusNotifierWatcher on `bus`."""

    def __init__(self, bus):
        self.bus = bus

    def registered(self):
        watcher = self.bus.get_object(WATCHER_NAME, WATCHER_PATH)
        return [str(s) for s in watcher.Get(WATCHER_NAME, "RegisteredStatusNotifierItems",
                                            dbus_interface=PROPS_IFACE)]

    def of(self, app):
        for service in self.registered():
            try:
                if session_bus.connection_pid(self.bus, service.partition("/")[0]) == app.pid:
                    return Item(self.bus, service)
            except Exception:  # an item whose owner has just left
                pass
        return None

    def wait(self, app, timeout=15):
        """The item that the program registered with the watcher."""
        return wait_for(lambda: self.of(app), timeout,
                        "Bellnote's StatusNotifierItem with the watcher")


def watcher_items(whose, timeout, items=Items):
    """Waits for a StatusNotifierWatcher on the session's bus (`whose`: the
    part that offers it); returns the items registered with it."""
    bus = session_bus.connect()
    wait_for(lambda: session_bus.has_owner(bus, WATCHER_NAME), timeout,
             f"{whose} StatusNotifierWatcher")
    return items(bus)


def python_dbus_missing():
    try:
        import dbus  # noqa: F401
        from dbus.mainloop.glib import DBusGMainLoop  # noqa: F401
    except ImportError as e:
        return [f"D-Bus for Python ({e}; Debian package python3-dbus)"]
    return []


class SniWatcher(Part):
    """The tests' own watcher, started after the parts before it, so Qt
    finds a host and exports its icon."""

    def __init__(self):
        super().__init__()
        self.items = None

    def missing(self):
        return python_dbus_missing()

    def start(self, session):
        super().start(session)
        self.proc = session.spawn([PY, WATCHER_SCRIPT], "watcher.log")
        self.items = watcher_items("the", 10)


PANEL_XML = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="false"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="icon-size" type="uint" value="0"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray">
      <property name="square-icons" type="bool" value="false"/>
    </property>
  </property>
</channel>
"""


class XfcePanel(Part):
    """Xfce's panel with its notification-area plugin. Its settings are
    seeded, so it starts without asking how to set itself up; the settings
    daemon (xfconfd) starts on the private bus when asked."""

    tools = {"xfce4-panel": "xfce4-panel"}

    def __init__(self):
        super().__init__()
        self.proc = None
        self.window = None
        self.items = None

    def missing(self):
        out = super().missing() + python_dbus_missing()
        if not os.path.exists(XFCONF_SERVICE):
            out.append(f"{XFCONF_SERVICE} (Debian package xfconf)")
        return out

    def start(self, session):
        super().start(session)
        xml_dir = os.path.join(session.config, "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(xml_dir, exist_ok=True)
        with open(os.path.join(xml_dir, "xfce4-panel.xml"), "w") as f:
            f.write(PANEL_XML)
        self.proc = session.spawn(["xfce4-panel", "--disable-wm-check"], "panel.log")
        self.window = wait_for(self.panel_window, 15, "Xfce's panel")
        self.items = watcher_items("the panel's", 15)

    def panel_window(self):
        check(self.proc.poll() is None,
              f"the panel ended (code {self.proc.returncode}); see panel.log")
        return self.session.x.mapped_top_level("xfce4-panel", self.proc.pid)

    def plugin_window(self):
        """The notification-area plugin's window inside the panel (the plugin
        runs in a process of its own)."""
        x = self.session.x
        for wid, name in x.named(x.tree(self.window)):
            if name == "wrapper-2.0":
                return wid
        return None

    def embedded(self):
        """Every window below the panel's: where an icon embedded over XEmbed
        (the plugin also hosts those) would be."""
        check(self.started, "the panel has not started yet")
        return self.session.x.children(self.window)

    def plugin_pid(self):
        return self.session.x.window_pid(wait_for(self.plugin_window, 10,
                                                  "the notification-area plugin"))

