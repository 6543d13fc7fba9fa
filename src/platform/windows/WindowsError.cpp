#include "platform/windows/WindowsError.h"

#include <QCoreApplication>

#include <windows.h>

namespace {

struct KnownError {
    unsigned long code;
    const char* text;
};

const KnownError Known[] = {
    {ERROR_FILE_NOT_FOUND,
     QT_TRANSLATE_NOOP("WindowsError", "The system cannot find the file specified.")},
    {ERROR_PATH_NOT_FOUND,
     QT_TRANSLATE_NOOP("WindowsError", "The system cannot find the path specified.")},
    {ERROR_ACCESS_DENIED, QT_TRANSLATE_NOOP("WindowsError", "Access is denied.")},
    {ERROR_WRITE_PROTECT, QT_TRANSLATE_NOOP("WindowsError", "The media is write protected.")},
    {ERROR_NOT_READY, QT_TRANSLATE_NOOP("WindowsError", "The device is not ready.")},
    {ERROR_SHARING_VIOLATION,
     QT_TRANSLATE_NOOP("WindowsError", "The process cannot access the file because it is being "
                                       "used by another process.")},
    {ERROR_LOCK_VIOLATION,
     QT_TRANSLATE_NOOP("WindowsError", "The process cannot access the file because another "
                                       "process has locked a portion of the file.")},
    {ERROR_HANDLE_DISK_FULL, QT_TRANSLATE_NOOP("WindowsError", "The disk is full.")},
    {ERROR_DISK_FULL, QT_TRANSLATE_NOOP("WindowsError", "There is not enough space on the disk.")},
    {ERROR_FILENAME_EXCED_RANGE,
     QT_TRANSLATE_NOOP("WindowsError", "The filename or extension is too long.")},
    {ERROR_USER_MAPPED_FILE,
     QT_TRANSLATE_NOOP("WindowsError", "The requested operation cannot be performed on a file "
                                       "with a user-mapped section open.")},
};

QString systemMessage(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text;
    if (length > 0 && buffer)
        text = QString::fromWCharArray(buffer, static_cast<qsizetype>(length)).trimmed();
    LocalFree(buffer);
    return text;
}

} // namespace

namespace WindowsError {

QString description(unsigned long code) {
    for (const KnownError& known : Known) {
        if (known.code == code)
            return QCoreApplication::translate("WindowsError", known.text);
    }
    const QString text = systemMessage(code);
    if (!text.isEmpty())
        return text;
    return QCoreApplication::translate("WindowsError", "Unknown error %1").arg(code);
}

BellnoteError fromCode(unsigned long code) {
    return {static_cast<int>(code), description(code)};
}

BellnoteError last() {
    return fromCode(GetLastError());
}

} // namespace WindowsError
