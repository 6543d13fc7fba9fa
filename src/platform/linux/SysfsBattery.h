#pragma once

#include "platform/Battery.h"

#include <QString>

// The machine's battery charge from the kernel's power_supply class: devices of
// `type` Battery whose `scope` is System or absent (a wireless mouse's or
// keyboard's battery has scope Device and is not the machine's). With several,
// their combined charge. Read afresh on every call.
class SysfsBattery : public Battery {
public:
    explicit SysfsBattery(QString root = QStringLiteral("/sys/class/power_supply"));
    int percent() override;

private:
    QString root_;
};
