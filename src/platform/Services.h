#pragma once

#include <QString>

class Battery;
class Clock;
class FileDialogs;
class Launcher;
class MachineSerial;
class MessageBoxes;
class ProgramEnd;
class Sound;

// What the windows reach the system through; main() fills it with the real
// adapters, tests with fakes and temporary folders.
struct Services {
    QString appFolder;    // folder of the executable: schedule and sound file
    QString registryFile; // INI file behind the registry paths
    QString autostartDir; // where Bellnote.desktop goes
    Clock& clock;
    MessageBoxes& boxes;
    FileDialogs& dialogs;
    ProgramEnd& end;
    MachineSerial& serial;
    Battery& battery;
    Sound& sound;
    Launcher& launcher;
};
