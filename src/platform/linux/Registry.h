#pragma once

#include <QString>

// Settings by full registry value path ("HKLM\SOFTWARE\BELLNOTE\STARTUP"),
// string data only, kept in one INI file. Make one per procedure and drop it
// when the procedure returns.
class Registry {
public:
    explicit Registry(QString iniFile);
    // Failure when the value does not exist.
    QString RegRead(const QString& path) const;
    // Creates missing keys.
    void RegWrite(const QString& path, const QString& data);
    // Failure when the value does not exist.
    void RegDelete(const QString& path);

    // ~/.config/Bellnote/registry.ini
    static QString defaultFile();

private:
    QString iniFile_;
};
