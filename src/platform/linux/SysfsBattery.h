#pragma once

#include "platform/Battery.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <chrono>

// Battery charge from the kernel's power_supply class: the `capacity` of the
// devices whose `type` is "Battery". The charge is read afresh on every call;
// the devices are listed again when a read fails and at least every
// `relistEvery`, so an idle tick does not walk the folder.
class SysfsBattery : public Battery {
public:
    explicit SysfsBattery(QString root = QStringLiteral("/sys/class/power_supply"),
                          std::chrono::milliseconds relistEvery = std::chrono::minutes(1));
    int percent() override;

private:
    void relist();
    // The first charge among the listed batteries; sets `failed` when one did not read.
    int firstCharge(bool& failed) const;

    QString root_;
    std::chrono::milliseconds relistEvery_;
    QStringList batteries_; // device folders, in name order
    QElapsedTimer listedAt_;
};
