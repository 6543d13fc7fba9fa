#pragma once

#include <QtGlobal>

// Raises this process's soft limit of open files to its hard limit. The
// usual soft limit of 1,024 is a relic of select(); the program and its
// libraries wait with poll, and a burst of descriptors (many local clients,
// files and sounds at once) should not make opening the schedule fail.
// Gives the soft limit in force afterwards, -1 when it cannot be read.
qint64 raiseOpenFileLimit();
