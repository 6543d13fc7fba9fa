#pragma once

#include <QSettings>
#include <QString>
#include <QUuid>

// A key of the current user's own, fresh for one test and gone after it, that
// stands in for HKEY_CURRENT_USER (or any other root), so tests never meet
// the user's real settings.
class RegistrySandbox {
public:
    RegistrySandbox()
        : root_(QStringLiteral("HKEY_CURRENT_USER\\Software\\BellnoteTests\\") +
                QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    ~RegistrySandbox() {
        QSettings parent(QStringLiteral("HKEY_CURRENT_USER\\Software\\BellnoteTests"),
                         QSettings::NativeFormat);
        parent.remove(root_.section(QLatin1Char('\\'), -1));
    }
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    const QString& root() const { return root_; }
    QString key(const QString& below) const { return root_ + QLatin1Char('\\') + below; }

private:
    QString root_;
};
