#include "platform/linux/XdgAutostart.h"

#include "BellnoteConfig.h"
#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "platform/common/UserConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// The general escapes of a string value in a desktop file; applied on top of
// the Exec quoting, so one backslash of the Exec value becomes two in the file.
QString escapedString(const QString& value) {
    QString out;
    out.reserve(value.size() * 2);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

XdgAutostart::XdgAutostart(QString autostartDir) : dir_(std::move(autostartDir)) {}

QString XdgAutostart::entryPath() const {
    return dir_ + QStringLiteral("/Bellnote.desktop");
}

void XdgAutostart::write(const QString& exeFolder) {
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(dir_).toStdString(), ec);
    if (ec)
        throw BellnoteError::fromErrno(ec.value());
    // Icon and Comment as in the launcher, for the desktops that list the
    // programs started at login.
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Bellnote\n"
                       "Comment=%1\n"
                       "Icon=%2\n"
                       "Exec=%3\n")
            .arg(XdgAutostart::Comment, QStringLiteral(BELLNOTE_APP_ID),
                 escapedString(execValue(exeFolder + QStringLiteral("/Bellnote"))));
    FileAccess::replaceAtomically(entryPath(), entry.toUtf8());
}

void XdgAutostart::remove() {
    if (!present())
        throw BellnoteError::fileNotFound();
    FileAccess::remove(entryPath());
}

bool XdgAutostart::present() const {
    return QFileInfo::exists(entryPath());
}

QString XdgAutostart::defaultDir() {
    return userConfigDir() + QStringLiteral("/autostart");
}

QString XdgAutostart::execValue(const QString& programPath) {
    QString out = QStringLiteral("\"");
    for (const QChar c : programPath) {
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            out += QLatin1Char('\\');
            out += c;
            break;
        case '%': // a field code otherwise
            out += QLatin1String("%%");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}
