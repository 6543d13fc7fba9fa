#pragma once

#include <QString>

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config.
QString userConfigDir();
