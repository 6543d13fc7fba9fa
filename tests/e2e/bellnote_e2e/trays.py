"""An XEmbed tray host: trayer, a panel that embeds each icon's window."""

from .checks import check, wait_for
from .parts import Part


class Trayer(Part):
    tools = {"trayer": "trayer"}

    def __init__(self):
        super().__init__()
        self.proc = None
        self.window = None
        self.restarts = 0

    def start(self, session):
        super().start(session)
        self.proc = session.spawn(["trayer", "--edge", "top", "--align", "right",
                                   "--widthtype", "request", "--height", "24",
                                   "--SetDockType", "true", "--expand", "false"], "trayer.log")
        self.window = wait_for(lambda: session.x.window_by_name("panel"), 10, "the tray host")

    def before_app_start(self):
        if self.proc.poll() is None:
            return
        # trayer can fall over when a client is killed while it embeds the
        # client's icon; only the crash test kills Bellnote at such moments.
        check(any(a.killed for a in self.session.apps),
              f"the tray host ended (code {self.proc.returncode})")
        self.restarts += 1
        print(f"the tray host ended (code {self.proc.returncode}) after Bellnote was "
              "killed; starting it again")
        self.start(self.session)

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def icons(self):
        """The windows embedded in the tray (below trayer's panel)."""
        check(self.started, "the tray host has not started yet")
        check(self.running(), f"the tray host ended (code {self.proc.returncode})")
        return self.session.x.children(self.window)
