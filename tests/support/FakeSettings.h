#pragma once

#include "platform/Settings.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The registry paths in memory, with the failures of the real ones. While
// `unreachable`, nothing can be read or written, as with a settings file
// whose folder cannot be made. While `failWith` is set, values can be read
// but every write and delete fails with that number, as on a full or
// read-only disk.
class FakeSettings : public Settings {
public:
    QString RegRead(const QString& path) const override;
    void RegWrite(const QString& path, const QString& data) override;
    void RegDelete(const QString& path) override;

    QMap<QString, QString> values; // by full path
    bool unreachable = false;
    int failWith = 0;
    // Every path read, in order.
    mutable QStringList reads;
};
