"""What every part of a desktop offers the session that starts it."""

from .checks import missing_tools


class Part:
    """One piece of a desktop: a display, a tray host, a window manager or a
    sound server. start() runs once, in the session's order; the part keeps
    the session it was started in."""

    tools = {}  # command: the Debian package that has it
    # A part missing here makes the test a skip rather than a failure (a
    # desktop that a developer's machine may well lack).
    optional = False
    # Started by the test (Session.start_deferred) rather than with the
    # desktop: a tray host that comes after Bellnote, as at a login that
    # starts both at once.
    deferred = False

    def __init__(self):
        self.session = None

    @property
    def started(self):
        return self.session is not None

    def missing(self):
        """What this part needs and does not find, each with where to get it."""
        return missing_tools(self.tools)

    def start(self, session):
        self.session = session

    def before_app_start(self):
        """Called before each start of Bellnote."""

    def app_env(self, env):
        """Changes the environment Bellnote gets on this desktop."""


class Display(Part):
    """Where the windows go. `name` is what DISPLAY or WAYLAND_DISPLAY names."""

    # Starts once the session's D-Bus is there (KWin wants one); otherwise first.
    needs_bus = False

    def __init__(self):
        super().__init__()
        self.name = None

    def screenshot(self, path, crop=None, depth=None):
        raise NotImplementedError
