#include "alerts/AlertEngine.h"

#include "alerts/AlertWindow.h"
#include "alerts/DelayMinutes.h"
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
#include "store/BellnoteMod.h"
#include "store/EntryLine.h"

#include <QFile>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The recurrence steps; nullopt for a code that does not move the entry.
std::optional<DateTime> stepOn(const DateTime& due, qint16 recurrence) {
    switch (recurrence) {
    case 1:
        return due.addDays(1);
    case 2:
        return due.addDays(7);
    case 3:
        return due.addDays(15);
    case 4:
        return due.addMonths(1);
    case 5:
        return due.addYears(1);
    default:
        return std::nullopt;
    }
}

// The due time Ok writes back; nullopt when the entry goes. A code outside
// 1..5 goes like "Once": written back unchanged it would be due again at once.
// A four-digit year before 2000 reads but cannot be written, so such an entry
// moves on by whole periods to its first time the file can hold.
std::optional<DateTime> nextOccurrence(const DateTime& due, qint16 recurrence) {
    std::optional<DateTime> next = stepOn(due, recurrence);
    while (next && *next < DateTime::fileRangeFirst())
        next = stepOn(*next, recurrence);
    if (next && !next->inFileRange())
        return std::nullopt;
    return next;
}

} // namespace

AlertEngine::AlertEngine(Services& services, BellnoteMod& store, AlertWindow& window,
                         QObject* parent)
    : QObject(parent), services_(services), store_(store), window_(window) {
    connect(&store_, &BellnoteMod::nextDueScanned, this, &AlertEngine::onNextDueScanned);
}

void AlertEngine::BellnoteTimer_Timer() {
    try {
        const int percent = services_.battery.percent();
        window_.processPendingEvents();
        window_.refreshEditor(percent);
        checkSchedule();
        // 255 means no battery or no readable charge, not a low one.
        if (percent != Battery::Unknown && percent < bat_alrm_setval && bat_status_query &&
            !bat_alrm_act) {
            window_.setAlertText(store_.NextDueTime.toAlertText() + CrLf + batteryLowText());
            bat_alrm_gen = -1;
            window_.showAlert();
        }
        if (percent > bat_alrm_setval)
            bat_alrm_act = 0;
        window_.processPendingEvents();
    } catch (const BellnoteError& error) {
        showTickFailure(error);
    }
}

void AlertEngine::checkSchedule() {
    if (store_.NextDueText.isEmpty() ||
        DateTime::fromQDateTime(services_.clock.now()) < store_.NextDueTime)
        return;
    // Only kind 1 runs a program. Any other kind, even one that is no number,
    // is shown as its message, so the user can see it and deal with it.
    const bool runKind = store_.NextDueTask == "1";
    const QString head = store_.NextDueTime.toAlertText() + CrLf;
    const QString text = EntryLine::toDisplay(store_.NextDueText);
    if (!recordHoldsAlert()) {
        alertLine_ = store_.EntryLines.value(store_.NextDueIndex);
        launchFailed_ = false;
    }
    if (runKind) {
        window_.setAlertText(head + executingText() + text);
        startProgramOnce();
    } else {
        window_.setAlertText(head + text);
    }
    window_.showAlert();
    playSoundIfEnabled();
}

void AlertEngine::startProgramOnce() {
    if (exec_done || launchFailed_)
        return;
    try {
        services_.launcher.start(QFile::decodeName(store_.NextDueText));
        exec_done = -1;
    } catch (const BellnoteError& error) {
        // Shown once per alert; the alert itself still comes up so it can be dealt with.
        launchFailed_ = true;
        showTickFailure(error);
    }
}

void AlertEngine::playSoundIfEnabled() {
    try {
        if (Conversions::toInt16(services_.settings.RegRead(ConfigKeys::Sound)) != 1)
            return;
    } catch (const BellnoteError&) {
        return; // a missing or unreadable setting means no sound
    }
    services_.sound.play(services_.appFolder + QStringLiteral("/MTP.wav"));
}

bool AlertEngine::recordHoldsAlert() const {
    return scheduleAlertRaised() && !store_.NextDueText.isEmpty() &&
           store_.EntryLines.value(store_.NextDueIndex) == alertLine_;
}

void AlertEngine::forgetAlert() {
    alertLine_ = QByteArray();
    launchFailed_ = false;
    exec_done = 0;
}

void AlertEngine::onNextDueScanned() {
    // The schedule changed under the alert: what is on display is no longer pending.
    if (scheduleAlertRaised() && !recordHoldsAlert()) {
        forgetAlert();
        if (!bat_alrm_gen)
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
    if (bat_alrm_gen) {
        bat_alrm_act = -1;
        bat_alrm_gen = 0;
        window_.hideAlert();
        return;
    }
    // Act only on the entry whose alert the user has seen.
    if (!recordHoldsAlert()) {
        forgetAlert();
        window_.hideAlert();
        return;
    }
    const std::optional<DateTime> next =
        nextOccurrence(store_.NextDueTime, store_.NextDueRecurrence);
    QByteArray line;
    if (next) {
        line = EntryLine::compose(*next, store_.NextDueRecurrence, store_.NextDueText,
                                  store_.NextDueTask);
        store_.NextDueTime = *next;
    }
    exec_done = 0;
    rewritePending(next ? &line : nullptr);
}

void AlertEngine::delaytxt_KeyPress(qint16& keyAscii) {
    DelayMinutes::filterKey(keyAscii);
}

void AlertEngine::delaycmd_Click(const QString& delayText) {
    const std::optional<qint64> minutes = DelayMinutes::parse(delayText);
    if (!minutes || store_.NextDueText.isEmpty())
        return;
    if (scheduleAlertRaised() && !recordHoldsAlert()) {
        forgetAlert();
        if (!bat_alrm_gen)
            window_.hideAlert();
        return;
    }
    const DateTime delayed = store_.NextDueTime.addMinutes(*minutes);
    if (!delayed.inFileRange())
        return;
    const QByteArray line = EntryLine::compose(delayed, store_.NextDueRecurrence,
                                               store_.NextDueText, store_.NextDueTask);
    exec_done = 0;
    store_.NextDueTime = delayed;
    rewritePending(&line);
}

void AlertEngine::rewritePending(const QByteArray* newLine) {
    try {
        if (newLine)
            store_.MoveEntry(store_.NextDueIndex, *newLine);
        else
            store_.RemoveEntry(store_.NextDueIndex);
    } catch (const BellnoteError& error) {
        showHandlerFailure(error);
    }
    store_.NextDueText.clear();
    forgetAlert();
    window_.hideAlert();
    reloadAfterChange();
}

void AlertEngine::reloadAfterChange() {
    try {
        store_.LoadSchedule();
        store_.FindNextDue();
    } catch (const BellnoteError& error) {
        showHandlerFailure(error);
    }
}
