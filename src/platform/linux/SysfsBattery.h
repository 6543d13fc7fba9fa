#pragma once

#include "platform/Battery.h"

#include <QString>

// Battery charge from the kernel's power_supply class: the `capacity` of the
// devices whose `type` is "Battery". Read afresh on every call.
class SysfsBattery : public Battery {
public:
    explicit SysfsBattery(QString root = QStringLiteral("/sys/class/power_supply"));
    int percent() override;

private:
    QString root_;
};
