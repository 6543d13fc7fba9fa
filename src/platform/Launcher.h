#pragma once

#include <QString>

// Starts a run-kind task: one path, never a command line. Failure 53 when the
// file does not exist; any other refusal is a failure with the platform's text.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void start(const QString& path) = 0;
};
