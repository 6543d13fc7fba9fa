#pragma once

#include <QApplication>

class MessageBoxes;
class ProgramEnd;

// The one place where a failure that no handler caught ends up: it is shown
// with its number and description, then the program ends.
class BellnoteApplication : public QApplication {
public:
    BellnoteApplication(int& argc, char** argv);
    void setFailureServices(MessageBoxes* boxes, ProgramEnd* end);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageBoxes* boxes_ = nullptr;
    ProgramEnd* end_ = nullptr;
};
