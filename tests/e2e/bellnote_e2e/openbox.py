"""A window manager that draws a close button on every window: openbox."""

import os
import subprocess

from .checks import wait_for
from .parts import Part

# Openbox with only what the tests use: a title bar with a close button,
# Alt+F4, and a click on the close button that closes.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <dragThreshold>8</dragThreshold>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
</openbox_config>
"""


class Openbox(Part):
    tools = {"openbox": "openbox", "wmctrl": "wmctrl"}

    def start(self, session):
        super().start(session)
        rc = os.path.join(session.root, "openbox-rc.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX_RC)
        self.proc = session.spawn(["openbox", "--config-file", rc], "openbox.log")
        wait_for(lambda: subprocess.run(["wmctrl", "-m"], env=session.env, capture_output=True)
                 .returncode == 0, 10, "openbox to manage the display")

    def managed_window(self, name, pid):
        """The viewable window `name` of process pid that openbox has framed
        (under a window manager it is no child of the root any more)."""
        return self.session.x.viewable(name, pid, framed=True)
