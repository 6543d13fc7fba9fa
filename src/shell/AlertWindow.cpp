#include "shell/AlertWindow.h"

#include "alerts/AlertEngine.h"
#include "platform/Topmost.h"
#include "ui/ScreenCentre.h"
#include "ui/TwipLayout.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

} // namespace

AlertWindow::AlertWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Bellnotefrm"));
    setWindowTitle(QStringLiteral("Bellnote"));
    // No title-bar button closes the alert: it goes only through Ok or Delay.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(toPixelsTruncated(0, 0, 4680, 1725).size());
}

void AlertWindow::buildAlertControls() {
    if (!alertText_)
        buildControls();
}

void AlertWindow::buildControls() {
    QFont controlFont = font();
    controlFont.setBold(true);

    alertText_ = new QPlainTextEdit(this);
    alertText_->setObjectName(QStringLiteral("Text1"));
    alertText_->setAccessibleName(tr("Alert"));
    alertText_->setReadOnly(true);
    alertText_->setTabChangesFocus(true);
    alertText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    alertText_->verticalScrollBar()->setAccessibleName(tr("Alert scroll bar"));
    // A palette, not a style sheet: style sheets cost start-up time.
    QPalette alertColours = alertText_->palette();
    alertColours.setColor(QPalette::Base, Qt::black);
    alertColours.setColor(QPalette::Text, QColor(0, 255, 0));
    alertText_->setPalette(alertColours);
    alertText_->setGeometry(toPixelsTruncated(120, 120, 4455, 975));

    okButton_ = new QPushButton(tr("&Ok"), this);
    okButton_->setObjectName(QStringLiteral("OkCmd"));
    // Outside a dialog Qt clicks a focused button on Space only; Return too, as in any dialog.
    okButton_->setAutoDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &AlertWindow::okClicked);

    delayMinutes_ = new QLineEdit(QStringLiteral("10"), this);
    delayMinutes_->setObjectName(QStringLiteral("delaytxt"));
    delayMinutes_->setAccessibleName(tr("Delay minutes"));
    delayMinutes_->installEventFilter(this);

    delayButton_ = new QPushButton(tr("&Delay by"), this);
    delayButton_->setObjectName(QStringLiteral("delaycmd"));
    delayButton_->setAutoDefault(true);
    connect(delayButton_, &QPushButton::clicked, this,
            [this] { emit delayClicked(delayMinutes_->text()); });

    minutesLabel_ = new QLabel(tr("mins"), this);
    minutesLabel_->setObjectName(QStringLiteral("Label1"));

    for (QWidget* w : std::initializer_list<QWidget*>{alertText_, okButton_, delayMinutes_,
                                                      delayButton_, minutesLabel_})
        w->setFont(controlFont);
    layOutControls();
    setTabOrder(alertText_, okButton_);
    setTabOrder(okButton_, delayMinutes_);
    setTabOrder(delayMinutes_, delayButton_);
}

// The design's places; with a font that needs more room (a larger desktop
// font, another language) the controls grow to their captions, the row below
// the text moves apart and down, and the window grows around it.
void AlertWindow::layOutControls() {
    const QRect designed = toPixelsTruncated(0, 0, 4680, 1725);
    alertText_->setGeometry(toPixelsTruncated(120, 120, 4455, 975));
    TwipLayout::place(delayButton_, toPixelsTruncated(360, 1200, 1095, 495));
    const QRect box = toPixelsTruncated(1560, 1253, 495, 375);
    const int boxHeight = qMax(box.height(), delayMinutes_->minimumSizeHint().height());
    delayMinutes_->setGeometry(
        box.adjusted(0, -(boxHeight - box.height()) / 2, 0,
                     boxHeight - box.height() - (boxHeight - box.height()) / 2));
    TwipLayout::place(minutesLabel_, toPixelsTruncated(2160, 1320, 465, 210));
    TwipLayout::place(okButton_, toPixelsTruncated(3120, 1200, 1095, 495));

    const QList<QWidget*> row{delayButton_, delayMinutes_, minutesLabel_, okButton_};
    constexpr int Gap = 7; // the design's room between the row's controls
    for (int i = 1; i < row.size(); ++i)
        keepRight(row[i - 1], row[i], Gap);
    int top = designed.height();
    int bottom = 0;
    for (const QWidget* w : row) {
        top = qMin(top, w->y());
        bottom = qMax(bottom, w->geometry().bottom());
    }
    const int down = qMax(0, alertText_->geometry().bottom() + 1 + Gap - top);
    for (QWidget* w : row)
        w->move(w->x(), w->y() + down);
    bottom += down;

    const int rightMargin = designed.width() - okButton_->geometry().right() - 1;
    const int width =
        qMax(designed.width(), okButton_->geometry().right() + 1 + qMax(rightMargin, Gap));
    const int height = qMax(designed.height(), bottom + 1 + 2);
    alertText_->resize(alertText_->width() + width - designed.width(), alertText_->height());
    setFixedSize(width, height);
}

void AlertWindow::setAlertText(const QString& text) {
    buildAlertControls();
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (alertText_->toPlainText() != shown)
        alertText_->setPlainText(shown);
}

void AlertWindow::showAlert() {
    buildAlertControls();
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

void AlertWindow::hideAlert() {
    hide();
}

void AlertWindow::putOnTopAgain() {
    ClearTopmost(this);
    SetTopmost(this);
    raise();
}

bool AlertWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void AlertWindow::Form_Activate() {
    SetTopmost(this);
}

void AlertWindow::closeEvent(QCloseEvent* event) {
    // A close button that the window manager draws anyway, or Alt+F4: ending
    // here would lose the icon and every later alert. The alert stays until
    // Ok or Delay; the program ends only through the tray menu, --quit or the
    // session's end (BellnoteApplication).
    event->ignore();
}

bool AlertWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == delayMinutes_ && event->type() == QEvent::KeyPress) {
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
