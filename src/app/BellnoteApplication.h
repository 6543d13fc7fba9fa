#pragma once

#include <QApplication>

#include <functional>

class MessageBoxes;
class ProgramEnd;

// The one place where a failure that no handler caught ends up: it is shown
// with its number and description, then the program ends.
class BellnoteApplication : public QApplication {
public:
    BellnoteApplication(int& argc, char** argv);
    // The program's name, version, launcher and icon, as the desktop shows
    // them (a Wayland compositor finds the icon through the launcher's name);
    // hiding its windows does not end it.
    static void takeProgramIdentity();
    void setFailureServices(MessageBoxes* boxes, ProgramEnd* end);
    bool notify(QObject* receiver, QEvent* event) override;
    // A request to quit (the session ending: the session manager's "die")
    // takes this way instead of Qt's, which would first ask every window to
    // close, and the main window refuses.
    void setQuitHandler(std::function<void()> handler);

protected:
    bool event(QEvent* event) override;

private:
    MessageBoxes* boxes_ = nullptr;
    ProgramEnd* end_ = nullptr;
    std::function<void()> quit_;
};
