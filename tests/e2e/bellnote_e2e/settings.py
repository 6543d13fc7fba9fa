"""The settings file as the program keeps it: a QSettings INI file in which the
value path HKLM\\SOFTWARE\\BELLNOTE\\NAME is the key NAME under the group
SOFTWARE\\BELLNOTE of section [HKLM]."""

import os

SECTION = "[HKLM]"
PREFIX = "SOFTWARE\\BELLNOTE\\"


def _unquote(value):
    value = value.strip()
    if len(value) >= 2 and value[0] == value[-1] == '"':
        value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return value


def read_values(path):
    """{"STARTUP": "0", ...}; {} when there is no file."""
    values = {}
    if not os.path.exists(path):
        return values
    section = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("["):
                section = line.strip()
            elif "=" in line and section == SECTION:
                key, value = line.split("=", 1)
                key = key.strip()
                if key.startswith(PREFIX):
                    values[key[len(PREFIX):]] = _unquote(value)
    return values


def write_values(path, values):
    """Writes the settings file afresh with these values (plain digits only)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(SECTION + "\n")
        for name, value in values.items():
            assert value.isdigit(), "only plain numbers need no INI quoting"
            f.write(f"{PREFIX}{name}={value}\n")


def configured(session, sound=False, battery_alarm=False, threshold=10):
    """Settings as the dialog leaves them, so Bellnote starts straight into the tray."""
    write_values(session.registry_file,
                 {"STARTUP": "0", "SOUND": "1" if sound else "0",
                  "BAT_ALRM": "1" if battery_alarm else "0", "BAT_ALRM_VAL": str(threshold)})
