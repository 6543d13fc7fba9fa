#pragma once

#include "alerts/AlertEngine.h"
#include "alerts/AlertView.h"
#include "alerts/SecondTimer.h"
#include "shell/AlertInSight.h"
#include "shell/AlertWindow.h"
#include "shell/TrayMenu.h"

#include <QObject>

#include <functional>

class ScheduleStore;
struct Services;

// The main form "Bellnotefrm": its start-up, its one-second timer, and its
// parts — the alert window, the alert logic and the tray menu.
class MainWindow : public QObject, public AlertView {
    Q_OBJECT
public:
    MainWindow(Services& services, ScheduleStore& store, QObject* parent = nullptr);

    // The start-up sequence.
    void Form_Load();
    // The first-run check.
    void Registry_Reader();
    // What the one-second timer does: the alerts' tick, then a look whether
    // the alert is in sight.
    void tick();

    AlertEngine& alerts() { return alerts_; }
    AlertWindow& alertWindow() { return window_; }
    TrayMenu& trayMenu() { return menu_; }

    static QString firstRunText();

    // AlertView
    void setAlertText(const QString& text) override;
    void showAlert() override;
    void hideAlert() override;
    void refreshEditor(int batteryPercent) override;
    void processPendingEvents() override;

private:
    void runStartupStep(const std::function<void()>& step);

    Services& services_;
    ScheduleStore& store_;
    AlertWindow window_;
    AlertInSight sight_;
    AlertEngine alerts_;
    SecondTimer timer_;
    TrayMenu menu_;
    QString alertText_;
};
