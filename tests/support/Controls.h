#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of kind T with this object name anywhere below `window`. A
// missing one, or one of another kind, ends the test run with a message, so
// no test goes on against a null pointer.
template <class T> T* child(const QObject* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window->objectName()),
               T::staticMetaObject.className(), qPrintable(name));
    return found;
}

template <class T> T* child(const QObject* window, const char* name) {
    return child<T>(window, QString::fromLatin1(name));
}
