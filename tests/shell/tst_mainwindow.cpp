#include "ShellFixture.h"

#include "app/BellnoteApplication.h"
#include "platform/ConfigKeys.h"
#include "platform/Topmost.h"
#include "status/StatusList.h"
#include "support/Controls.h"
#include "support/WindowChecks.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw BellnoteError(53, QStringLiteral("File not found"));
        return QObject::event(e);
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsAtTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("Text1") << "Text1"
                               << "" << QRect(8, 8, 297, 65);
        QTest::newRow("OkCmd") << "OkCmd"
                               << "&Ok" << QRect(208, 80, 73, 33);
        QTest::newRow("delaytxt") << "delaytxt"
                                  << "10" << QRect(104, 83, 33, 25);
        QTest::newRow("delaycmd") << "delaycmd"
                                  << "&Delay by" << QRect(24, 80, 73, 33);
        // Two pixels wider than designed: "mins" in the bold font needs them.
        QTest::newRow("Label1") << "Label1"
                                << "mins" << QRect(144, 88, 33, 14);
    }
    void controlsAtTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        ShellFixture f;
        QWidget* w = f.window.findChild<QWidget*>(name);
        QVERIFY(w);
        QTEST(w->geometry(), "pixels");
        QString text;
        if (auto* b = qobject_cast<QPushButton*>(w))
            text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            text = t->toPlainText();
        QCOMPARE(text, caption);
    }

    void windowLooksLikeTheAlert() {
        ShellFixture f;
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Bellnote"));
        QCOMPARE(f.window.size(), QSize(312, 115));
        QVERIFY(!f.window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        auto* text = f.window.findChild<QPlainTextEdit*>("Text1");
        QVERIFY(text->isReadOnly());
        const QList<QWidget*> order{text, f.window.findChild<QWidget*>("OkCmd"),
                                    f.window.findChild<QWidget*>("delaytxt"),
                                    f.window.findChild<QWidget*>("delaycmd")};
        // The next of the four along the focus chain, past inner widgets such as viewports.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget* next = order[i]->nextInFocusChain();
            while (!order.contains(next))
                next = next->nextInFocusChain();
            QCOMPARE(next, order[i + 1]);
        }
    }

    void controlsInsideTheWindow() {
        ShellFixture f;
        WindowChecks::insideParents(&f.window);
    }

    void nothingOverlaps() {
        ShellFixture f;
        WindowChecks::noOverlaps(&f.window);
    }

    void spokenNames() {
        ShellFixture f;
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QWidget>(&f.window, "Text1"))
                     ->text(QAccessible::Name),
                 QStringLiteral("Alert"));
        WindowChecks::spokenNames(&f.window);
    }

    // The captions fit at the desktop's font and at one and a half times it;
    // the grown row keeps clear of itself and of the text, inside the window.
    void captionsFitAtLargerFonts_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("desktop font") << 1.0;
        QTest::newRow("1.5 times") << 1.5;
        QTest::newRow("twice") << 2.0;
    }
    void captionsFitAtLargerFonts() {
        QFETCH(double, scale);
        const QFont original = QApplication::font();
        QFont larger = original;
        larger.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(larger);
        const auto restore = qScopeGuard([&] { QApplication::setFont(original); });
        ShellFixture f;
        QVERIFY(f.window.width() >= 312 && f.window.height() >= 115);
        WindowChecks::captionsNotCut(&f.window);
        WindowChecks::noOverlaps(&f.window);
        WindowChecks::insideParents(&f.window);
    }

    void focusChainAsListed() {
        ShellFixture f;
        WindowChecks::tabOrder(&f.window, {"Text1", "OkCmd", "delaytxt", "delaycmd"});
    }

    void alertTextIsPlainAndShownOnTop() {
        ShellFixture f;
        f.form.setAlertText(QStringLiteral("06 Dec 2026 10:00:00 AM\r\n<b>not bold</b>"));
        auto* text = f.window.findChild<QPlainTextEdit*>("Text1");
        QCOMPARE(text->toPlainText(), QStringLiteral("06 Dec 2026 10:00:00 AM\n<b>not bold</b>"));
        f.form.showAlert();
        QVERIFY(f.window.isVisible());
        QVERIFY(f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        f.form.hideAlert();
        QVERIFY(!f.window.isVisible());
    }

    // Where no window stays on top (native Wayland) the desktop hears of the
    // alert whenever it shows, with the text it shows then, and when it goes.
    void alertReachesTheNotifier() {
        ShellFixture f;
        f.cover.onTop = false;
        f.form.setAlertText(QStringLiteral("first"));
        f.form.showAlert();
        f.form.setAlertText(QStringLiteral("second"));
        f.form.showAlert();
        f.form.hideAlert();
        QCOMPARE(f.notifier.calls, QStringList({"shown: first", "shown: second", "gone"}));
    }

    void minutesBoxTakesOnlyDigits() {
        ShellFixture f;
        auto* box = f.window.findChild<QLineEdit*>("delaytxt");
        box->clear();
        QTest::keyClicks(box, "1a-. 5");
        QCOMPARE(box->text(), QStringLiteral("15"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("1"));
    }

    // Keys as X delivers them: Tab comes with "\t", Delete with 0x7f, Ctrl+A
    // with 0x01. Only printable characters meet the digit filter.
    void minutesBoxKeepsNavigationAndEditingKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("focus");
        const int none = Qt::NoModifier;
        QTest::newRow("tab") << int(Qt::Key_Tab) << "\t" << none << "123"
                             << "delaycmd";
        QTest::newRow("shift tab")
            << int(Qt::Key_Backtab) << "\t" << int(Qt::ShiftModifier) << "123"
            << "OkCmd";
        QTest::newRow("delete") << int(Qt::Key_Delete) << "\x7f" << none << "13"
                                << "delaytxt";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << none << "23"
                                   << "delaytxt";
        QTest::newRow("ctrl a then digit")
            << int(Qt::Key_A) << "\x01" << int(Qt::ControlModifier) << "7"
            << "delaytxt";
        QTest::newRow("letter") << int(Qt::Key_X) << "x" << none << "123"
                                << "delaytxt";
        QTest::newRow("digit") << int(Qt::Key_4) << "4" << none << "1423"
                               << "delaytxt";
        QTest::newRow("blank") << int(Qt::Key_Space) << " " << none << "123"
                               << "delaytxt";
    }
    void minutesBoxKeepsNavigationAndEditingKeys() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        ShellFixture f;
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* box = child<QLineEdit>(&f.window, "delaytxt");
        box->setText("123");
        box->setFocus(Qt::TabFocusReason);
        box->setCursorPosition(1);
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        if (QTest::currentDataTag() == QByteArrayLiteral("ctrl a then digit"))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_7, QStringLiteral("7"), {});
        QTEST(box->text(), "after");
        QTEST(f.window.focusWidget()->objectName(), "focus");
    }

    // Return on a focused button clicks it, as Space does.
    void returnClicksTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Ok") << "OkCmd"
                            << QByteArray("12/7/26 10:00:00\x01"
                                          "1\x01"
                                          "x\x01"
                                          "0\r\n");
        QTest::newRow("Delay by") << "delaycmd"
                                  << QByteArray("12/6/26 10:10:00\x01"
                                                "1\x01"
                                                "x\x01"
                                                "0\r\n");
    }
    void returnClicksTheFocusedButton() {
        QFETCH(QString, button);
        ShellFixture f;
        f.configured();
        f.writeOneEntry('1');
        f.start();
        f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 0, 5));
        f.form.alerts().BellnoteTimer_Timer();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto* push = child<QPushButton>(&f.window, button);
        push->setFocus(Qt::TabFocusReason);
        QTest::sendKeyEvent(QTest::Click, push, Qt::Key_Return, QStringLiteral("\r"), {});
        QVERIFY(!f.window.isVisible());
        QTEST(f.folder.read("Bellnote.rsf"), "file");
        QCOMPARE(f.boxes.texts(), QStringList{"Bellnote updated"});
    }

    void okAndDelayButtonsReachTheAlert() {
        ShellFixture f;
        f.configured();
        f.writeOneEntry('1');
        f.start();
        f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 0, 5));
        f.form.alerts().BellnoteTimer_Timer();
        QVERIFY(f.window.isVisible());
        // The alert stays on screen under each "Bellnote updated" box.
        QList<bool> visibleUnderBox;
        f.boxes.whileOpen = [&](const RecordedBox&) { visibleUnderBox << f.window.isVisible(); };
        auto* box = f.window.findChild<QLineEdit*>("delaytxt");
        box->setText("5");
        QTest::mouseClick(f.window.findChild<QPushButton*>("delaycmd"), Qt::LeftButton);
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.folder.read("Bellnote.rsf"), QByteArray("12/6/26 10:05:00\x01"
                                                           "1\x01"
                                                           "x\x01"
                                                           "0\r\n"));
        QCOMPARE(box->text(), QStringLiteral("5")); // kept for later alerts
        f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 5, 0));
        f.form.alerts().BellnoteTimer_Timer();
        QTest::mouseClick(f.window.findChild<QPushButton*>("OkCmd"), Qt::LeftButton);
        QCOMPARE(f.folder.read("Bellnote.rsf"), QByteArray("12/7/26 10:05:00\x01"
                                                           "1\x01"
                                                           "x\x01"
                                                           "0\r\n"));
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.boxes.texts(), (QStringList{"Bellnote updated", "Bellnote updated"}));
        QCOMPARE(visibleUnderBox, (QList<bool>{true, true}));
    }

    // The schedule file removed from outside while the status list is open;
    // a Delete there finds no entry and leaves nothing pending, with or
    // without the alert up: no alert comes back for the entries gone.
    void deleteInTheStatusListAfterTheFileWentAway_data() {
        QTest::addColumn<bool>("alertUp");
        QTest::newRow("before the entry is due") << false;
        QTest::newRow("with its alert up") << true;
    }
    void deleteInTheStatusListAfterTheFileWentAway() {
        QFETCH(bool, alertUp);
        ShellFixture f;
        f.configured();
        f.folder.write("Bellnote.rsf", "12/6/26 10:00:05\x01"
                                       "0\x01"
                                       "due\x01"
                                       "0\r\n"
                                       "12/6/26 11:00:00\x01"
                                       "0\x01"
                                       "later\x01"
                                       "0\r\n");
        f.start();
        const auto tickAt = [&](QTime time) {
            f.clock.current = QDateTime(QDate(2026, 12, 6), time);
            f.form.alerts().BellnoteTimer_Timer();
        };
        if (alertUp) {
            tickAt(QTime(10, 0, 5));
            QVERIFY(f.window.isVisible());
        }
        f.menu.DisplayStatus_RTMenu_Click();
        StatusList* list = f.menu.statusWindow();
        QVERIFY(list && QTest::qWaitForWindowExposed(list));
        auto* grid = child<QAbstractItemView>(list, "BellnoteGrid");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 2)).center());
        QCOMPARE(list->RowSel(), 2);
        QVERIFY(QFile::remove(f.folder.file("Bellnote.rsf")));
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(f.boxes.texts(), QStringList{"Delete Bellnote with message \r\nlater"});
        QVERIFY(!f.window.isVisible());
        for (QTime time : {QTime(10, 0, 5), QTime(10, 0, 6), QTime(11, 0, 0)}) {
            tickAt(time);
            QVERIFY(!f.window.isVisible());
        }
        QVERIFY(!f.folder.exists("Bellnote.rsf"));
        QCOMPARE(f.boxes.shown.size(), 1);
    }

    // An alert raised from a record the file no longer backs: Ok takes it
    // away, and it does not return at the next ticks.
    void okClearsAnAlertWhoseFileWentAway() {
        ShellFixture f;
        f.configured();
        f.writeOneEntry('0');
        f.start();
        QVERIFY(QFile::remove(f.folder.file("Bellnote.rsf")));
        f.store.reload();
        f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 0, 5));
        f.form.alerts().BellnoteTimer_Timer();
        QVERIFY(f.window.isVisible());
        QTest::mouseClick(f.window.findChild<QPushButton*>("OkCmd"), Qt::LeftButton);
        QVERIFY(!f.window.isVisible());
        for (int second = 6; second < 9; ++second) {
            f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 0, second));
            f.form.alerts().BellnoteTimer_Timer();
            QVERIFY(!f.window.isVisible());
        }
        QVERIFY(!f.folder.exists("Bellnote.rsf"));
        QVERIFY(f.boxes.shown.isEmpty());
    }

    // Each time the window becomes active it goes on top again, however it
    // was shown and whatever took the flag away meanwhile.
    void activationMakesTheWindowTopmost() {
        ShellFixture f;
        const auto onTop = [&] {
            return f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                   f.window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        };
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QVERIFY(onTop());

        ClearTopmost(&f.window);
        QVERIFY(!onTop());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!onTop());
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QVERIFY(onTop());
    }

    // A close request for the alert (a close button the window manager draws
    // anyway, Alt+F4) is refused: the alert, the icon and the program stay,
    // and Ok still acknowledges.
    void closeRequestIsRefused_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("close event") << 0;
        QTest::newRow("the widget's close") << 1;
        QTest::newRow("the window system's close") << 2;
    }
    void closeRequestIsRefused() {
        QFETCH(int, way);
        ShellFixture f;
        f.configured();
        f.writeOneEntry('0');
        f.start();
        f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 0, 5));
        f.form.alerts().BellnoteTimer_Timer();
        QVERIFY(f.window.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        switch (way) {
        case 0: {
            QCloseEvent event;
            QApplication::sendEvent(&f.window, &event);
            QVERIFY(!event.isAccepted());
            break;
        }
        case 1:
            QVERIFY(!f.window.close());
            break;
        case 2:
            QVERIFY(!f.window.windowHandle()->close());
            break;
        }
        QCoreApplication::processEvents();
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.end.calls, 0);
        QVERIFY(f.trayIcon()->isVisible());
        QVERIFY(f.rightClickOpensTheMenu());
        QTest::mouseClick(f.window.findChild<QPushButton*>("OkCmd"), Qt::LeftButton);
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.folder.read("Bellnote.rsf"), QByteArray());
    }

    // The session's end (the session manager's "die" is a quit request) ends
    // the program the tray menu's way, although the alert refuses to close.
    void quitRequestEndsWithoutAnIcon_data() {
        QTest::addColumn<bool>("alertUp");
        QTest::newRow("hidden") << false;
        QTest::newRow("alert up") << true;
    }
    void quitRequestEndsWithoutAnIcon() {
        QFETCH(bool, alertUp);
        auto* app = static_cast<BellnoteApplication*>(QCoreApplication::instance());
        ShellFixture f;
        f.configured();
        f.writeOneEntry('0');
        f.start();
        if (alertUp) {
            f.clock.current = QDateTime(QDate(2026, 12, 6), QTime(10, 0, 5));
            f.form.alerts().BellnoteTimer_Timer();
            QVERIFY(f.window.isVisible());
        }
        app->setQuitHandler([&f] { f.menu.endProgram(); });
        const auto unset = qScopeGuard([app] { app->setQuitHandler(nullptr); });
        QEvent quit(QEvent::Quit);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, QApplication::sendEvent(app, &quit));
        QCOMPARE(f.end.calls, 1);
        QVERIFY(!f.trayIcon()->isVisible());
        QVERIFY(!f.rightClickOpensTheMenu());
        QVERIFY(f.boxes.shown.isEmpty());
    }

    void uncaughtFailureIsShownAndEndsTheProgram() {
        auto* app = static_cast<BellnoteApplication*>(QCoreApplication::instance());
        FakeMessageBoxes boxes;
        FakeProgramEnd end;
        app->setFailureServices(&boxes, &end);
        Thrower thrower;
        QEvent event(QEvent::User);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, app->notify(&thrower, &event));
        QCOMPARE(boxes.texts(), QStringList{"Error 53: File not found"});
        QCOMPARE(end.calls, 1);
        app->setFailureServices(nullptr, nullptr);
    }
};

int main(int argc, char** argv) {
    BellnoteApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
