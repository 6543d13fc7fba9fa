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

SysfsBattery::SysfsBattery(QString root, std::chrono::milliseconds relistEvery)
    : root_(std::move(root)), relistEvery_(relistEvery) {}

void SysfsBattery::relist() {
    batteries_.clear();
    const QDir dir(root_);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString device = dir.filePath(name);
        if (readAttribute(device + QStringLiteral("/type")) == "Battery")
            batteries_ << device;
    }
    listedAt_.start();
}

int SysfsBattery::firstCharge(bool& failed) const {
    // With several batteries the first one that reports a charge, in name order.
    for (const QString& device : batteries_) {
        const int value = capacityOf(device);
        if (value != Unknown)
            return value;
        failed = true;
    }
    return Unknown;
}

int SysfsBattery::percent() {
    if (!listedAt_.isValid() || listedAt_.elapsed() >= relistEvery_.count())
        relist();
    bool failed = false;
    const int value = firstCharge(failed);
    if (!failed)
        return value;
    // A device may have gone or come: read again from a fresh list.
    relist();
    return firstCharge(failed);
}
