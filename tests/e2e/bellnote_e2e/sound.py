"""Sound servers, each with one null sink "e2e" as the default sink, whose
monitor the tests record: PulseAudio, or PipeWire with its pulse server."""

import json
import os
import subprocess

from .checks import check, run, wait_for
from .parts import Part

PULSE_CLIENTS = {"pactl": "pulseaudio-utils", "parec": "pulseaudio-utils"}


class PulseServer(Part):
    """What every server that speaks the pulse protocol answers."""

    def playing_streams(self):
        """The properties of each stream playing now (the server's sink inputs)."""
        out = run(["pactl", "--format=json", "list", "sink-inputs"], self.session.env)
        return [s.get("properties", {}) for s in json.loads(out or "[]")]


class PulseAudio(PulseServer):
    """A private PulseAudio server whose only sink is a null sink."""

    tools = {"pulseaudio": "pulseaudio", **PULSE_CLIENTS}

    def start(self, session):
        super().start(session)
        socket = os.path.join(session.runtime, "pulse-native")
        script = os.path.join(session.root, "pulse.pa")
        with open(script, "w") as f:
            f.write(f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket}\n"
                    "load-module module-null-sink sink_name=e2e rate=44100 channels=2\n"
                    "set-default-sink e2e\n")
        session.spawn(["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1",
                       "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr"],
                      "pulse.log")
        session.env["PULSE_SERVER"] = "unix:" + socket
        wait_for(lambda: subprocess.run(["pactl", "info"], env=session.env, capture_output=True)
                 .returncode == 0, 10, "the PulseAudio server")


# No hardware: the session manager only links streams to the null sink.
WIREPLUMBER_OFF = {
    "main.lua.d": "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
                  "libcamera_monitor.enabled = false\n",
    "bluetooth.lua.d": "bluez_monitor.enabled = false\n",
}


class PipeWire(PulseServer):
    """pipewire, wireplumber and pipewire-pulse started by the test itself, in
    the session's private runtime folder and home (so neither the real user's
    sound server nor systemd user services are involved), with the null sink
    created through the pulse server."""

    tools = {"pipewire": "pipewire-bin", "wireplumber": "wireplumber",
             "pipewire-pulse": "pipewire-pulse", **PULSE_CLIENTS}

    def start(self, session):
        super().start(session)
        for folder, text in WIREPLUMBER_OFF.items():
            path = os.path.join(session.config, "wireplumber", folder)
            os.makedirs(path, exist_ok=True)
            with open(os.path.join(path, "60-bellnote-e2e.lua"), "w") as f:
                f.write(text)
        session.env["PIPEWIRE_RUNTIME_DIR"] = session.runtime
        # Without a display: PipeWire's X11 bell module stays out of the way.
        env = {k: v for k, v in session.env.items() if k != "DISPLAY"}
        session.spawn(["pipewire"], "pipewire.log", env=env)
        wait_for(lambda: os.path.exists(os.path.join(session.runtime, "pipewire-0")), 10,
                 "the PipeWire socket")
        session.spawn(["wireplumber"], "wireplumber.log", env=env)
        session.spawn(["pipewire-pulse"], "pipewire-pulse.log", env=env)
        session.env["PULSE_SERVER"] = "unix:" + os.path.join(session.runtime, "pulse", "native")
        wait_for(lambda: subprocess.run(["pactl", "info"], env=session.env, capture_output=True)
                 .returncode == 0, 10, "PipeWire's pulse server")
        run(["pactl", "load-module", "module-null-sink", "sink_name=e2e", "rate=44100",
             "channels=2"], session.env)
        run(["pactl", "set-default-sink", "e2e"], session.env)
        # The session manager applies the choice once it has seen the sink.
        wait_for(lambda: "Default Sink: e2e\n" in run(["pactl", "info"], session.env), 10,
                 "the null sink as the default sink")
        info = run(["pactl", "info"], session.env)
        check("PipeWire" in info, f"the pulse server is not PipeWire's: {info}")
