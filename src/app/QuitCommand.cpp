#include "app/QuitCommand.h"

#include "platform/QuitChannel.h"

#include <QDir>
#include <QTextStream>

int quitRunningCopy(const QuitChannel& channel, const QString& appFolder, QTextStream& err,
                    std::chrono::milliseconds wait) {
    const QString folder = QDir::toNativeSeparators(appFolder);
    switch (channel.requestQuit(wait)) {
    case QuitChannel::Request::Ended:
        return 0;
    case QuitChannel::Request::NotRunning:
        err << "Bellnote: no copy of Bellnote is running on the folder " << folder << ".\n";
        break;
    case QuitChannel::Request::StillRunning:
        err << "Bellnote: the copy running on the folder " << folder << " did not end within "
            << std::chrono::duration_cast<std::chrono::seconds>(wait).count() << " seconds.\n";
        break;
    }
    err.flush();
    return 1;
}
