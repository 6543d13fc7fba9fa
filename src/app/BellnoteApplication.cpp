#include "app/BellnoteApplication.h"

#include "BellnoteConfig.h"
#include "platform/BellnoteError.h"
#include "platform/MessageBoxes.h"
#include "shell/BellIcon.h"

BellnoteApplication::BellnoteApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void BellnoteApplication::takeProgramIdentity() {
    setApplicationName(QStringLiteral("Bellnote"));
    setApplicationVersion(QStringLiteral(BELLNOTE_VERSION));
    setDesktopFileName(QStringLiteral(BELLNOTE_APP_ID));
    // The program lives in the notification area; hiding its windows does not end it.
    setQuitOnLastWindowClosed(false);
    // Every window carries the program's icon unless it sets one of its own.
    setWindowIcon(programIcon());
}

void BellnoteApplication::setFailureServices(MessageBoxes* boxes, ProgramEnd* end) {
    boxes_ = boxes;
    end_ = end;
}

void BellnoteApplication::setQuitHandler(std::function<void()> handler) {
    quit_ = std::move(handler);
}

bool BellnoteApplication::event(QEvent* event) {
    if (event->type() == QEvent::Quit && quit_) {
        quit_();
        return true;
    }
    return QApplication::event(event);
}

bool BellnoteApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const BellnoteError& error) {
        if (boxes_)
            boxes_->show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
        if (end_)
            end_->endNow();
        std::_Exit(1);
    }
}
