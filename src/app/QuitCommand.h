#pragma once

#include <QString>

#include <chrono>

class QTextStream;
class InstanceChannel;

// How long "Bellnote --quit" waits for the running copy to be gone.
constexpr std::chrono::seconds QuitWait{10};

// "Bellnote --quit": ends the copy that runs on `appFolder` the way the tray
// menu's close does, without asking. Says on `err` why not when it cannot;
// gives the exit status: 0 once that copy has ended, 1 otherwise.
int quitRunningCopy(const InstanceChannel& channel, const QString& appFolder, QTextStream& err,
                    std::chrono::milliseconds wait = QuitWait);
