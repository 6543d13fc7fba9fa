#include "shell/Bellnotefrm.h"

#include "about/Aboutfrm.h"
#include "editor/NewBellnotefrm.h"
#include "platform/AlertNotifier.h"
#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Topmost.h"
#include "settings/Settingsfrm.h"
#include "shell/BellIcon.h"
#include "shell/StartupSettings.h"
#include "status/MenuScrnfrm.h"
#include "store/BellnoteMod.h"
#include "ui/ScreenCentre.h"
#include "ui/TwipLayout.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

using Twips::toPixelsTruncated;

// Moves `next` right until it keeps `gap` pixels clear of `before`.
void keepRight(const QWidget* before, QWidget* next, int gap) {
    const int left = before->geometry().right() + 1 + gap;
    if (next->x() < left)
        next->move(left, next->y());
}

// Creates the window when it is not there; otherwise only brings it forward.
template <class Window, class Make> Window* showSingle(QPointer<Window>& slot, Make make) {
    if (!slot)
        slot = make();
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace

QString Bellnotefrm::firstRunText() {
    return tr("This Software is being run for the first time on this machine hence, "
              "Kindly configure the settings of Bellnote");
}

QString Bellnotefrm::closeText() {
    return tr("If you close Bellnote Now, It will not be able to alert you for this "
              "current session !") +
           QStringLiteral("\r\n") + tr("Press Ok button to continue with Bellnote ") +
           QStringLiteral("\r\n") + tr("Press Cancel to Close Bellnote");
}

Bellnotefrm::Bellnotefrm(Services& services, BellnoteMod& store, QWidget* parent)
    : QWidget(parent), services_(services), store_(store), alerts_(services, store, *this) {
    setObjectName(QStringLiteral("Bellnotefrm"));
    setWindowTitle(QStringLiteral("Bellnote"));
    setWindowIcon(programIcon());
    // No title-bar button closes the alert: it goes only through Ok or Delay.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(toPixelsTruncated(0, 0, 4680, 1725).size());
    buildMenu();
    connect(&timer_, &SecondTimer::timeout, this, [this] { alerts_.BellnoteTimer_Timer(); });
    timer_.start();
}

Bellnotefrm::~Bellnotefrm() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{aboutWindow, editorWindow, statusWindow, settingsWindow})
        delete w;
}

void Bellnotefrm::buildAlertControls() {
    if (!text1_)
        buildControls();
}

void Bellnotefrm::buildControls() {
    QFont controlFont = font();
    controlFont.setBold(true);

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(tr("Alert"));
    text1_->setReadOnly(true);
    text1_->setTabChangesFocus(true);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->verticalScrollBar()->setAccessibleName(tr("Alert scroll bar"));
    // A palette, not a style sheet: style sheets cost start-up time.
    QPalette alertColours = text1_->palette();
    alertColours.setColor(QPalette::Base, Qt::black);
    alertColours.setColor(QPalette::Text, QColor(0, 255, 0));
    text1_->setPalette(alertColours);
    text1_->setGeometry(toPixelsTruncated(120, 120, 4455, 975));

    okCmd_ = new QPushButton(tr("&Ok"), this);
    okCmd_->setObjectName(QStringLiteral("OkCmd"));

    // Outside a dialog Qt clicks a focused button on Space only; Return too, as in any dialog.
    okCmd_->setAutoDefault(true);
    connect(okCmd_, &QPushButton::clicked, this, [this] { alerts_.OkCmd_Click(); });

    delaytxt_ = new QLineEdit(QStringLiteral("10"), this);
    delaytxt_->setObjectName(QStringLiteral("delaytxt"));
    delaytxt_->setAccessibleName(tr("Delay minutes"));
    delaytxt_->installEventFilter(this);

    delaycmd_ = new QPushButton(tr("&Delay by"), this);
    delaycmd_->setObjectName(QStringLiteral("delaycmd"));
    delaycmd_->setAutoDefault(true);
    connect(delaycmd_, &QPushButton::clicked, this,
            [this] { alerts_.delaycmd_Click(delaytxt_->text()); });

    label1_ = new QLabel(tr("mins"), this);
    label1_->setObjectName(QStringLiteral("Label1"));

    for (QWidget* w :
         std::initializer_list<QWidget*>{text1_, okCmd_, delaytxt_, delaycmd_, label1_})
        w->setFont(controlFont);
    layOutControls();
    setTabOrder(text1_, okCmd_);
    setTabOrder(okCmd_, delaytxt_);
    setTabOrder(delaytxt_, delaycmd_);
}

// The design's places; with a font that needs more room (a larger desktop
// font, another language) the controls grow to their captions, the row below
// the text moves apart and down, and the window grows around it.
void Bellnotefrm::layOutControls() {
    const QRect designed = toPixelsTruncated(0, 0, 4680, 1725);
    text1_->setGeometry(toPixelsTruncated(120, 120, 4455, 975));
    TwipLayout::place(delaycmd_, toPixelsTruncated(360, 1200, 1095, 495));
    const QRect box = toPixelsTruncated(1560, 1253, 495, 375);
    const int boxHeight = qMax(box.height(), delaytxt_->minimumSizeHint().height());
    delaytxt_->setGeometry(box.adjusted(0, -(boxHeight - box.height()) / 2, 0,
                                        boxHeight - box.height() - (boxHeight - box.height()) / 2));
    TwipLayout::place(label1_, toPixelsTruncated(2160, 1320, 465, 210));
    TwipLayout::place(okCmd_, toPixelsTruncated(3120, 1200, 1095, 495));

    const QList<QWidget*> row{delaycmd_, delaytxt_, label1_, okCmd_};
    constexpr int Gap = 7; // the design's room between the row's controls
    for (int i = 1; i < row.size(); ++i)
        keepRight(row[i - 1], row[i], Gap);
    int top = designed.height();
    int bottom = 0;
    for (const QWidget* w : row) {
        top = qMin(top, w->y());
        bottom = qMax(bottom, w->geometry().bottom());
    }
    const int down = qMax(0, text1_->geometry().bottom() + 1 + Gap - top);
    for (QWidget* w : row)
        w->move(w->x(), w->y() + down);
    bottom += down;

    const int rightMargin = designed.width() - okCmd_->geometry().right() - 1;
    const int width =
        qMax(designed.width(), okCmd_->geometry().right() + 1 + qMax(rightMargin, Gap));
    const int height = qMax(designed.height(), bottom + 1 + 2);
    text1_->resize(text1_->width() + width - designed.width(), text1_->height());
    setFixedSize(width, height);
}

void Bellnotefrm::buildMenu() {
    rtMenu_ = new QMenu(QStringLiteral("RTMenu"), this);
    rtMenu_->setObjectName(QStringLiteral("RTMenu"));
    const struct {
        const char* name;
        QString caption;
        void (Bellnotefrm::*click)();
    } items[] = {
        {"AboutBellnote_RTMenu", tr("A&bout Bellnote"), &Bellnotefrm::AboutBellnote_RTMenu_Click},
        {"AddNew_RTMenu", tr("&Add New Bellnote"), &Bellnotefrm::AddNew_RTMenu_Click},
        {"DisplayStatus_RTMenu", tr("&Display Status"), &Bellnotefrm::DisplayStatus_RTMenu_Click},
        {"Settings_RTMenu", tr("&Settings"), &Bellnotefrm::Settings_RTMenu_Click},
        {"CloseBellnote_RTMenu", tr("&Close Bellnote"), &Bellnotefrm::CloseBellnote_RTMenu_Click},
    };
    for (const auto& item : items) {
        QAction* action = rtMenu_->addAction(item.caption);
        action->setObjectName(QString::fromLatin1(item.name));
        const auto click = item.click;
        connect(action, &QAction::triggered, this, [this, click] { (this->*click)(); });
    }
    systray_.SetTrayMenu(rtMenu_);
}

void Bellnotefrm::runStartupStep(const std::function<void()>& step) {
    // A failed step is reported, and start-up goes on, so every start ends
    // with the icon in the notification area.
    try {
        step();
    } catch (const BellnoteError& error) {
        services_.boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
    }
}

void Bellnotefrm::Form_Load() {
    runStartupStep([this] {
        const BatterySettings battery = readBatterySettings(services_.settings);
        alerts_.setBatteryAlarm(battery.enabled, battery.threshold);
    });
    runStartupStep([this] { Registry_Reader(); });
    runStartupStep([this] { store_.removeStaleTemporaries(); });
    runStartupStep([this] { store_.LoadSchedule(); });
    runStartupStep([this] { store_.FindNextDue(); });
    runStartupStep(
        [this] { systray_.HookTrayWindow(this, [this] { SysTrayMouseEventHandler(); }); });
    runStartupStep([this] { systray_.AddTrayIcon(this, windowIcon(), tipText()); });
    buildAlertControls();
    hide();
}

void Bellnotefrm::Registry_Reader() {
    try {
        services_.settings.RegRead(ConfigKeys::Startup);
        return;
    } catch (const BellnoteError&) {
    }
    services_.boxes.show(firstRunText(), MsgIcon::Information, MsgButtons::Ok);
    auto* dialog = new Settingsfrm(services_);
    settingsWindow = dialog;
    dialog->exec();
}

void Bellnotefrm::SysTrayMouseEventHandler() {
    // Never a modal loop here: this runs inside a StatusNotifierItem host's
    // ContextMenu call too. An XEmbed tray has popped the menu already.
    if (!rtMenu_->isVisible())
        rtMenu_->popup(QCursor::pos());
}

void Bellnotefrm::AboutBellnote_RTMenu_Click() {
    showSingle(aboutWindow, [] { return new Aboutfrm(); });
}

void Bellnotefrm::AddNew_RTMenu_Click() {
    showSingle(editorWindow, [this] { return new NewBellnotefrm(services_, store_); });
}

void Bellnotefrm::DisplayStatus_RTMenu_Click() {
    showSingle(statusWindow, [this] { return new MenuScrnfrm(services_, store_); });
}

void Bellnotefrm::Settings_RTMenu_Click() {
    showSingle(settingsWindow, [this] { return new Settingsfrm(services_); });
}

void Bellnotefrm::CloseBellnote_RTMenu_Click() {
    try {
        const MsgAnswer answer =
            services_.boxes.show(closeText(), MsgIcon::Warning, MsgButtons::OkCancel);
        if (answer == MsgAnswer::Ok)
            return;
    } catch (const BellnoteError&) {
        services_.end.endNow();
        return;
    }
    endProgram();
}

void Bellnotefrm::endProgram() {
    try {
        systray_.UnhookTrayWindow();
        systray_.RemoveTrayIcon();
        QCoreApplication::processEvents();
    } catch (const BellnoteError&) {
    }
    services_.end.endNow();
}

void Bellnotefrm::setAlertText(const QString& text) {
    buildAlertControls();
    alertText_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text1_->toPlainText() != shown)
        text1_->setPlainText(shown);
}

void Bellnotefrm::showAlert() {
    buildAlertControls();
    // Also when the alert already shows: its text may have changed.
    services_.notifier.alertShown(alertText_);
    if (isVisible())
        return;
    if (!centred_) {
        centreOnScreen(*this);
        centred_ = true;
    }
    SetTopmost(this);
    show();
    raise();
    activateWindow();
}

void Bellnotefrm::hideAlert() {
    services_.notifier.alertGone();
    hide();
}

void Bellnotefrm::refreshEditor(int batteryPercent) {
    if (editorWindow)
        editorWindow->refreshDisplays(batteryPercent);
}

void Bellnotefrm::processPendingEvents() {
    QCoreApplication::processEvents();
}

bool Bellnotefrm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void Bellnotefrm::Form_Activate() {
    SetTopmost(this);
}

void Bellnotefrm::closeEvent(QCloseEvent* event) {
    // A close button that the window manager draws anyway, or Alt+F4: ending
    // here would lose the icon and every later alert. The alert stays until
    // Ok or Delay; the program ends only through the tray menu, --quit or the
    // session's end (BellnoteApplication).
    event->ignore();
}

bool Bellnotefrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == delaytxt_ && event->type() == QEvent::KeyPress) {
        // Only printable characters meet the digit filter: under X, Tab, Delete
        // and Ctrl+letters come with control characters as text, and keep their
        // usual meaning.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            qint16 key = static_cast<qint16>(typed.at(0).unicode());
            AlertEngine::delaytxt_KeyPress(key);
            if (key == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
