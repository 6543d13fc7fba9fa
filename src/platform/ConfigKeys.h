#pragma once

#include <QString>

// The full value paths of the settings, exactly as the program uses them.
namespace ConfigKeys {
inline const QString Startup = QStringLiteral("HKLM\\SOFTWARE\\BELLNOTE\\STARTUP");
inline const QString Sound = QStringLiteral("HKLM\\SOFTWARE\\BELLNOTE\\SOUND");
inline const QString BatAlrm = QStringLiteral("HKLM\\SOFTWARE\\BELLNOTE\\BAT_ALRM");
inline const QString BatAlrmVal = QStringLiteral("HKLM\\SOFTWARE\\BELLNOTE\\BAT_ALRM_VAL");
inline const QString RunValue =
    QStringLiteral("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Bellnote");
} // namespace ConfigKeys
