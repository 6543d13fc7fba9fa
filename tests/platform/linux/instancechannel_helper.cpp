// A running copy's side of the instance channel, in a process of its own.
// Arguments: the application folder, the folder of the lock and the socket,
// "end" (quit ends the process, as the program's ending does) or "stay"
// (quit is noted, nothing ends), and optionally the idle limit in ms. Takes
// the folder's lock, listens, prints "listening" or "not listening", then
// "quit" for each quit request. Lines on its standard input ask it:
//   count   -> the connections it holds
//   rss     -> its resident memory in KiB
//   gap     -> the longest its event loop was held, in ms, since the last ask
//   starve  -> open files until none is left (accepting then fails)
//   free    -> close them again
// It ends when its standard input does.
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

void say(const QByteArray& line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

qint64 residentKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    InstanceLock lock(args[1], args[2]);
    if (lock.tryLock() != InstanceLock::Result::Acquired)
        return 3;
    const bool end = args[3] == QStringLiteral("end");
    InstanceChannel::Limits limits;
    if (args.size() > 4)
        limits.idle = std::chrono::milliseconds(args[4].toInt());

    InstanceChannel channel(args[1], args[2]);
    channel.handle(InstanceChannel::Request::Quit, [end](const QJsonObject&) {
        say("quit");
        if (end)
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return InstanceChannel::Reply::doneUntilExit();
    });
    say(channel.listen(lock, limits) ? "listening" : "not listening");

    // How long the loop was held: a timer that should run every 20 ms.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    tick.start(20);

    std::vector<int> fillers;
    QByteArray input;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            notifier.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        input.append(buffer, got);
        qsizetype end;
        while ((end = input.indexOf('\n')) >= 0) {
            const QByteArray command = input.left(end);
            input.remove(0, end + 1);
            if (command == "count") {
                say(QByteArray::number(channel.connectionCount()));
            } else if (command == "rss") {
                say(QByteArray::number(residentKib()));
            } else if (command == "gap") {
                say(QByteArray::number(std::max(longestGap, sinceTick.elapsed())));
                longestGap = 0;
            } else if (command == "starve") {
                int fd;
                while ((fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
                    fillers.push_back(fd);
                say(QByteArray::number(qsizetype(fillers.size())));
            } else if (command == "free") {
                for (const int fd : fillers)
                    ::close(fd);
                fillers.clear();
                say("freed");
            }
        }
    });
    return QCoreApplication::exec();
}
