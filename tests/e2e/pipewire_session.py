"""A session whose sound server is PipeWire: pipewire, wireplumber and
pipewire-pulse started by the test itself, in the session's private runtime
folder and home (so neither the real user's sound server nor systemd user
services are involved), with the same null sink "e2e" as the PulseAudio
session, created through the pulse server. Everything else is the usual
session: Xvfb, tray host, D-Bus with AT-SPI.
"""

import json
import os
import shutil
import subprocess

import harness
from harness import Failure, check, run, wait_for

TOOLS = {"pipewire": "pipewire-bin", "wireplumber": "wireplumber",
         "pipewire-pulse": "pipewire-pulse"}

# No hardware: the session manager only links streams to the null sink.
WIREPLUMBER_OFF = {
    "main.lua.d": "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
                  "libcamera_monitor.enabled = false\n",
    "bluetooth.lua.d": "bluez_monitor.enabled = false\n",
}


class PipeWireSession(harness.Session):
    def _start_pulse(self):
        missing = [f"{tool} (Debian package {pkg})" for tool, pkg in TOOLS.items()
                   if shutil.which(tool) is None]
        if missing:
            raise Failure("PipeWire is missing: " + ", ".join(missing) + " -- run scripts/setup.sh")
        for folder, text in WIREPLUMBER_OFF.items():
            path = os.path.join(self.config, "wireplumber", folder)
            os.makedirs(path, exist_ok=True)
            with open(os.path.join(path, "60-bellnote-e2e.lua"), "w") as f:
                f.write(text)
        self.env["PIPEWIRE_RUNTIME_DIR"] = self.runtime
        # Without a display: PipeWire's X11 bell module stays out of the way.
        env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        self._spawn(["pipewire"], "pipewire.log", env=env)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), 10,
                 "the PipeWire socket")
        self._spawn(["wireplumber"], "wireplumber.log", env=env)
        self._spawn(["pipewire-pulse"], "pipewire-pulse.log", env=env)
        self.env["PULSE_SERVER"] = "unix:" + os.path.join(self.runtime, "pulse", "native")
        wait_for(lambda: subprocess.run(["pactl", "info"], env=self.env, capture_output=True)
                 .returncode == 0, 10, "PipeWire's pulse server")
        run(["pactl", "load-module", "module-null-sink", "sink_name=e2e", "rate=44100",
             "channels=2"], self.env)
        run(["pactl", "set-default-sink", "e2e"], self.env)
        # The session manager applies the choice once it has seen the sink.
        wait_for(lambda: "Default Sink: e2e\n" in run(["pactl", "info"], self.env), 10,
                 "the null sink as the default sink")
        info = run(["pactl", "info"], self.env)
        check("PipeWire" in info, f"the pulse server is not PipeWire's: {info}")

    def playing_streams(self):
        """The properties of each stream playing now (the pulse server's sink
        inputs)."""
        out = run(["pactl", "--format=json", "list", "sink-inputs"], self.env)
        return [s.get("properties", {}) for s in json.loads(out or "[]")]
