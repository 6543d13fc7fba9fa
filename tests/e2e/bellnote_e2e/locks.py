"""Where a running Bellnote keeps its lock and its instance socket: named
after the application folder's device and inode, in the user's runtime
folder when that is the user's alone, else in /tmp/Bellnote-<uid>."""

import hashlib
import os
import stat


def lock_folder():
    uid = os.geteuid()
    runtime = f"/run/user/{uid}"
    try:
        st = os.lstat(runtime)
        if (stat.S_ISDIR(st.st_mode) and st.st_uid == uid and st.st_mode & 0o077 == 0
                and os.access(runtime, os.W_OK | os.X_OK)):
            return runtime
    except OSError:
        pass
    return f"/tmp/Bellnote-{uid}"


def folder_key(folder):
    """The name a folder's running copy goes by: every path to the folder gives the same."""
    st = os.stat(folder)
    return "Bellnote-" + hashlib.sha256(f"{st.st_dev}:{st.st_ino}".encode()).hexdigest()[:32]


def lock_file(folder):
    return os.path.join(lock_folder(), folder_key(folder) + ".lock")


def remove_left_behind(key):
    """A killed copy leaves its lock and socket, named after a folder that goes now."""
    for suffix in (".lock", ".socket"):
        try:
            os.remove(os.path.join(lock_folder(), key + suffix))
        except OSError:
            pass
