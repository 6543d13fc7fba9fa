#pragma once

#include "platform/Autostart.h"

#include <QString>

// The XDG autostart entry Bellnote.desktop in the given folder.
class XdgAutostart : public Autostart {
public:
    explicit XdgAutostart(QString autostartDir);
    // Writes the entry naming exeFolder + "/Bellnote"; failure on error.
    void write(const QString& exeFolder) override;
    // Removes the entry; failure when there is none.
    void remove() override;
    bool present() const override;
    QString entryPath() const;

    // ~/.config/autostart (XDG_CONFIG_HOME respected)
    static QString defaultDir();
    // The Exec value for a program path, quoted and escaped as the
    // freedesktop.org Desktop Entry format requires.
    static QString execValue(const QString& programPath);
    // What the entry says of the program; the launcher says the same.
    static inline const QString Comment =
        QStringLiteral("Reminders to the second, with an alarm sound, from the notification area");

private:
    QString dir_;
};
