#pragma once

#include "platform/Settings.h"

#include <QString>

// The registry paths kept in one INI file: the key parts become groups, the
// value name the key. Every call opens the file anew, so one object serves
// the whole program.
class IniSettings : public Settings {
public:
    explicit IniSettings(QString iniFile);
    QString RegRead(const QString& path) const override;
    void RegWrite(const QString& path, const QString& data) override;
    void RegDelete(const QString& path) override;

    // ~/.config/Bellnote/registry.ini
    static QString defaultFile();

private:
    QString iniFile_;
};
