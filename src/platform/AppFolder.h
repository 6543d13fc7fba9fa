#pragma once

#include <QString>

// Where the schedule file and the alarm sound live. A folder that already
// holds MTP.wav or Bellnote.rsf beside the executable (the build tree, a
// portable copy) is the application folder. Otherwise the copy is installed,
// its own folder is not the user's to write, and the files go to
// userDataFolder: made private to the user on first use, with the default
// chime copied in from installedDataFolder while it has none.
QString chooseAppFolder(const QString& exeFolder, const QString& userDataFolder,
                        const QString& installedDataFolder);
