"""The desktops the tests run Bellnote on, each put together from its parts:
a display, the tray hosts on it (none, one, or an XEmbed tray beside a
StatusNotifierWatcher), a window manager where one is wanted, and a sound
server. The session starts the parts in this order: a display that needs no
bus, the session's D-Bus, the sound server, a display that needs the bus, the
window manager, the tray hosts in the order given, but for those marked
later(), which the test starts when it wants them (Session.start_deferred)."""

from .gnome import AppIndicator, GnomeShell, GnomeWayland
from .kde import KWinX11, Plasma, PlasmaKWin
from .lxqt import LxqtNotifications, LxqtPanel, SessionOpenbox
from .mate import Marco, MateNotifications, MatePanel
from .openbox import Openbox
from .sni import SniWatcher, XfcePanel
from .sound import PipeWire, PulseAudio
from .trays import Trayer
from .wayland import KWin, Weston
from .x11 import Xvfb


class Desktop:
    def __init__(self, display, sound, trays=(), window_manager=None):
        self.display = display
        self.sound = sound
        self.trays = list(trays)
        self.window_manager = window_manager

    def parts(self):
        return [p for p in (self.display, self.sound, self.window_manager, *self.trays)
                if p is not None]

    def find(self, kind):
        """The part of that class, or None."""
        return next((p for p in self.parts() if isinstance(p, kind)), None)


def later(part):
    """The part, left for the test to start (Session.start_deferred)."""
    part.deferred = True
    return part


def xembed(tray_later=False):
    """X11 with an XEmbed tray (trayer), no window manager, PulseAudio;
    tray_later: the tray starts only when the test says so."""
    tray = Trayer()
    return Desktop(Xvfb(), PulseAudio(), [later(tray) if tray_later else tray])


def no_tray():
    """A desktop without a notification area (GNOME without its extension)."""
    return Desktop(Xvfb(), PulseAudio())


def openbox():
    """Openbox manages the windows, beside trayer's tray."""
    return Desktop(Xvfb(), PulseAudio(), [Trayer()], Openbox())


def sni_watcher():
    """The XEmbed tray and a StatusNotifierWatcher of the tests' own, started
    after it, so Qt finds a host and exports its icon."""
    return Desktop(Xvfb(), PulseAudio(), [Trayer(), SniWatcher()])


def xfce_panel(panel_later=False):
    """Xfce's panel with its notification area, a StatusNotifierItem host;
    panel_later: the panel starts only when the test says so."""
    panel = XfcePanel()
    return Desktop(Xvfb(), PulseAudio(), [later(panel) if panel_later else panel])


def pipewire():
    """The XEmbed desktop with PipeWire's pulse server as the sound server."""
    return Desktop(Xvfb(), PipeWire(), [Trayer()])


def wayland(compositor="weston", xwayland=True):
    """A Wayland compositor with a panel's notification area, as a Plasma
    desktop has (without one Bellnote says so in a box after a few seconds,
    over the alert)."""
    display = {"weston": Weston, "kwin": KWin}[compositor](xwayland)
    return Desktop(display, PulseAudio(), [SniWatcher()])


def gnome(appindicator=True):
    """GNOME Shell on X11, with its AppIndicator extension as the top bar's
    notification area, or without it (GNOME as it comes: no notification
    area); the Shell's own notification service."""
    return Desktop(Xvfb(), PulseAudio(), [AppIndicator()] if appindicator else [], GnomeShell())


def gnome_wayland(xwayland=False):
    """GNOME Shell as a headless Wayland compositor with its AppIndicator
    extension; xwayland: Bellnote also gets XWayland's display."""
    return Desktop(GnomeWayland(xwayland), PulseAudio(), [AppIndicator()])


def plasma():
    """KDE Plasma on X11: KWin manages the windows, plasmashell's panel holds
    the system tray and its notifications are the desktop's."""
    return Desktop(Xvfb(), PulseAudio(), [Plasma()], KWinX11())


def plasma_wayland():
    """KDE Plasma on Wayland without XWayland: KWin is the compositor,
    plasmashell (a Wayland client too) has the panel, tray and notifications."""
    return Desktop(PlasmaKWin(xwayland=False), PulseAudio(), [Plasma(platform="wayland")])


def lxqt():
    """LXQt: openbox as the session starts it, LXQt's panel with its default
    plugins, and LXQt's notification daemon."""
    return Desktop(Xvfb(), PulseAudio(), [LxqtPanel(), LxqtNotifications()], SessionOpenbox())


def mate():
    """MATE: marco, MATE's panel with its default layout, and MATE's
    notification daemon."""
    return Desktop(Xvfb(), PulseAudio(), [MatePanel(), MateNotifications()], Marco())
