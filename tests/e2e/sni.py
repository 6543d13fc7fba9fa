"""StatusNotifierItem sessions for the end-to-end tests.

Two kinds of notification area that export the icon over D-Bus instead of
embedding a window:

- WatcherSession: the usual session (Xvfb, trayer, private D-Bus) plus a
  StatusNotifierWatcher of the test's own, so the test talks to the item and
  its exported menu over D-Bus as a panel would.
- PanelSession: a real panel, Xfce's, with its notification-area plugin
  (which is a StatusNotifierItem host and watcher) instead of trayer.

Run as a script (`sni.py watcher`) this module is the watcher: it owns
org.kde.StatusNotifierWatcher on the session bus and prints each item that
registers.
"""

import os
import shutil
import sys
import time

import harness
from harness import check, wait_for

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"
PROPS_IFACE = "org.freedesktop.DBus.Properties"
PY = "/usr/bin/python3"  # Debian's, which has python3-dbus and python3-gi
# xfconfd starts on the private bus through this activation file.
XFCONF_SERVICE = "/usr/share/dbus-1/services/org.xfce.Xfconf.service"


# --------------------------------------------------------------- the watcher

WATCHER_XML = """<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>
"""


def run_watcher():
    import dbus
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()

    class Watcher(dbus.service.Object):
        def __init__(self):
            super().__init__(bus, WATCHER_PATH)
            self.items = []

        @dbus.service.method(WATCHER_NAME, in_signature="s", sender_keyword="sender")
        def RegisterStatusNotifierItem(self, service, sender=None):
            # An item names either its bus name or, on the caller's connection, a path.
            if service.startswith("/"):
                service = sender + service
            if service not in self.items:
                self.items.append(service)
            print(f"registered {service}", flush=True)
            self.StatusNotifierItemRegistered(service)

        @dbus.service.method(WATCHER_NAME, in_signature="s")
        def RegisterStatusNotifierHost(self, service):
            pass

        @dbus.service.signal(WATCHER_NAME, signature="s")
        def StatusNotifierItemRegistered(self, service):
            pass

        @dbus.service.signal(WATCHER_NAME, signature="")
        def StatusNotifierHostRegistered(self):
            pass

        def _props(self):
            return {
                "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0),
            }

        # Qt reads the watcher's properties through introspection.
        @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
        def Introspect(self):
            return WATCHER_XML

        @dbus.service.method(PROPS_IFACE, in_signature="ss", out_signature="v")
        def Get(self, iface, name):
            return self._props()[name]

        @dbus.service.method(PROPS_IFACE, in_signature="s", out_signature="a{sv}")
        def GetAll(self, iface):
            return self._props()

    watcher = Watcher()
    # Items that leave the bus leave the list.
    def owner_changed(name, old, new):
        if not new:
            watcher.items[:] = [s for s in watcher.items
                                if s != name and not s.startswith(name + "/")]
    bus.add_signal_receiver(owner_changed, "NameOwnerChanged", "org.freedesktop.DBus")
    bus.request_name(WATCHER_NAME, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
    print("watching", flush=True)
    GLib.MainLoop().run()


# ------------------------------------------------------------- the test side

def session_bus():
    import dbus
    return dbus.SessionBus()


def has_owner(bus, name):
    return bool(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
                .NameHasOwner(name, dbus_interface="org.freedesktop.DBus"))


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


# ------------------------------------------------------------ the sessions

def require_sni_tools(panel=False):
    missing = []
    try:
        import dbus  # noqa: F401
        from dbus.mainloop.glib import DBusGMainLoop  # noqa: F401
    except ImportError as e:
        missing.append(f"D-Bus for Python ({e}; Debian package python3-dbus)")
    if panel:
        if shutil.which("xfce4-panel") is None:
            missing.append("xfce4-panel (Debian package xfce4-panel)")
        if not os.path.exists(XFCONF_SERVICE):
            missing.append(f"{XFCONF_SERVICE} (Debian package xfconf)")
    if missing:
        raise harness.Failure("tools the StatusNotifierItem tests need are missing: "
                              + ", ".join(missing) + " -- run scripts/setup.sh --tests")


def start_watcher(session):
    """Starts the test's own StatusNotifierWatcher on the session's bus and
    waits until it owns its name; session.bus then talks to it."""
    session.watcher = session._spawn([PY, os.path.abspath(__file__), "watcher"], "watcher.log")
    session.bus = session_bus()
    wait_for(lambda: has_owner(session.bus, WATCHER_NAME), 10, "the StatusNotifierWatcher")


class ItemLookup:
    """For sessions with a StatusNotifierWatcher on their bus (self.bus)."""

    def registered_items(self):
        watcher = self.bus.get_object(WATCHER_NAME, WATCHER_PATH)
        return [str(s) for s in watcher.Get(WATCHER_NAME, "RegisteredStatusNotifierItems",
                                            dbus_interface=PROPS_IFACE)]

    def item_of(self, app):
        for service in self.registered_items():
            try:
                if self.connection_pid(service.partition("/")[0]) == app.pid:
                    return Item(self.bus, service)
            except Exception:  # an item whose owner has just left
                pass
        return None

    def wait_item(self, app, timeout=15):
        """The item that the program registered with the watcher."""
        return wait_for(lambda: self.item_of(app), timeout,
                        "Bellnote's StatusNotifierItem with the watcher")

    def connection_pid(self, name):
        bus = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        return int(bus.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus"))


class WatcherSession(ItemLookup, harness.Session):
    """The usual session with a StatusNotifierWatcher of the test's own,
    started before the program so Qt finds a host and exports its icon."""

    def start(self):
        require_sni_tools()
        super().start()
        start_watcher(self)
        return self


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


class PanelSession(ItemLookup, harness.Session):
    """Xfce's panel with its notification-area plugin instead of trayer. Its
    settings are seeded, so it starts without asking how to set itself up;
    the settings daemon (xfconfd) starts on the private bus when asked."""

    def start(self):
        require_sni_tools(panel=True)
        return super().start()

    def _start_trayer(self):
        xml_dir = os.path.join(self.config, "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(xml_dir, exist_ok=True)
        with open(os.path.join(xml_dir, "xfce4-panel.xml"), "w") as f:
            f.write(PANEL_XML)
        self.trayer = self._spawn(["xfce4-panel", "--disable-wm-check"], "panel.log")
        self.tray_window = wait_for(lambda: self.panel_window(), 15, "Xfce's panel")
        self.bus = session_bus()
        wait_for(lambda: has_owner(self.bus, WATCHER_NAME), 15,
                 "the panel's StatusNotifierWatcher")

    def panel_window(self):
        check(self.trayer.poll() is None,
              f"the panel ended (code {self.trayer.returncode}); see panel.log")
        return self.mapped_top_level("xfce4-panel", self.trayer.pid)

    def plugin_window(self):
        """The notification-area plugin's window inside the panel (the plugin
        runs in a process of its own)."""
        out = harness.run(["xwininfo", "-tree", "-id", hex(self.tray_window)], self.env)
        for wid, name in self._named(out):
            if name == "wrapper-2.0":
                return wid
        return None

    def plugin_pid(self):
        return self.window_pid(wait_for(self.plugin_window, 10, "the notification-area plugin"))


if __name__ == "__main__":
    if sys.argv[1:] == ["watcher"]:
        run_watcher()
    else:
        raise SystemExit("usage: sni.py watcher")
