#include "app/DisplayPlatform.h"

namespace {

// Qt takes "-platform NAME" with one dash or two.
bool platformGiven(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return true;
    }
    return false;
}

} // namespace

QByteArray chooseDisplayPlatform(const QProcessEnvironment& environment,
                                 const QStringList& arguments) {
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() || platformGiven(arguments))
        return {};
    const bool wayland =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    if (!wayland)
        return {};
    // Natively should XWayland not answer after all (a DISPLAY left over).
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return QByteArrayLiteral("xcb;wayland");
    return QByteArrayLiteral("wayland");
}
