#pragma once

#include <QString>

// Starting at login: the XDG autostart entry Bellnote.desktop, present exactly
// while the start-up setting is on.
class Autostart {
public:
    explicit Autostart(QString autostartDir);
    // Writes the entry naming exeFolder + "/Bellnote"; failure on error.
    void write(const QString& exeFolder);
    // Removes the entry; failure when there is none.
    void remove();
    bool present() const;
    QString entryPath() const;

    // ~/.config/autostart (XDG_CONFIG_HOME respected)
    static QString defaultDir();
    // The Exec value for a program path, quoted and escaped as the Desktop
    // Entry Specification requires.
    static QString execValue(const QString& programPath);

private:
    QString dir_;
};
