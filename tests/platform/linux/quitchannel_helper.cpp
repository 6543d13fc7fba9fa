// A running copy's side of the quit channel, in a process of its own.
// Arguments: the application folder, the folder of the lock and the socket,
// and "end" (a request ends the process at once, as the program's ending
// does) or "stay" (a request is noted, nothing ends). Takes the folder's lock,
// listens, prints "listening" or "not listening", then "quit" for each
// request; ends when its standard input does.
#include "platform/InstanceLock.h"
#include "platform/QuitChannel.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    InstanceLock lock(args[1], args[2]);
    if (lock.tryLock() != InstanceLock::Result::Acquired)
        return 3;
    const bool end = args[3] == QStringLiteral("end");
    QuitChannel channel(args[1], args[2]);
    const bool listening = channel.listen(lock, [end] {
        std::fputs("quit\n", stdout);
        std::fflush(stdout);
        if (end)
            std::_Exit(0);
    });
    std::fputs(listening ? "listening\n" : "not listening\n", stdout);
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
        }
    });
    return QCoreApplication::exec();
}
