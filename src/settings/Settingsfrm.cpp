#include "settings/Settingsfrm.h"

#include "platform/Autostart.h"
#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/Conversions.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/ui/Twips.h"
#include "settings/SettingCheckBox.h"
#include "settings/SoundFileCopy.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <optional>
#include <utility>

namespace {

// Keeps the left edge and widens the box where the font needs more room.
void place(QWidget* widget, QRect box) {
    box.setWidth(qMax(box.width(), widget->sizeHint().width()));
    box.setHeight(qMax(box.height(), widget->sizeHint().height()));
    widget->setGeometry(box);
}

QString withoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&')).simplified();
}

// Each step of a save runs whatever became of the one before.
template <typename Step> void ignoringFailure(Step step) {
    try {
        step();
    } catch (const BellnoteError&) {
    }
}

const QString BatteryWords = QStringLiteral("Enable &Battery Alarm");
const QString BatteryBlanks = QStringLiteral("                      ");

} // namespace

Settingsfrm::Settingsfrm(Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("Settingsfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bellnote - Settings"));
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(9.75);
    windowFont.setBold(true);
    setFont(windowFont);
    buildControls();
    QSize client = Twips::toPixels(0, 0, 4680, 2535).size();
    client = client.expandedTo(childrenRect().size() +
                               QSize(Twips::toPixels(120), Twips::toPixels(120)));
    setFixedSize(client);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    Form_Load();
}

void Settingsfrm::buildControls() {
    QFont controlFont(QStringLiteral("Verdana"), 9);
    controlFont.setBold(true);

    const auto checkBox = [&](const char* name, const QString& caption, QRect box) {
        auto* check = new SettingCheckBox(caption, this);
        check->setObjectName(QString::fromLatin1(name));
        check->setFont(controlFont);
        check->setAccessibleName(withoutMnemonic(caption));
        place(check, box);
        return check;
    };
    const auto button = [&](const char* name, const QString& caption, QRect box) {
        auto* push = new QPushButton(caption, this);
        push->setObjectName(QString::fromLatin1(name));
        push->setFont(controlFont);
        push->setAccessibleName(withoutMnemonic(caption));
        place(push, box);
        return push;
    };

    StartupChkbx = checkBox("StartupChkbx", QStringLiteral("Start at Windows startup"),
                            Twips::toPixels(120, 240, 3495, 255));
    SndChkbx = checkBox("SndChkbx", QStringLiteral("&Enable sound alarm"),
                        Twips::toPixels(120, 600, 2295, 255));
    CloseCmd = button("CloseCmd", QStringLiteral("&Close this window"),
                      Twips::toPixels(1140, 2040, 2175, 375));
    SelSoundCmd = button("SelSoundCmd", QStringLiteral("&Select Sound"),
                         Twips::toPixels(2640, 1500, 1815, 375));
    enbatalrmchkbx = checkBox("enbatalrmchkbx", BatteryWords + BatteryBlanks + QStringLiteral("%"),
                              Twips::toPixels(120, 960, 4095, 255));

    BAT_ALRM_VALUE = new QLineEdit(QStringLiteral("10"), this);
    BAT_ALRM_VALUE->setObjectName(QStringLiteral("BAT_ALRM_VALUE"));
    BAT_ALRM_VALUE->setAccessibleName(QStringLiteral("BAT_ALRM_VALUE"));
    BAT_ALRM_VALUE->setAccessibleDescription(withoutMnemonic(enbatalrmchkbx->text()));
    BAT_ALRM_VALUE->setGeometry(Twips::toPixels(3120, 907, 615, 360));
    layOverBlanks();

    setTabOrder(StartupChkbx, SndChkbx);
    setTabOrder(SndChkbx, CloseCmd);
    setTabOrder(CloseCmd, SelSoundCmd);
    setTabOrder(SelSoundCmd, enbatalrmchkbx);
    setTabOrder(enbatalrmchkbx, BAT_ALRM_VALUE);

    connect(CloseCmd, &QPushButton::clicked, this, &Settingsfrm::CloseCmd_Click);
    connect(SelSoundCmd, &QPushButton::clicked, this, &Settingsfrm::SelSoundCmd_Click);
}

// The threshold box sits in the run of blanks of the battery caption, whatever
// the font makes of it: check box, words, number box, percent sign.
void Settingsfrm::layOverBlanks() {
    QStyleOptionButton option;
    option.initFrom(enbatalrmchkbx);
    option.text = enbatalrmchkbx->text();
    const QRect contents =
        style()->subElementRect(QStyle::SE_CheckBoxContents, &option, enbatalrmchkbx);
    const QFontMetrics metrics(enbatalrmchkbx->font());
    const QString words = withoutMnemonic(BatteryWords);
    const int blanksLeft = enbatalrmchkbx->x() + contents.left() + metrics.horizontalAdvance(words);
    const int blanksRight = blanksLeft + metrics.horizontalAdvance(BatteryBlanks);
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    QRect box = BAT_ALRM_VALUE->geometry();
    box.setWidth(qMin(box.width(), blanksRight - blanksLeft - 2 * gap));
    box.moveLeft(blanksLeft + (blanksRight - blanksLeft - box.width()) / 2);
    BAT_ALRM_VALUE->setGeometry(box);
}

void Settingsfrm::Form_Load() {
    Settings& reg = services_.settings;
    try {
        StartupChkbx->setState(Conversions::toInt16(reg.RegRead(ConfigKeys::Startup)));
        SndChkbx->setState(Conversions::toInt16(reg.RegRead(ConfigKeys::Sound)));
        enbatalrmchkbx->setState(Conversions::toInt16(reg.RegRead(ConfigKeys::BatAlrm)));
        BAT_ALRM_VALUE->setText(
            QString::number(Conversions::toInt16(reg.RegRead(ConfigKeys::BatAlrmVal))));
    } catch (const BellnoteError&) {
        // Each default is tried; a failure is shown once and the dialog still opens.
        std::optional<BellnoteError> failure;
        const std::pair<const QString&, QString> defaults[] = {
            {ConfigKeys::Startup, QStringLiteral("0")},
            {ConfigKeys::Sound, QStringLiteral("0")},
            {ConfigKeys::BatAlrm, QStringLiteral("0")},
            {ConfigKeys::BatAlrmVal, QStringLiteral("10")},
        };
        for (const auto& [key, value] : defaults) {
            try {
                reg.RegWrite(key, value);
            } catch (const BellnoteError& error) {
                if (!failure)
                    failure = error;
            }
        }
        if (failure)
            showFailure(*failure);
    }
}

void Settingsfrm::Form_Unload() {
    Settings& reg = services_.settings;
    const int startup = StartupChkbx->state();
    ignoringFailure([&] { reg.RegWrite(ConfigKeys::Startup, QString::number(startup)); });
    ignoringFailure([&] { reg.RegWrite(ConfigKeys::Sound, QString::number(SndChkbx->state())); });
    ignoringFailure(
        [&] { reg.RegWrite(ConfigKeys::BatAlrm, QString::number(enbatalrmchkbx->state())); });
    ignoringFailure([&] {
        // A mistyped threshold keeps the stored one rather than sending every
        // setting back to its default on the next load.
        const QString threshold = BAT_ALRM_VALUE->text();
        Conversions::toInt16(threshold);
        reg.RegWrite(ConfigKeys::BatAlrmVal, threshold);
    });
    ignoringFailure([&] {
        Autostart& autostart = services_.autostart;
        if (startup == 1)
            autostart.write(services_.appFolder);
        else
            autostart.remove();
    });
}

void Settingsfrm::unloadOnce() {
    if (unloaded_)
        return;
    unloaded_ = true;
    Form_Unload();
    emit settingsSaved();
}

void Settingsfrm::done(int result) {
    unloadOnce();
    QDialog::done(result);
}

void Settingsfrm::closeEvent(QCloseEvent* event) {
    unloadOnce();
    QDialog::closeEvent(event);
}

void Settingsfrm::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        unloaded_ = false;
    QDialog::showEvent(event);
}

void Settingsfrm::CloseCmd_Click() {
    close();
}

void Settingsfrm::showFailure(const BellnoteError& error) {
    services_.boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
}

void Settingsfrm::SelSoundCmd_Click() {
    OpenFileRequest request;
    request.filters = {QStringLiteral("*.wav"), QStringLiteral("All files (*)")};
    request.selectedFilter = request.filters.first();
    const QString chosen = services_.dialogs.getOpenFileName(request);
    if (chosen.isEmpty())
        return;
    // The old sound stays whole on a failure; the user is told, so a full
    // disk is not taken for a new alarm sound.
    try {
        replaceWithCopy(chosen, services_.appFolder + QStringLiteral("/MTP.wav"));
    } catch (const BellnoteError& error) {
        showFailure(error);
    }
}
