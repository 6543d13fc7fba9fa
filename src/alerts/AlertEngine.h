#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class AlertWindow;
class BellnoteMod;
class BellnoteError;
struct Services;

// The main window's alert state and handlers: the one-second due check, Ok
// and Delay.
class AlertEngine : public QObject {
    Q_OBJECT
public:
    AlertEngine(Services& services, BellnoteMod& store, AlertWindow& window,
                QObject* parent = nullptr);

    // Set once at start-up from the battery settings.
    qint16 bat_status_query = 0;
    qint32 bat_alrm_setval = 0;
    // The current low-battery episode has been acknowledged.
    qint16 bat_alrm_act = 0;
    // The alert window carries the battery alert.
    qint16 bat_alrm_gen = 0;
    // The current alert's program has been started.
    qint16 exec_done = 0;

    void BellnoteTimer_Timer();
    void OkCmd_Click();
    static void delaytxt_KeyPress(qint16& keyAscii);
    void delaycmd_Click(const QString& delayText);

    // A schedule alert is on display (or raised behind the battery alert).
    bool scheduleAlertRaised() const { return !alertLine_.isNull(); }

    static QString executingText() { return QStringLiteral("Executing File- "); }
    static QString batteryLowText() { return QStringLiteral("Battery Low"); }
    static QString invalidFileText() { return QStringLiteral("Invalid File address to execute !"); }

private:
    void checkSchedule();
    void startProgramOnce();
    void playSoundIfEnabled();
    bool recordHoldsAlert() const;
    void forgetAlert();
    void onNextDueScanned();
    void showTickFailure(const BellnoteError& error);
    void showHandlerFailure(const BellnoteError& error);
    // Writes the entry back with a new due time, or only removes it.
    void rewritePending(const QByteArray* newLine);
    void reloadAfterChange();

    Services& services_;
    BellnoteMod& store_;
    AlertWindow& window_;
    QByteArray alertLine_;      // the plain line whose alert was raised; null when none
    bool launchFailed_ = false; // the failure of this alert's program start was shown
    bool failureBoxOpen_ = false;
};
