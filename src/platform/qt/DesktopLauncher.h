#pragma once

#include "platform/Launcher.h"

// Starts an executable file directly (no shell, the path as one piece, in
// the file's own folder) and opens any other file with the desktop's
// default application.
class DesktopLauncher : public Launcher {
public:
    void start(const QString& path) override;
};
