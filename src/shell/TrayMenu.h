#pragma once

#include "shell/Systray.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AboutBox;
class ChoicesWindow;
class EntryForm;
class QMenu;
class ScheduleStore;
class SettingsDialog;
class StatusList;
class QWidget;
struct Services;

// The main form's right-button menu "RTMenu" on the notification-area icon,
// the windows it opens (one of each at a time), and the program's end.
class TrayMenu : public QObject {
    Q_OBJECT
public:
    // `alert`: the window that a window opened here must not cover.
    TrayMenu(Services& services, ScheduleStore& store, const QWidget& alert,
             QObject* parent = nullptr);
    ~TrayMenu() override;

    void SysTrayMouseEventHandler();
    void AboutBellnote_RTMenu_Click();
    void AddNew_RTMenu_Click();
    void DisplayStatus_RTMenu_Click();
    void Settings_RTMenu_Click();
    void CloseBellnote_RTMenu_Click();
    // The close confirmation's ending answer, without the question: also for
    // --quit and the session's end. Never returns.
    void endProgram();
    // The menu's choices in a window of their own, raised and focused: the way
    // in where no notification area shows the icon.
    void showChoices();
    ChoicesWindow* choicesWindow() const;
    // The settings dialog as the first run shows it: modal, until closed.
    void runFirstSettings();

    Systray& systray() { return systray_; }
    QMenu* RTMenu() const { return menu_.get(); }
    // The open windows; null when closed.
    AboutBox* aboutWindow() const;
    EntryForm* editorWindow() const;
    StatusList* statusWindow() const;
    SettingsDialog* settingsWindow() const;

    static QString tipText() { return tr("Bellnote is ON"); }
    static QString closeText();

private:
    Services& services_;
    ScheduleStore& store_;
    const QWidget& alert_;
    Systray systray_;
    std::unique_ptr<QMenu> menu_;
    QPointer<AboutBox> aboutWindow_;
    QPointer<EntryForm> editorWindow_;
    QPointer<StatusList> statusWindow_;
    QPointer<SettingsDialog> settingsWindow_;
    QPointer<ChoicesWindow> choicesWindow_;
};
