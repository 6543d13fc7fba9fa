#include "platform/windows/ShellLauncher.h"

#include "platform/BellnoteError.h"
#include "platform/windows/WidePath.h"
#include "platform/windows/WindowsError.h"

#include <QFileInfo>

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

void ShellLauncher::start(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw BellnoteError::fileNotFound();
    const WidePath file(info.absoluteFilePath());
    const WidePath folder(info.absolutePath());
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // No box of the shell's own: a refusal is reported the program's way.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpVerb = L"open";
    request.lpFile = file.get();
    request.lpDirectory = folder.get();
    request.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&request))
        throw BellnoteError(BellnoteError::InvalidArgument,
                            WindowsError::description(GetLastError()));
}
