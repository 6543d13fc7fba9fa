#include "alerts/AlertEngine.h"

#include "alerts/AlertView.h"
#include "alerts/DelayMinutes.h"
#include "platform/AppFiles.h"
#include "platform/Battery.h"
#include "platform/BellnoteError.h"
#include "platform/Clock.h"
#include "platform/ConfigKeys.h"
#include "platform/Conversions.h"
#include "platform/Launcher.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Sound.h"
#include "store/EntryLine.h"
#include "store/Recurrence.h"
#include "store/ScheduleStore.h"

#include <QFile>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// How long before an entry is due the sound gets ready (connects to the
// sound server, decodes the file), so it starts with the window.
constexpr qint64 SoundLeadSeconds = 30;

} // namespace

AlertEngine::AlertEngine(Services& services, ScheduleStore& store, AlertView& window,
                         QObject* parent)
    : QObject(parent), services_(services), store_(store), window_(window) {
    connect(&store_, &ScheduleStore::nextDueScanned, this, &AlertEngine::onNextDueScanned);
}

void AlertEngine::setBatteryAlarm(bool enabled, qint32 threshold) {
    battery_.enabled = enabled;
    battery_.threshold = threshold;
}

void AlertEngine::BellnoteTimer_Timer() {
    try {
        const int percent = services_.battery.percent();
        window_.processPendingEvents();
        window_.refreshEditor(percent);
        checkSchedule();
        readySoundIfDueSoon();
        // 255 means no battery or no readable charge, not a low one.
        if (percent != Battery::Unknown && percent < battery_.threshold && battery_.enabled &&
            !battery_.acknowledged) {
            window_.setAlertText(store_.nextDue().due.toAlertText() + CrLf + batteryLowText());
            battery_.raised = true;
            window_.showAlert();
        }
        if (percent > battery_.threshold)
            battery_.acknowledged = false;
        window_.processPendingEvents();
    } catch (const BellnoteError& error) {
        showTickFailure(error);
    }
}

void AlertEngine::checkSchedule() {
    const Entry& pending = store_.nextDue();
    if (!store_.hasPending() || DateTime::fromQDateTime(services_.clock.now()) < pending.due)
        return;
    const QString head = pending.due.toAlertText() + CrLf;
    const QString text = EntryLine::toDisplay(pending.text);
    if (!recordHoldsAlert()) {
        alertLine_ = store_.nextDueLine();
        launchFailed_ = false;
    }
    if (runsProgram(pending.kind)) {
        window_.setAlertText(head + executingText() + text);
        startProgramOnce();
    } else {
        window_.setAlertText(head + text);
    }
    // The sound first: its worker starts it while the window is shown, so
    // both reach the user together.
    playSoundIfEnabled();
    window_.showAlert();
}

void AlertEngine::startProgramOnce() {
    if (programStarted_ || launchFailed_)
        return;
    try {
        services_.launcher.start(QFile::decodeName(store_.nextDue().text));
        programStarted_ = true;
    } catch (const BellnoteError& error) {
        // Shown once per alert; the alert itself still comes up so it can be dealt with.
        launchFailed_ = true;
        showTickFailure(error);
    }
}

bool AlertEngine::soundEnabled() const {
    try {
        return Conversions::toInt16(services_.settings.RegRead(ConfigKeys::Sound)) == 1;
    } catch (const BellnoteError&) {
        return false; // a missing or unreadable setting means no sound
    }
}

void AlertEngine::playSoundIfEnabled() {
    if (soundEnabled())
        services_.sound.play(services_.appFolder + u'/' + AppFiles::Sound);
}

void AlertEngine::readySoundIfDueSoon() {
    // The setting is read once as an entry comes near, not on every tick;
    // the alert itself reads it again. Ready or not, a start still plays.
    const bool soon = store_.hasPending() &&
                      DateTime::fromQDateTime(services_.clock.now().addSecs(SoundLeadSeconds)) >=
                          store_.nextDue().due;
    if (soon == dueSoon_)
        return;
    dueSoon_ = soon;
    if (soon && soundEnabled()) {
        services_.sound.prepare(services_.appFolder + u'/' + AppFiles::Sound);
        soundPrepared_ = true;
    } else if (!soon && soundPrepared_) {
        services_.sound.release();
        soundPrepared_ = false;
    }
}

bool AlertEngine::recordHoldsAlert() const {
    return scheduleAlertRaised() && store_.hasPending() && store_.nextDueLine() == alertLine_;
}

void AlertEngine::forgetAlert() {
    alertLine_ = QByteArray();
    launchFailed_ = false;
    programStarted_ = false;
}

void AlertEngine::onNextDueScanned() {
    // The schedule changed under the alert: what is on display is no longer pending.
    if (scheduleAlertRaised() && !recordHoldsAlert()) {
        forgetAlert();
        if (!battery_.raised)
            window_.hideAlert();
    }
}

void AlertEngine::showTickFailure(const BellnoteError& error) {
    // Ticks keep coming while the box is open; one box at a time.
    if (failureBoxOpen_)
        return;
    failureBoxOpen_ = true;
    if (error.number() == BellnoteError::FileNotFound)
        services_.boxes.show(invalidFileText(), MsgIcon::Warning, MsgButtons::Ok);
    else
        services_.boxes.show(error.description(), MsgIcon::None, MsgButtons::Ok);
    failureBoxOpen_ = false;
}

void AlertEngine::showHandlerFailure(const BellnoteError& error) {
    services_.boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
}

void AlertEngine::OkCmd_Click() {
    if (battery_.raised) {
        battery_.acknowledged = true;
        battery_.raised = false;
        window_.hideAlert();
        return;
    }
    // Act only on the entry whose alert the user has seen. The record is
    // emptied and read again all the same: one that no longer matches the
    // file, or points past its table, would raise the alert again at once.
    if (!recordHoldsAlert()) {
        store_.clearPending();
        forgetAlert();
        window_.hideAlert();
        reloadAfterChange();
        return;
    }
    const Entry& pending = store_.nextDue();
    const std::optional<DateTime> next = nextOccurrence(pending.due, pending.recurrence);
    programStarted_ = false;
    rewritePending(next);
}

void AlertEngine::delaytxt_KeyPress(qint16& keyAscii) {
    DelayMinutes::filterKey(keyAscii);
}

void AlertEngine::delaycmd_Click(const QString& delayText) {
    const std::optional<qint64> minutes = DelayMinutes::parse(delayText);
    if (!minutes || !store_.hasPending())
        return;
    if (scheduleAlertRaised() && !recordHoldsAlert()) {
        forgetAlert();
        if (!battery_.raised)
            window_.hideAlert();
        return;
    }
    const DateTime delayed = store_.nextDue().due.addMinutes(*minutes);
    if (!delayed.inFileRange())
        return;
    programStarted_ = false;
    rewritePending(delayed);
}

void AlertEngine::rewritePending(const std::optional<DateTime>& due) {
    try {
        if (due)
            store_.movePendingTo(*due);
        else
            store_.removePending();
    } catch (const BellnoteError& error) {
        showHandlerFailure(error);
    }
    store_.clearPending();
    forgetAlert();
    window_.hideAlert();
    reloadAfterChange();
}

void AlertEngine::reloadAfterChange() {
    try {
        store_.reload();
    } catch (const BellnoteError& error) {
        showHandlerFailure(error);
    }
}
