#include "platform/qt/WidgetMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Runs the box until it is answered.
void showOnTop(QMessageBox& box) {
    // The box belongs to no window, so nothing hands the keyboard back to the
    // window that asked when it closes; a keyboard user goes on there.
    const QPointer<QWidget> asking = QApplication::activeWindow();
    // The alert window stays on top; a box under it could not be answered.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();
    if (asking && asking->isVisible())
        asking->activateWindow();
}

} // namespace

MsgAnswer WidgetMessageBoxes::show(const QString& text, MsgIcon icon, MsgButtons buttons,
                                   const QString& title) {
    QMessageBox box;
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(toQt(icon));
    if (buttons == MsgButtons::YesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        box.setEscapeButton(box.addButton(QMessageBox::No));
        box.setDefaultButton(yes);
        showOnTop(box);
        return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    if (buttons == MsgButtons::OkCancel)
        box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    else
        box.setEscapeButton(ok); // a box with only OK: Escape answers OK
    box.setDefaultButton(ok);
    showOnTop(box);
    return box.clickedButton() == ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}
