// Ends itself through ImmediateProgramEnd from inside the event loop, with
// output still in the stdio buffers and a window whose close handler would talk.
#include "platform/qt/ImmediateProgramEnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

class TalkingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        std::fputs("[close handler]", stdout);
        event->accept();
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::atexit([] { std::fputs("[exit handler]", stdout); });
    TalkingWindow window;
    window.show();
    QTimer::singleShot(0, [] {
        // cerr first: writing to it flushes cout and stdout.
        std::cerr << "on cerr";
        std::fputs("buffered on stdout", stdout);
        std::cout << " and on cout";
        ImmediateProgramEnd().endNow();
    });
    const int code = app.exec();
    std::fputs("[after the event loop]", stdout);
    return code == 0 ? 3 : code;
}
