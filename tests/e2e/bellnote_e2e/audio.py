"""What a person would hear: the null sink's monitor, recorded and analysed."""

import array
import math
import os
import time

from .checks import check, wait_for


class Recorder:
    """Records the null sink's monitor from now until stop()."""

    RATE = 8000

    def __init__(self, session):
        # In the logs, so a failed run keeps what was heard (s16le, mono, 8 kHz).
        self.path = os.path.join(session.logs, f"sound-{time.monotonic_ns()}.raw")
        self.out = open(self.path, "wb")
        self.proc = session.spawn(["parec", "-d", "e2e.monitor", "--raw", "--format=s16le",
                                   f"--rate={self.RATE}", "--channels=1",
                                   "--latency-msec=20"], "parec.log", stdout=self.out)
        self.started = time.time()

    def strikes(self, since, each_second=True):
        """Records until 2.6 s after `since` (a time.time()) and stops; fails
        unless the alarm was heard and, with each_second, struck again about
        a second later. The strike times, s into the recording."""
        wait_for(lambda: time.time() - since > 2.6, 5, "the recording")
        onsets = Recorder.onsets(self.stop())
        check(onsets, "no alarm sound was heard (the null sink's monitor stayed silent)")
        gaps = [b - a for a, b in zip(onsets, onsets[1:])]
        check(not each_second or any(0.8 <= g <= 1.2 for g in gaps),
              f"the alarm was not struck again a second later: strikes at {onsets} s")
        return onsets

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=5)
        self.out.close()
        samples = array.array("h")
        with open(self.path, "rb") as f:
            data = f.read()
        samples.frombytes(data[: len(data) // 2 * 2])
        return samples

    @classmethod
    def loudness(cls, samples, window=0.05):
        """RMS per window of `window` seconds."""
        n = int(cls.RATE * window)
        out = []
        for i in range(0, len(samples) - n + 1, n):
            chunk = samples[i:i + n]
            out.append(math.sqrt(sum(v * v for v in chunk) / n))
        return out

    @classmethod
    def onsets(cls, samples, window=0.025, threshold=1000, rise=3.0, gap=0.3):
        """Times (s from the start of the recording) at which a sound is struck:
        the level jumps to loud from a level several times lower, whether that
        was silence or the decayed tail of the sound before."""
        levels = cls.loudness(samples, window)
        times = []
        for i, level in enumerate(levels):
            before = min(levels[max(0, i - 2):i], default=0.0)
            if level >= threshold and level >= rise * max(before, 1.0):
                t = i * window
                if not times or t - times[-1] >= gap:
                    times.append(t)
        return times
