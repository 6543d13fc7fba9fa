"""What a screenshot shows, read from its pixels."""

import subprocess

from .checks import check
from .x11 import SCREEN


def black_box(shot):
    """Where the alert's text box is in a screenshot: the bounding box
    (x, y, width, height) of the rows holding a long run of pure black, or
    None. Nothing else on these desktops is black over that width."""
    raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True, timeout=20).stdout
    width, height = SCREEN
    check(len(raw) == width * height * 3, f"the screenshot is not {width}x{height}")
    run_bytes = b"\0" * (3 * 150)
    left, right, rows = width, -1, []
    for y in range(height):
        row = raw[y * width * 3:(y + 1) * width * 3]
        start = row.find(run_bytes)
        while start != -1 and start % 3:
            start = row.find(run_bytes, start + 1)
        if start == -1:
            continue
        end = start
        while end + 3 <= len(row) and row[end:end + 3] == b"\0\0\0":
            end += 3
        rows.append(y)
        left, right = min(left, start // 3), max(right, end // 3)
    if not rows:
        return None
    return left, rows[0], right - left, rows[-1] - rows[0] + 1
