#pragma once

#include "platform/Services.h"

#include <QString>

#include <memory>

// Where the services keep what is the user's own; tests and benchmarks point
// them at folders of their own.
struct SystemPlaces {
    QString appFolder; // the schedule and the sound (AppFolder.h)
    QString exeFolder; // the running program's folder, started at login
    QString settings;  // the registry paths' store: a file on Linux
    QString autostart; // where start at login is set up: a folder on Linux
};

// What one platform provides, owned together for the program's life.
class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual Services& services() = 0;
};

// Each platform folder defines these two. The places of the user's own.
SystemPlaces userPlaces(const QString& appFolder, const QString& exeFolder);
// Needs the application object: the notifier depends on the display platform.
std::unique_ptr<SystemServices> makeSystemServices(const SystemPlaces& places);
