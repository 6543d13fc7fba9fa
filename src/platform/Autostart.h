#pragma once

#include <QString>

// Starting at login, present exactly while the start-up setting is on.
class Autostart {
public:
    virtual ~Autostart() = default;
    // Starts exeFolder + "/Bellnote" at login from now on; failure on error.
    virtual void write(const QString& exeFolder) = 0;
    // Stops that; failure when it is not set up.
    virtual void remove() = 0;
    virtual bool present() const = 0;
};
