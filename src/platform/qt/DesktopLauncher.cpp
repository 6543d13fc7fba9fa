#include "platform/qt/DesktopLauncher.h"

#include "platform/BellnoteError.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// A start the system refuses is the "invalid call" failure, carrying the
// system's own reason as its text.
BellnoteError refused(const QString& reason) {
    return {BellnoteError::InvalidArgument, reason};
}

} // namespace

void DesktopLauncher::start(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw BellnoteError::fileNotFound();

    if (info.isFile() && info.isExecutable()) {
        QProcess process;
        process.setProgram(info.absoluteFilePath());
        process.setWorkingDirectory(info.absolutePath());
        if (!process.startDetached())
            throw refused(process.errorString());
        return;
    }

    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        throw refused(QCoreApplication::translate("DesktopLauncher",
                                                  "No application is available to open this file"));
}
