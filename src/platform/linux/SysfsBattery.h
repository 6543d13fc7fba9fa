#pragma once

#include "platform/Battery.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <chrono>

// The machine's battery charge from the kernel's power_supply class: devices of
// `type` Battery whose `scope` is System or absent (a wireless mouse's or
// keyboard's battery has scope Device and is not the machine's). With several,
// their combined charge. The charge is read afresh on every call; the devices
// are listed again when a read fails and at least every `relistEvery`, so an
// idle tick does not walk the folder.
class SysfsBattery : public Battery {
public:
    explicit SysfsBattery(QString root = QStringLiteral("/sys/class/power_supply"),
                          std::chrono::milliseconds relistEvery = std::chrono::minutes(1));
    int percent() override;

private:
    void relist();
    // The listed batteries' charge; sets `failed` when one did not read.
    int charge(bool& failed) const;

    QString root_;
    std::chrono::milliseconds relistEvery_;
    QStringList batteries_; // the system batteries' folders, in name order
    QElapsedTimer listedAt_;
};
