#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>

TempFolder::TempFolder() {
    if (!dir_.isValid())
        qFatal("cannot create a temporary folder");
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write test file");
}

QByteArray TempFolder::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempFolder::exists(const QString& name) const {
    return QFileInfo::exists(file(name));
}
