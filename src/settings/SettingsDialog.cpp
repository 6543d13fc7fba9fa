#include "settings/SettingsDialog.h"

#include "platform/AppFiles.h"
#include "platform/Autostart.h"
#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/Conversions.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "settings/SettingCheckBox.h"
#include "settings/SettingsIcon.h"
#include "settings/SoundFileCopy.h"
#include "ui/Mnemonic.h"
#include "ui/ScreenCentre.h"
#include "ui/TwipLayout.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <optional>
#include <utility>

namespace {

// The battery caption's run of blanks is read out as one.
QString spokenCaption(const QString& caption) {
    return withoutMnemonic(caption).simplified();
}

// Runs every step whatever became of the ones before, and keeps the first
// failure for the one box that reports them.
class FirstFailure {
public:
    template <typename Step> void attempt(Step step) {
        try {
            step();
        } catch (const BellnoteError& error) {
            if (!first_)
                first_ = error;
        }
    }
    const std::optional<BellnoteError>& first() const { return first_; }

private:
    std::optional<BellnoteError> first_;
};

// What the next load can read back as the threshold.
bool isThreshold(const QString& text) {
    try {
        Conversions::toInt16(text);
        return true;
    } catch (const BellnoteError&) {
        return false;
    }
}

// The check box names the platform's own way of starting with the session.
QString startupCaption() {
#ifdef Q_OS_WIN
    return SettingsDialog::tr("Start at Windows startup");
#else
    return SettingsDialog::tr("Start at login");
#endif
}
QString batteryWords() {
    return SettingsDialog::tr("Enable &Battery Alarm");
}
const QString BatteryBlanks = QStringLiteral("                      ");

} // namespace

SettingsDialog::SettingsDialog(Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("Settingsfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Bellnote - Settings"));
    setWindowIcon(settingsIcon());
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(9.75);
    windowFont.setBold(true);
    setFont(windowFont);
    buildControls();
    QSize client = Twips::toPixels(0, 0, 4680, 2535).size();
    client = client.expandedTo(childrenRect().size() +
                               QSize(Twips::toPixels(120), Twips::toPixels(120)));
    setFixedSize(client);
    centreOnScreen(*this);
    Form_Load();
}

void SettingsDialog::buildControls() {
    QFont controlFont(QStringLiteral("Verdana"), 9);
    controlFont.setBold(true);

    const auto checkBox = [&](const char* name, const QString& caption, QRect box) {
        auto* check = new SettingCheckBox(caption, this);
        check->setObjectName(QString::fromLatin1(name));
        check->setFont(controlFont);
        check->setAccessibleName(spokenCaption(caption));
        TwipLayout::place(check, box);
        return check;
    };
    const auto button = [&](const char* name, const QString& caption, QRect box) {
        auto* push = new QPushButton(caption, this);
        push->setObjectName(QString::fromLatin1(name));
        push->setFont(controlFont);
        push->setAccessibleName(spokenCaption(caption));
        TwipLayout::place(push, box);
        return push;
    };

    startupCheck_ =
        checkBox("StartupChkbx", startupCaption(), Twips::toPixels(120, 240, 3495, 255));
    soundCheck_ =
        checkBox("SndChkbx", tr("&Enable sound alarm"), Twips::toPixels(120, 600, 2295, 255));
    closeButton_ =
        button("CloseCmd", tr("&Close this window"), Twips::toPixels(1140, 2040, 2175, 375));
    soundButton_ =
        button("SelSoundCmd", tr("&Select Sound"), Twips::toPixels(2640, 1500, 1815, 375));
    batteryCheck_ = checkBox("enbatalrmchkbx", batteryWords() + BatteryBlanks + QStringLiteral("%"),
                             Twips::toPixels(120, 960, 4095, 255));

    thresholdBox_ = new QLineEdit(QStringLiteral("10"), this);
    thresholdBox_->setObjectName(QStringLiteral("BAT_ALRM_VALUE"));
    thresholdBox_->setAccessibleName(tr("Battery alarm threshold (%)"));
    thresholdBox_->setAccessibleDescription(spokenCaption(batteryCheck_->text()));
    thresholdBox_->setGeometry(Twips::toPixels(3120, 907, 615, 360));
    layOverBlanks();

    setTabOrder(startupCheck_, soundCheck_);
    setTabOrder(soundCheck_, closeButton_);
    setTabOrder(closeButton_, soundButton_);
    setTabOrder(soundButton_, batteryCheck_);
    setTabOrder(batteryCheck_, thresholdBox_);

    connect(closeButton_, &QPushButton::clicked, this, &SettingsDialog::CloseCmd_Click);
    connect(soundButton_, &QPushButton::clicked, this, &SettingsDialog::SelSoundCmd_Click);
}

// The threshold box sits in the run of blanks of the battery caption, whatever
// the font makes of it: check box, words, number box, percent sign.
void SettingsDialog::layOverBlanks() {
    QStyleOptionButton option;
    option.initFrom(batteryCheck_);
    option.text = batteryCheck_->text();
    const QRect contents =
        style()->subElementRect(QStyle::SE_CheckBoxContents, &option, batteryCheck_);
    const QFontMetrics metrics(batteryCheck_->font());
    const QString words = withoutMnemonic(batteryWords());
    const int blanksLeft = batteryCheck_->x() + contents.left() + metrics.horizontalAdvance(words);
    const int blanksRight = blanksLeft + metrics.horizontalAdvance(BatteryBlanks);
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    QRect box = thresholdBox_->geometry();
    box.setWidth(qMin(box.width(), blanksRight - blanksLeft - 2 * gap));
    box.moveLeft(blanksLeft + (blanksRight - blanksLeft - box.width()) / 2);
    thresholdBox_->setGeometry(box);
}

void SettingsDialog::Form_Load() {
    Settings& reg = services_.settings;
    try {
        startupCheck_->setState(Conversions::toInt16(reg.RegRead(ConfigKeys::Startup)));
        soundCheck_->setState(Conversions::toInt16(reg.RegRead(ConfigKeys::Sound)));
        batteryCheck_->setState(Conversions::toInt16(reg.RegRead(ConfigKeys::BatAlrm)));
        thresholdBox_->setText(
            QString::number(Conversions::toInt16(reg.RegRead(ConfigKeys::BatAlrmVal))));
    } catch (const BellnoteError&) {
        // Each default is tried; a failure is shown once and the dialog still opens.
        FirstFailure failures;
        const std::pair<const QString&, QString> defaults[] = {
            {ConfigKeys::Startup, QStringLiteral("0")},
            {ConfigKeys::Sound, QStringLiteral("0")},
            {ConfigKeys::BatAlrm, QStringLiteral("0")},
            {ConfigKeys::BatAlrmVal, QStringLiteral("10")},
        };
        for (const auto& [key, value] : defaults)
            failures.attempt([&] { reg.RegWrite(key, value); });
        if (failures.first())
            showFailure(*failures.first());
    }
}

std::optional<BellnoteError> SettingsDialog::Form_Unload() {
    Settings& reg = services_.settings;
    FirstFailure failures;
    const int startup = startupCheck_->state();
    failures.attempt([&] { reg.RegWrite(ConfigKeys::Startup, QString::number(startup)); });
    failures.attempt(
        [&] { reg.RegWrite(ConfigKeys::Sound, QString::number(soundCheck_->state())); });
    failures.attempt(
        [&] { reg.RegWrite(ConfigKeys::BatAlrm, QString::number(batteryCheck_->state())); });
    const QString threshold = thresholdBox_->text();
    // A mistyped threshold keeps the stored one rather than sending every
    // setting back to its default on the next load.
    if (isThreshold(threshold))
        failures.attempt([&] { reg.RegWrite(ConfigKeys::BatAlrmVal, threshold); });
    failures.attempt([&] {
        Autostart& autostart = services_.autostart;
        if (startup == 1) {
            autostart.write(services_.exeFolder);
            return;
        }
        try {
            autostart.remove();
        } catch (const BellnoteError&) {
            // Nothing there to remove is what was asked for.
            if (autostart.present())
                throw;
        }
    });
    return failures.first();
}

bool SettingsDialog::saveForClose() {
    if (saved_)
        return true;
    const std::optional<BellnoteError> failure = Form_Unload();
    if (!failure) {
        saved_ = true;
        emit settingsSaved();
        return true;
    }
    // Told once; closing again after that tries once more and then leaves,
    // so a disk that stays full never holds the user here.
    if (saveFailureShown_) {
        saved_ = true;
        return true;
    }
    saveFailureShown_ = true;
    services_.boxes.show(failure->numberedText() + QStringLiteral("\n\n") + notSavedText(),
                         MsgIcon::Critical, MsgButtons::Ok);
    return false;
}

void SettingsDialog::done(int result) {
    if (!saveForClose())
        return;
    QDialog::done(result);
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    // A visible dialog closes through done(); a hidden one has nothing to keep open.
    if (!isVisible())
        saveForClose();
    QDialog::closeEvent(event);
}

void SettingsDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        saved_ = false;
        saveFailureShown_ = false;
    }
    QDialog::showEvent(event);
}

QString SettingsDialog::notSavedText() {
    return tr("Not all settings could be saved. Close this window again to try once more; "
              "it then closes even if saving fails.");
}

void SettingsDialog::CloseCmd_Click() {
    close();
}

void SettingsDialog::showFailure(const BellnoteError& error) {
    services_.boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
}

void SettingsDialog::SelSoundCmd_Click() {
    OpenFileRequest request;
    request.filters = {QStringLiteral("*.wav"),
                       QCoreApplication::translate("FileDialogs", "All files (*)")};
    request.selectedFilter = request.filters.first();
    const QString chosen = services_.dialogs.getOpenFileName(request);
    if (chosen.isEmpty())
        return;
    // The old sound stays whole on a failure; the user is told, so a full
    // disk is not taken for a new alarm sound.
    try {
        replaceWithCopy(chosen, services_.appFolder + u'/' + AppFiles::Sound);
    } catch (const BellnoteError& error) {
        showFailure(error);
    }
}
