#include "platform/AppFolder.h"

#include "platform/AppFiles.h"
#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ScheduleName = AppFiles::Schedule;
const QString SoundName = AppFiles::Sound;

bool holdsOurFiles(const QDir& dir) {
    return dir.exists(SoundName) || dir.exists(ScheduleName);
}

void makePrivateFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return;
    QDir parent = info.absoluteDir();
    if (!parent.mkpath(QStringLiteral(".")))
        return; // the first save reports why
    parent.mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString chooseAppFolder(const QString& exeFolder, const QString& userDataFolder,
                        const QString& installedDataFolder) {
    if (holdsOurFiles(QDir(exeFolder)))
        return exeFolder;

    makePrivateFolder(userDataFolder);
    const QString sound = QDir(userDataFolder).filePath(SoundName);
    const QString chime = QDir(installedDataFolder).filePath(SoundName);
    if (!QFileInfo::exists(sound) && QFileInfo::exists(chime)) {
        try {
            FileAccess::replaceAtomically(sound, FileAccess::readAll(chime));
        } catch (const BellnoteError&) {
            // Without a chime the alert still shows, silently.
        }
    }
    return userDataFolder;
}
