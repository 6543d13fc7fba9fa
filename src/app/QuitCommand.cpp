#include "app/QuitCommand.h"

#include "platform/InstanceChannel.h"

#include <QDir>
#include <QTextStream>

int quitRunningCopy(const InstanceChannel& channel, const QString& appFolder, QTextStream& err,
                    std::chrono::milliseconds wait) {
    const QString folder = QDir::toNativeSeparators(appFolder);
    QString why;
    switch (channel.requestQuit(wait, &why)) {
    case InstanceChannel::QuitResult::Ended:
        return 0;
    case InstanceChannel::QuitResult::NotRunning:
        err << "Bellnote: no copy of Bellnote is running on the folder " << folder << ".\n";
        break;
    case InstanceChannel::QuitResult::StillRunning:
        err << "Bellnote: the copy running on the folder " << folder << " did not end within "
            << std::chrono::duration_cast<std::chrono::seconds>(wait).count() << " seconds.\n";
        break;
    case InstanceChannel::QuitResult::Refused:
        err << "Bellnote: the copy running on the folder " << folder << " refused to end: " << why
            << "\n";
        break;
    }
    err.flush();
    return 1;
}
