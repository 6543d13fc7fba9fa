#include "platform/linux/SysfsBattery.h"

#include <QDir>
#include <QFile>

namespace {

// Attribute files hold one short line; a bounded read keeps an odd file cheap.
QByteArray readAttribute(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64).trimmed();
}

int capacityOf(const QString& device) {
    bool ok = false;
    const int value = readAttribute(device + QStringLiteral("/capacity")).toInt(&ok);
    if (!ok || value < 0 || value > 100)
        return Battery::Unknown;
    return value;
}

} // namespace

SysfsBattery::SysfsBattery(QString root) : root_(std::move(root)) {}

int SysfsBattery::percent() {
    const QDir dir(root_);
    // With several batteries the first one that reports a charge, in name order.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString device = dir.filePath(name);
        if (readAttribute(device + QStringLiteral("/type")) != "Battery")
            continue;
        const int value = capacityOf(device);
        if (value != Unknown)
            return value;
    }
    return Unknown;
}
