#include "platform/linux/SysfsBattery.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Attribute files hold one short line; a bounded read keeps an odd file cheap.
QByteArray readAttribute(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64).trimmed();
}

std::optional<qint64> number(const QString& device, const char* attribute) {
    bool ok = false;
    const qint64 value = readAttribute(device + '/' + QLatin1String(attribute)).toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

bool isSystemBattery(const QString& device) {
    if (readAttribute(device + QStringLiteral("/type")) != "Battery")
        return false;
    const QByteArray scope = readAttribute(device + QStringLiteral("/scope"));
    return scope.isEmpty() || scope == "System";
}

// What one battery holds now and when full, in the unit its driver reports.
struct Reading {
    std::optional<qint64> energyNow, energyFull; // µWh
    std::optional<qint64> chargeNow, chargeFull; // µAh
    std::optional<qint64> capacity;              // percent

    bool hasEnergy() const { return energyNow && energyFull && *energyFull > 0; }
    bool hasCharge() const { return chargeNow && chargeFull && *chargeFull > 0; }
    bool hasCapacity() const { return capacity && *capacity <= 100; }
    bool any() const { return hasEnergy() || hasCharge() || hasCapacity(); }
};

Reading readingOf(const QString& device) {
    return {number(device, "energy_now"), number(device, "energy_full"),
            number(device, "charge_now"), number(device, "charge_full"),
            number(device, "capacity")};
}

int rounded(double percent) {
    return static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0)));
}

// Summed contents over summed full capacities, as the desktop's power status
// reports several batteries; capacities are only averaged when the drivers do
// not all report the same unit.
int combined(const QList<Reading>& readings) {
    if (readings.size() == 1 && readings.front().hasCapacity())
        return static_cast<int>(*readings.front().capacity);
    const auto all = [&](bool (Reading::*has)() const) {
        return std::all_of(readings.begin(), readings.end(),
                           [&](const Reading& r) { return (r.*has)(); });
    };
    const auto ratio = [&](std::optional<qint64> Reading::*now,
                           std::optional<qint64> Reading::*full) {
        double sumNow = 0, sumFull = 0;
        for (const Reading& r : readings) {
            sumNow += static_cast<double>(*(r.*now));
            sumFull += static_cast<double>(*(r.*full));
        }
        return rounded(100.0 * sumNow / sumFull);
    };
    if (all(&Reading::hasEnergy))
        return ratio(&Reading::energyNow, &Reading::energyFull);
    if (all(&Reading::hasCharge))
        return ratio(&Reading::chargeNow, &Reading::chargeFull);
    double sum = 0;
    int count = 0;
    for (const Reading& r : readings) {
        if (r.hasCapacity()) {
            sum += static_cast<double>(*r.capacity);
            ++count;
        } else if (r.hasEnergy()) {
            sum += 100.0 * static_cast<double>(*r.energyNow) / static_cast<double>(*r.energyFull);
            ++count;
        } else if (r.hasCharge()) {
            sum += 100.0 * static_cast<double>(*r.chargeNow) / static_cast<double>(*r.chargeFull);
            ++count;
        }
    }
    return rounded(sum / count);
}

// One battery alone: its own capacity, the one file an idle tick then reads.
std::optional<int> aloneCharge(const QString& device) {
    const std::optional<qint64> capacity = number(device, "capacity");
    if (capacity && *capacity <= 100)
        return static_cast<int>(*capacity);
    return std::nullopt;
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
        if (isSystemBattery(device))
            batteries_ << device;
    }
    listedAt_.start();
}

int SysfsBattery::charge(bool& failed) const {
    if (batteries_.size() == 1) {
        if (const std::optional<int> alone = aloneCharge(batteries_.front()))
            return *alone;
    }
    QList<Reading> readings;
    for (const QString& device : batteries_) {
        const Reading r = readingOf(device);
        if (r.any())
            readings.append(r);
        else
            failed = true;
    }
    if (readings.isEmpty())
        return Unknown;
    return combined(readings);
}

int SysfsBattery::percent() {
    if (!listedAt_.isValid() || listedAt_.elapsed() >= relistEvery_.count())
        relist();
    bool failed = false;
    const int value = charge(failed);
    if (!failed)
        return value;
    // A device may have gone or come: read again from a fresh list.
    relist();
    failed = false;
    return charge(failed);
}
