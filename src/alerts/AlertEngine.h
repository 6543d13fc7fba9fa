#pragma once

#include "alerts/BatteryAlarm.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class AlertView;
class ScheduleStore;
class BellnoteError;
class DateTime;
struct Services;

// The main window's alert state and handlers: the one-second due check, Ok
// and Delay.
class AlertEngine : public QObject {
    Q_OBJECT
public:
    AlertEngine(Services& services, ScheduleStore& store, AlertView& window,
                QObject* parent = nullptr);

    // Once at start-up, from the battery settings.
    void setBatteryAlarm(bool enabled, qint32 threshold);
    const BatteryAlarm& batteryAlarm() const { return battery_; }
    // The current alert's program has been started (exec_done).
    bool programStarted() const { return programStarted_; }

    void BellnoteTimer_Timer();
    void OkCmd_Click();
    static void delaytxt_KeyPress(qint16& keyAscii);
    void delaycmd_Click(const QString& delayText);

    // A schedule alert is on display (or raised behind the battery alert).
    bool scheduleAlertRaised() const { return !alertLine_.isNull(); }

    static QString executingText() { return tr("Executing File- "); }
    static QString batteryLowText() { return tr("Battery Low"); }
    static QString invalidFileText() { return tr("Invalid File address to execute !"); }

private:
    void checkSchedule();
    void startProgramOnce();
    void playSoundIfEnabled();
    bool soundEnabled() const;
    void readySoundIfDueSoon();
    bool recordHoldsAlert() const;
    void forgetAlert();
    void onNextDueScanned();
    void showTickFailure(const BellnoteError& error);
    void showHandlerFailure(const BellnoteError& error);
    // Writes the entry back with a new due time, or only removes it.
    void rewritePending(const std::optional<DateTime>& due);
    void reloadAfterChange();

    Services& services_;
    ScheduleStore& store_;
    AlertView& window_;
    BatteryAlarm battery_;
    bool programStarted_ = false;
    QByteArray alertLine_;      // the plain line whose alert was raised; null when none
    bool launchFailed_ = false; // the failure of this alert's program start was shown
    bool failureBoxOpen_ = false;
    bool dueSoon_ = false;       // an entry is due within the sound's lead time
    bool soundPrepared_ = false; // the sound was told to get ready
};
