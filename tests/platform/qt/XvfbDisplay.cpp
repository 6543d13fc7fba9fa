#include "XvfbDisplay.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbDisplay::XvfbDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = QString("pipe: %1").arg(std::strerror(errno));
        return;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        error_ = QString("fork: %1").arg(std::strerror(errno));
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        const QByteArray fd = QByteArray::number(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp", "-screen", "0",
                 "640x480x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);

    // Xvfb writes the display number once it accepts clients.
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    while (!number.endsWith('\n') && ::poll(&p, 1, 15000) > 0) {
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, n);
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        error_ = "Xvfb did not start (package xvfb, installed by scripts/setup.sh)";
        return;
    }
    pid_ = pid;
    qputenv("DISPLAY", ":" + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}
