#pragma once

#include "platform/BellnoteError.h"

#include <QString>
#include <QStringList>

// Settings by full registry value path ("HKLM\SOFTWARE\BELLNOTE\STARTUP"),
// string data only. A value and a key of the same name are different things.
class Settings {
public:
    virtual ~Settings() = default;
    // Failure when the value does not exist.
    virtual QString RegRead(const QString& path) const = 0;
    // Creates missing keys.
    virtual void RegWrite(const QString& path, const QString& data) = 0;
    // Failure when the value does not exist.
    virtual void RegDelete(const QString& path) = 0;

    // The numbers the registry reports (HRESULTs of ERROR_FILE_NOT_FOUND,
    // ERROR_ACCESS_DENIED and ERROR_INVALID_DATA).
    static constexpr int NotFound = -2147024894;
    static constexpr int AccessDenied = -2147024891;
    static constexpr int InvalidData = -2147024883;

protected:
    // The parts of a path, root first. A path needs a root and a value name
    // and no empty part; failure 5 otherwise.
    static QStringList partsOf(const QString& path);
    // The failures every implementation reports, worded alike.
    static BellnoteError readFailure(const QString& path);
    static BellnoteError writeFailure(const QString& path, const QString& store,
                                      int number = AccessDenied);
    static BellnoteError deleteFailure(const QString& path);
};
