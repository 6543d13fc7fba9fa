#pragma once

#include "platform/Autostart.h"

#include <QString>

// The value "Bellnote" in the user's Run key: Windows starts what it names
// when the user logs on.
class RunKeyAutostart : public Autostart {
public:
    explicit RunKeyAutostart(QString runKey = defaultKey());
    // The value's data: exeFolder + "\Bellnote.exe", unquoted.
    void write(const QString& exeFolder) override;
    // Failure when the value is not there.
    void remove() override;
    bool present() const override;

    // HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run
    static QString defaultKey();
    static QString commandFor(const QString& exeFolder);
    static inline const QString ValueName = QStringLiteral("Bellnote");

private:
    QString runKey_;
};
