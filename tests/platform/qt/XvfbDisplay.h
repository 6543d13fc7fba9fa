#pragma once

#include <QString>

#include <sys/types.h>

// A private virtual X display for a test that needs the real desktop
// platform (offscreen has no desktop services). Started before the
// application object exists, so it is plain POSIX, not QProcess.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // True once the server is ready; then DISPLAY names it and Qt uses xcb.
    bool ok() const { return pid_ > 0; }
    const QString& error() const { return error_; }

private:
    pid_t pid_ = -1;
    QString error_;
};
