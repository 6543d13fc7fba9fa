#include "settings/SoundFileCopy.h"

#include "platform/AtomicFile.h"
#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

void replaceWithCopy(const QString& source, const QString& target) {
    const QFileInfo from(source);
    const QFileInfo to(target);
    // Nothing to copy (gone since it was chosen): the sound stays as it is.
    if (!from.isFile())
        return;
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw BellnoteError::fromErrno(errno != 0 ? errno : EIO);
    AtomicFile out(target);
    char buffer[64 * 1024];
    while (true) {
        errno = 0;
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            throw BellnoteError::fromErrno(errno != 0 ? errno : EIO);
        if (got == 0)
            break;
        out.write(buffer, got);
    }
    out.commit();
}

void removeInterruptedCopies(const QString& target) {
    FileAccess::removeStaleTemporaries(target);
}
