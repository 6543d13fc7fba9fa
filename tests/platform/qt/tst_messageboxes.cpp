#include "platform/qt/WidgetMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// What the open box looked like.
struct Seen {
    bool found = false;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString labelText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString title;
    bool staysOnTop = false;
    bool active = false;
};

// Shows the box; once it is open, records it and then acts on it as a user would.
MsgAnswer showAndAct(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title,
                     Seen& seen, const std::function<void(QMessageBox*)>& act) {
    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Give activation up to 5 s, then record the box as it is.
        if (!box->isActiveWindow() && ++waited < 500)
            return;
        poll.stop();
        seen.found = true;
        seen.text = box->text();
        seen.format = box->textFormat();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.labelFormat = label->textFormat();
            seen.labelText = label->text();
        }
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                  : QMessageBox::NoButton;
        seen.title = box->windowTitle();
        seen.staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.active = box->isActiveWindow() && QApplication::activeWindow() == box;
        act(box);
    });
    poll.start(10);
    WidgetMessageBoxes boxes;
    return boxes.show(text, icon, buttons, title);
}

void press(QMessageBox* box, Qt::Key key) {
    QTest::keyClick(box, key);
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void boxShowsWhatItIsGiven_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<int>("qtButtons");
        QTest::newRow("no icon, OK")
            << "Type mismatch" << MsgIcon::None << MsgButtons::Ok << "Bellnote"
            << int(QMessageBox::NoIcon) << int(QMessageBox::Ok);
        QTest::newRow("information")
            << "Bellnote updated" << MsgIcon::Information << MsgButtons::Ok << "Bellnote"
            << int(QMessageBox::Information) << int(QMessageBox::Ok);
        QTest::newRow("warning, OK and Cancel")
            << "If you close Bellnote Now\r\nPress Cancel" << MsgIcon::Warning
            << MsgButtons::OkCancel << "Bellnote" << int(QMessageBox::Warning)
            << int(QMessageBox::Ok | QMessageBox::Cancel);
        QTest::newRow("critical, own title")
            << "Corrupt Installation" << MsgIcon::Critical << MsgButtons::Ok << "Battery Low"
            << int(QMessageBox::Critical) << int(QMessageBox::Ok);
        QTest::newRow("markup stays literal")
            << "<b>bold?</b> &amp; <a href='x'>link</a>" << MsgIcon::Information << MsgButtons::Ok
            << "<i>title</i>" << int(QMessageBox::Information) << int(QMessageBox::Ok);
    }
    void boxShowsWhatItIsGiven() {
        QFETCH(QString, text);
        QFETCH(MsgIcon, icon);
        QFETCH(MsgButtons, buttons);
        QFETCH(QString, title);
        QFETCH(int, qtIcon);
        QFETCH(int, qtButtons);
        Seen seen;
        showAndAct(text, icon, buttons, title, seen,
                   [](QMessageBox* box) { press(box, Qt::Key_Escape); });
        QVERIFY(seen.found);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.labelFormat, Qt::PlainText);
        QCOMPARE(seen.labelText, text);
        QCOMPARE(int(seen.icon), qtIcon);
        QCOMPARE(int(seen.buttons), qtButtons);
        QCOMPARE(seen.defaultButton, QMessageBox::Ok);
        QCOMPARE(seen.title, title);
        QVERIFY(seen.staysOnTop);
        QVERIFY(seen.active);
    }

    void answers_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<QString>("action");
        QTest::addColumn<MsgAnswer>("expected");
        QTest::newRow("OK box, Enter") << MsgButtons::Ok << "enter" << MsgAnswer::Ok;
        QTest::newRow("OK box, Escape") << MsgButtons::Ok << "escape" << MsgAnswer::Ok;
        QTest::newRow("OK box, click OK") << MsgButtons::Ok << "click ok" << MsgAnswer::Ok;
        QTest::newRow("OK/Cancel, Enter takes the default")
            << MsgButtons::OkCancel << "enter" << MsgAnswer::Ok;
        QTest::newRow("OK/Cancel, Escape") << MsgButtons::OkCancel << "escape" << MsgAnswer::Cancel;
        QTest::newRow("OK/Cancel, close box")
            << MsgButtons::OkCancel << "close" << MsgAnswer::Cancel;
        QTest::newRow("OK/Cancel, click OK") << MsgButtons::OkCancel << "click ok" << MsgAnswer::Ok;
        QTest::newRow("OK/Cancel, click Cancel")
            << MsgButtons::OkCancel << "click cancel" << MsgAnswer::Cancel;
        QTest::newRow("Yes/No, Enter takes Yes") << MsgButtons::YesNo << "enter" << MsgAnswer::Yes;
        QTest::newRow("Yes/No, Escape") << MsgButtons::YesNo << "escape" << MsgAnswer::No;
        QTest::newRow("Yes/No, close box") << MsgButtons::YesNo << "close" << MsgAnswer::No;
        QTest::newRow("Yes/No, click Yes") << MsgButtons::YesNo << "click yes" << MsgAnswer::Yes;
        QTest::newRow("Yes/No, click No") << MsgButtons::YesNo << "click no" << MsgAnswer::No;
    }
    void answers() {
        QFETCH(MsgButtons, buttons);
        QFETCH(QString, action);
        QFETCH(MsgAnswer, expected);
        Seen seen;
        const MsgAnswer answer = showAndAct("Question", MsgIcon::Warning, buttons, "Bellnote", seen,
                                            [&action](QMessageBox* box) {
                                                if (action == "enter")
                                                    press(box, Qt::Key_Return);
                                                else if (action == "escape")
                                                    press(box, Qt::Key_Escape);
                                                else if (action == "close")
                                                    box->close();
                                                else if (action == "click ok")
                                                    box->button(QMessageBox::Ok)->click();
                                                else if (action == "click cancel")
                                                    box->button(QMessageBox::Cancel)->click();
                                                else if (action == "click yes")
                                                    box->button(QMessageBox::Yes)->click();
                                                else if (action == "click no")
                                                    box->button(QMessageBox::No)->click();
                                            });
        QVERIFY(seen.found);
        QCOMPARE(answer, expected);
    }

    void yesNoBoxHasYesAndNo() {
        Seen seen;
        showAndAct("Convert?", MsgIcon::Warning, MsgButtons::YesNo, "Bellnote", seen,
                   [](QMessageBox* box) { press(box, Qt::Key_Escape); });
        QVERIFY(seen.found);
        QCOMPARE(int(seen.buttons), int(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(seen.defaultButton, QMessageBox::Yes);
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY(seen.staysOnTop);
    }

    // A box over an always-on-top window still gets the focus.
    void boxOverTopmostWindowIsActive() {
        QWidget alert;
        alert.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        alert.show();
        alert.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&alert));
        Seen seen;
        showAndAct("Bellnote updated", MsgIcon::Information, MsgButtons::Ok, "Bellnote", seen,
                   [](QMessageBox* box) { press(box, Qt::Key_Return); });
        QVERIFY(seen.found);
        QVERIFY(seen.staysOnTop);
        QVERIFY(seen.active);
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
