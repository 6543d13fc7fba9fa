#pragma once

#include "platform/Services.h"

#include <QString>

#include <memory>

// What one platform provides, owned together.
class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual Services& services() = 0;
};

// Defined once in each platform folder.
std::unique_ptr<SystemServices> makeSystemServices(const QString& appFolder,
                                                   const QString& exeFolder);
