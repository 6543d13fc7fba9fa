#include "platform/windows/PowerStatusBattery.h"

#include <windows.h>

int batteryPercentFrom(unsigned char lifePercent) {
    return lifePercent <= 100 ? lifePercent : Battery::Unknown;
}

int PowerStatusBattery::percent() {
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status))
        return Unknown;
    return batteryPercentFrom(status.BatteryLifePercent);
}
