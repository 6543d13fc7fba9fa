#include "shell/StartupSettings.h"

#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/Conversions.h"
#include "platform/Settings.h"

BatterySettings readBatterySettings(Settings& registry) {
    BatterySettings settings;
    try {
        if (Conversions::equalsOne(registry.RegRead(ConfigKeys::BatAlrm))) {
            settings.threshold = Conversions::toInt16(registry.RegRead(ConfigKeys::BatAlrmVal));
            settings.enabled = true;
        }
        return settings;
    } catch (const BellnoteError&) {
    }
    registry.RegWrite(ConfigKeys::BatAlrm, QStringLiteral("0"));
    registry.RegWrite(ConfigKeys::BatAlrmVal, QStringLiteral("10"));
    return {};
}
