#pragma once

#include <QIcon>

// The settings dialog's own icon: a grey cog around a small golden bell,
// drawn by our own code.
QIcon settingsIcon();
