#include "platform/Topmost.h"

#include <QWidget>
#include <QWindow>

namespace {

void setStaysOnTop(QWidget* window, bool on) {
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // overrideWindowFlags does not re-create (and so hide) the window; the
    // native window takes the hint directly.
    window->overrideWindowFlags(flags.setFlag(Qt::WindowStaysOnTopHint, on));
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, on);
}

} // namespace

void SetTopmost(QWidget* window) {
    setStaysOnTop(window, true);
}

void ClearTopmost(QWidget* window) {
    setStaysOnTop(window, false);
}
