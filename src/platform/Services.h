#pragma once

#include <QString>

class AlertCover;
class AlertNotifier;
class Autostart;
class Battery;
class Clock;
class FileDialogs;
class Launcher;
class MachineSerial;
class MessageBoxes;
class ProgramEnd;
class Settings;
class Sound;
class TrayPresence;

// What the windows reach the system through; main() fills it with the real
// adapters, tests with fakes and temporary folders.
struct Services {
    QString appFolder;    // the schedule and sound file (AppFolder.h says which)
    QString exeFolder;    // the running program's folder, for starting it at login
    Settings& settings;   // the values behind the registry paths
    Autostart& autostart; // starting at login
    Clock& clock;
    MessageBoxes& boxes;
    FileDialogs& dialogs;
    ProgramEnd& end;
    MachineSerial& serial;
    Battery& battery;
    Sound& sound;
    Launcher& launcher;
    AlertNotifier& notifier; // the alert as a desktop notification, where one is needed
    AlertCover& cover;       // whether another window hides the alert
    TrayPresence& tray;      // whether there is a notification area for the icon
};
