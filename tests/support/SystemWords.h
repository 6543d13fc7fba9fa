#pragma once

#include <QString>

// What the system says for the failures the tests provoke, in the program's
// "Error N: ..." words, and the captions that name the system.
namespace SystemWords {
#ifdef Q_OS_WIN
inline const QString MissingFolder =
    QStringLiteral("Error 3: The system cannot find the path specified.");
inline const QString FolderInTheFilesPlace = QStringLiteral("Error 5: Access is denied.");
inline const QString StartupCaption = QStringLiteral("Start at Windows startup");
#else
inline const QString MissingFolder = QStringLiteral("Error 2: No such file or directory");
inline const QString FolderInTheFilesPlace = QStringLiteral("Error 21: Is a directory");
inline const QString StartupCaption = QStringLiteral("Start at login");
#endif
} // namespace SystemWords
