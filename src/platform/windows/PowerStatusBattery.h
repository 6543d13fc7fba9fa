#pragma once

#include "platform/Battery.h"

// The charge Windows reports for the machine's batteries.
class PowerStatusBattery : public Battery {
public:
    int percent() override;
};

// 0..100 as it is; anything else (255: Windows cannot tell) is Unknown.
int batteryPercentFrom(unsigned char lifePercent);
