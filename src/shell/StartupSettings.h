#pragma once

#include <QtGlobal>

class Settings;

// The battery settings as start-up reads them.
struct BatterySettings {
    bool enabled = false;
    qint32 threshold = 0; // percent; read only when enabled
};

// Reads BAT_ALRM and, when it equals 1, BAT_ALRM_VAL. When they cannot be
// read or converted, writes the defaults "0" and "10" and returns the alarm off.
BatterySettings readBatterySettings(Settings& registry);
