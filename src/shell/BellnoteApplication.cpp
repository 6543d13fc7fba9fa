#include "shell/BellnoteApplication.h"

#include "platform/BellnoteError.h"
#include "platform/MessageBoxes.h"

BellnoteApplication::BellnoteApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void BellnoteApplication::setFailureServices(MessageBoxes* boxes, ProgramEnd* end) {
    boxes_ = boxes;
    end_ = end;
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
