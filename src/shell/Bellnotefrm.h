#pragma once

#include "alerts/AlertEngine.h"
#include "alerts/AlertWindow.h"
#include "alerts/SecondTimer.h"
#include "shell/Systray.h"

#include <QPointer>
#include <QWidget>

class Aboutfrm;
class BellnoteMod;
class MenuScrnfrm;
class NewBellnotefrm;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Settingsfrm;
struct Services;

// The main window: start-up, the tray menu, and — when an entry falls due —
// the always-on-top alert window.
class Bellnotefrm : public QWidget, public AlertWindow {
    Q_OBJECT
public:
    Bellnotefrm(Services& services, BellnoteMod& store, QWidget* parent = nullptr);
    ~Bellnotefrm() override;

    // The start-up sequence.
    void Form_Load();
    // The alert window's own controls. Start-up builds them right after the
    // tray icon, so fonts load after the icon is up; idempotent.
    void buildAlertControls();
    // The first-run check.
    void Registry_Reader();
    void SysTrayMouseEventHandler();

    void AboutBellnote_RTMenu_Click();
    void AddNew_RTMenu_Click();
    void DisplayStatus_RTMenu_Click();
    void Settings_RTMenu_Click();
    void CloseBellnote_RTMenu_Click();
    // The close confirmation's ending answer, without the question: also for
    // --quit and the session's end. Never returns.
    void endProgram();

    AlertEngine& alerts() { return alerts_; }
    Systray& systray() { return systray_; }
    QMenu* RTMenu() const { return rtMenu_; }
    QString alertText() const { return alertText_; }
    SecondTimer& BellnoteTimer() { return timer_; }

    QPointer<Aboutfrm> aboutWindow;
    QPointer<NewBellnotefrm> editorWindow;
    QPointer<MenuScrnfrm> statusWindow;
    QPointer<Settingsfrm> settingsWindow;

    static QString tipText() { return tr("Bellnote is ON"); }
    static QString firstRunText();
    static QString closeText();

    // AlertWindow
    void setAlertText(const QString& text) override;
    void showAlert() override;
    void hideAlert() override;
    void refreshEditor(int batteryPercent) override;
    void processPendingEvents() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layOutControls();
    void buildMenu();
    void Form_Activate();
    void runStartupStep(const std::function<void()>& step);

    Services& services_;
    BellnoteMod& store_;
    AlertEngine alerts_;
    SecondTimer timer_;
    Systray systray_;
    QMenu* rtMenu_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QPushButton* okCmd_ = nullptr;
    QLineEdit* delaytxt_ = nullptr;
    QPushButton* delaycmd_ = nullptr;
    QLabel* label1_ = nullptr;
    QString alertText_;
    bool centred_ = false;
};
