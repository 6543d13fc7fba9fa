#pragma once

#include <QDir>
#include <QString>

// A path as the wide-character Windows calls take it: backslashes, and kept
// alive as long as the object.
class WidePath {
public:
    explicit WidePath(const QString& path) : native_(QDir::toNativeSeparators(path)) {}
    const wchar_t* get() const { return reinterpret_cast<const wchar_t*>(native_.utf16()); }
    const QString& text() const { return native_; }

private:
    QString native_;
};
