#pragma once

#include "platform/Launcher.h"

// Starts a program, or opens a document with its application, the way
// Explorer's "open" does.
class ShellLauncher : public Launcher {
public:
    void start(const QString& path) override;
};
