"""The end-to-end tests' toolkit: the real Bellnote on a private desktop,
driven as a person would drive it.

A desktop is put together from parts (desktops.py): a display (Xvfb, weston,
KWin), the tray hosts on it (trayer's XEmbed tray, a StatusNotifierWatcher,
Xfce's panel, or none), a window manager where one is wanted (openbox) and a
sound server (PulseAudio, PipeWire); or a real desktop session's own parts
(LXQt's, MATE's: their window manager, panel and notification daemon). A session (session.py) starts them with a
private D-Bus and accessibility bus, in folders of its own, and ends them all.
The test scripts beside this package run one scenario each (runner.py)."""
