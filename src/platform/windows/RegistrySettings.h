#pragma once

#include "platform/Settings.h"

#include <QList>
#include <QSettings>
#include <QString>

// The registry paths the program uses ("HKLM\SOFTWARE\BELLNOTE\STARTUP") in
// the real registry, as string values, with the path's root replaced by a key
// of the user's own: a normal user cannot write HKLM, and each user keeps
// their own settings. So the program's values live in
// HKEY_CURRENT_USER\SOFTWARE\BELLNOTE.
class RegistrySettings : public Settings {
public:
    explicit RegistrySettings(QString userRoot = QStringLiteral("HKEY_CURRENT_USER"));
    QString RegRead(const QString& path) const override;
    void RegWrite(const QString& path, const QString& data) override;
    void RegDelete(const QString& path) override;

    // A key whose values may be taken over, and the registry view to read it in.
    struct Source {
        QString key;
        QSettings::Format format;
    };
    // Where the settings of earlier copies are: HKLM\SOFTWARE\BELLNOTE (in
    // the 64-bit and the 32-bit view) and the copy that Windows kept for a
    // user who could not write HKLM (VirtualStore); a later source wins.
    static QList<Source> machineSources();

    // On a first start, while userRoot\SOFTWARE\BELLNOTE holds no value, its
    // values are taken from the sources. Returns how many were taken.
    int importOnFirstStart(const QList<Source>& sources = machineSources());

    // userRoot\SOFTWARE\BELLNOTE
    QString programKey() const;

private:
    // The full key path under userRoot and the value name for a path.
    std::pair<QString, QString> locate(const QString& path) const;

    QString userRoot_;
};
