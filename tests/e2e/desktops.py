"""Desktops other than the harness's plain one (Xvfb with trayer, no window
manager): one without any notification area, and one with a window manager
(openbox) that draws a close button on every window.

Also what a person types in a terminal to end Bellnote: `Bellnote --quit`."""

import os
import shutil
import subprocess

import harness
from harness import check, run, wait_for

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


class NoTraySession(harness.Session):
    """A desktop without a notification area (GNOME without its extension):
    no tray host at all."""

    def _start_trayer(self):
        pass


class OpenboxSession(harness.Session):
    """Openbox manages the windows, beside trayer's tray."""

    def _start_trayer(self):
        for tool in ("openbox", "wmctrl"):
            check(shutil.which(tool), f"{tool} is missing (Debian package {tool}) -- run "
                                      "scripts/setup.sh --tests")
        rc = os.path.join(self.root, "openbox-rc.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX_RC)
        self.openbox = self._spawn(["openbox", "--config-file", rc], "openbox.log")
        wait_for(lambda: subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True)
                 .returncode == 0, 10, "openbox to manage the display")
        super()._start_trayer()

    def managed_window(self, name, pid):
        """The viewable window `name` of process pid that openbox has framed
        (under a window manager it is no child of the root any more)."""
        for wid, n in self._named(self.window_tree()):
            if n == name and self.window_pid(wid) == pid and self.frame_extents(wid) \
                    and self.geometry(wid)[4] == "IsViewable":
                return wid
        return None

    def frame_extents(self, wid):
        """(left, right, top, bottom) of the frame openbox draws around wid."""
        out = run(["xprop", "-id", hex(wid), "_NET_FRAME_EXTENTS"], self.env, check_rc=False)
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=")[1].split(","))


def quit_command(session, exe=None, timeout=30):
    """Runs `Bellnote --quit` as from a terminal without a display (an ssh
    login, say): the same user, the same runtime folder."""
    env = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([exe or session.exe, "--quit"], env=env, capture_output=True,
                          text=True, timeout=timeout)


def other_copy(session):
    """A copy of the program in a folder of its own (with its own sound, so
    that folder is its application folder)."""
    folder = os.path.join(session.root, "other")
    os.makedirs(folder)
    exe = os.path.join(folder, "Bellnote")
    shutil.copy2(session.exe, exe)
    shutil.copy2(os.path.join(session.app_dir, "MTP.wav"), os.path.join(folder, "MTP.wav"))
    return exe, folder

