#include "platform/common/UserConfig.h"

#include <QDir>
#include <QStandardPaths>

QString userConfigDir() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Qt passes a relative XDG_CONFIG_HOME through; the XDG rules say to ignore it.
    if (QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config;
}
