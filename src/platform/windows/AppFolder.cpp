#include "platform/AppFolder.h"

#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "platform/windows/WidePath.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

namespace {

const QString ScheduleName = QStringLiteral("Bellnote.rsf");
const QString SoundName = QStringLiteral("MTP.wav");

bool holdsOurFiles(const QDir& dir) {
    return dir.exists(SoundName) || dir.exists(ScheduleName);
}

// Whether this user may make files in the folder. The file attributes do not
// tell (Program Files is not read-only, only its access list says no), so a
// file is made there and goes again when its handle closes. Its name is one
// of the schedule's temporaries, which the program clears away should it ever
// stay behind.
bool canWriteIn(const QString& folder) {
    const QString probe =
        QDir(folder).filePath(ScheduleName + QLatin1Char('.') +
                              QString::number(QRandomGenerator::global()->bounded(100000, 999999)));
    const HANDLE file = CreateFileW(WidePath(probe).get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace

QString chooseAppFolder(const QString& exeFolder, const QString& userDataFolder,
                        const QString& installedDataFolder) {
    if (holdsOurFiles(QDir(exeFolder)) && canWriteIn(exeFolder))
        return exeFolder;

    QDir().mkpath(userDataFolder); // the first save reports a failure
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
