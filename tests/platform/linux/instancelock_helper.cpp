// Takes an application folder's lock in a process of its own, as a second
// copy of the program would. Arguments: the application folder, the lock
// folder ("-": the program's own choice, InstanceLock::defaultDir()). Prints
// what tryLock gave, then holds the lock until its standard input ends (or
// it is killed).
#include "platform/InstanceLock.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    InstanceLock lock(args[1],
                      args[2] == QStringLiteral("-") ? InstanceLock::defaultDir() : args[2]);
    switch (lock.tryLock()) {
    case InstanceLock::Result::Acquired:
        std::fputs("acquired\n", stdout);
        break;
    case InstanceLock::Result::HeldElsewhere:
        std::fputs("held\n", stdout);
        break;
    case InstanceLock::Result::Unavailable:
        std::fputs("unavailable\n", stdout);
        break;
    }
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
