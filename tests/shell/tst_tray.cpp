#include "ShellFixture.h"

#include "platform/ConfigKeys.h"
#include "shell/BellIcon.h"

#include "about/AboutBox.h"
#include "editor/EntryForm.h"
#include "settings/SettingsDialog.h"
#include "shell/ChoicesWindow.h"
#include "status/StatusList.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    ShowCounter(QWidget* widget, int& count) : widget_(widget), count_(count) {
        widget_->installEventFilter(this);
    }
    ~ShowCounter() override { widget_->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Show)
            ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* widget_;
    int& count_;
};

// A main window started before there is a notification area.
struct NoTrayYet {
    NoTrayYet() {
        fake.tray.present = false;
        fake.set(ConfigKeys::BatAlrm, QStringLiteral("0"));
        fake.set(ConfigKeys::Startup, QStringLiteral("0"));
        form.emplace(fake.services, store);
    }
    QSystemTrayIcon* icon() { return form->trayMenu().systray().icon(); }
    QList<QSystemTrayIcon*> icons() {
        return form->trayMenu().systray().findChildren<QSystemTrayIcon*>();
    }

    FakeServices fake;
    ScheduleStore store{fake.folder.path(), fake.serial, fake.boxes, fake.end};
    std::optional<MainWindow> form;
};

class TestTray : public QObject {
    Q_OBJECT
private slots:
    void hookStateMachine() {
        FakeTrayPresence presence;
        Systray tray(presence);
        QSystemTrayIcon* icon = child<QSystemTrayIcon>(&tray, "TrayIcon");
        int first = 0, second = 0;
        tray.UnhookTrayWindow(); // without a hook: nothing, so the next hook takes effect
        tray.TrayWindowProc(QSystemTrayIcon::Context);

        tray.HookTrayWindow([&] { ++first; });
        tray.HookTrayWindow([&] { ++second; });
        for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick,
                            QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown})
            tray.TrayWindowProc(reason);
        QCOMPARE(first, 0);
        // Hooked, and by the first hook only: the right button reaches its handler.
        tray.TrayWindowProc(QSystemTrayIcon::Context);
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);

        // Unhooked: the right button reaches nothing, and a new hook takes effect.
        tray.UnhookTrayWindow();
        emit icon->activated(QSystemTrayIcon::Context);
        QCOMPARE(first, 1);
        tray.HookTrayWindow([&] { ++second; });
        emit icon->activated(QSystemTrayIcon::Context);
        QCOMPARE(second, 1);
        QCOMPARE(first, 1);
    }

    void iconSignalReachesTheHandler() {
        FakeTrayPresence presence;
        Systray tray(presence);
        QSystemTrayIcon* icon = child<QSystemTrayIcon>(&tray, "TrayIcon");
        int calls = 0;
        tray.HookTrayWindow([&] { ++calls; });
        emit icon->activated(QSystemTrayIcon::Context);
        emit icon->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(calls, 1);
    }

    void addAndRemoveIcon() {
        FakeTrayPresence presence;
        Systray tray(presence);
        QSystemTrayIcon* icon = child<QSystemTrayIcon>(&tray, "TrayIcon");
        tray.AddTrayIcon(QIcon(), QStringLiteral("Bellnote is ON"));
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), QStringLiteral("Bellnote is ON"));
        tray.RemoveTrayIcon();
        QVERIFY(!icon->isVisible());
    }

    // No icon is made while there is no notification area (the toolkit would
    // settle on the kind it finds first); it comes, whole, with the first one.
    void theIconComesWithTheNotificationArea() {
        NoTrayYet f;
        f.form->Form_Load();
        QVERIFY(!f.icon());
        QVERIFY(f.icons().isEmpty());
        QCOMPARE(f.fake.tray.waiting.size(), size_t(1));

        f.fake.tray.appear();
        QSystemTrayIcon* icon = f.icon();
        QVERIFY(icon);
        QCOMPARE(f.icons(), QList<QSystemTrayIcon*>{icon});
        QCOMPARE(icon->objectName(), QStringLiteral("TrayIcon"));
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), QStringLiteral("Bellnote is ON"));
        QVERIFY(!icon->icon().isNull());
        QCOMPARE(icon->contextMenu(), f.form->trayMenu().RTMenu());
        // Hooked as at the start: only the right button opens the menu.
        MenuWatch watch(f.form->trayMenu().RTMenu());
        for (auto reason :
             {QSystemTrayIcon::Trigger, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick})
            emit icon->activated(reason);
        QVERIFY(!watch.opened);
        emit icon->activated(QSystemTrayIcon::Context);
        QVERIFY(watch.opened);
        f.form->trayMenu().RTMenu()->close();
    }

    // What was asked of the icon before it existed holds when it comes.
    void theIconTakesWhatWasAskedBeforeIt_data() {
        QTest::addColumn<bool>("removed");
        QTest::newRow("added") << false;
        QTest::newRow("added and removed") << true;
    }
    void theIconTakesWhatWasAskedBeforeIt() {
        QFETCH(bool, removed);
        FakeTrayPresence presence;
        presence.present = false;
        Systray tray(presence);
        QMenu menu;
        tray.SetTrayMenu(&menu);
        tray.AddTrayIcon(bellIcon(), QStringLiteral("tip"));
        if (removed)
            tray.RemoveTrayIcon();
        QVERIFY(!tray.icon());
        presence.appear();
        QVERIFY(tray.icon());
        QCOMPARE(tray.icon()->isVisible(), !removed);
        QCOMPARE(tray.icon()->toolTip(), QStringLiteral("tip"));
        QCOMPARE(tray.icon()->contextMenu(), &menu);
    }

    // A notification area that comes after the icon's owner has gone finds
    // nothing to do.
    void aNotificationAreaAfterTheEndTouchesNothing() {
        FakeTrayPresence presence;
        presence.present = false;
        { Systray tray(presence); }
        presence.appear();
        QVERIFY(presence.waiting.empty());
    }

    void menuHasTheFiveItems() {
        ShellFixture f;
        QStringList captions, names;
        for (QAction* a : f.menu.RTMenu()->actions()) {
            captions << a->text();
            names << a->objectName();
            QVERIFY(!a->isSeparator());
        }
        QCOMPARE(captions, (QStringList{"A&bout Bellnote", "&Add New Bellnote", "&Display Status",
                                        "&Settings", "&Close Bellnote"}));
        QCOMPARE(names,
                 (QStringList{"AboutBellnote_RTMenu", "AddNew_RTMenu", "DisplayStatus_RTMenu",
                              "Settings_RTMenu", "CloseBellnote_RTMenu"}));
    }

    // The icon carries the menu: Qt pops it on an XEmbed tray's right button
    // and exports it over D-Bus to a StatusNotifierItem host.
    void iconCarriesTheMenu() {
        ShellFixture f;
        QCOMPARE(f.trayIcon()->contextMenu(), f.menu.RTMenu());
    }

    // The handler shows the menu at the pointer without a loop of its own, so
    // the call that asked (a host's ContextMenu over D-Bus) returns at once.
    void rightButtonPopsTheMenu() {
        ShellFixture f;
        f.configured();
        f.start();
        QMenu* menu = f.menu.RTMenu();
        emit f.trayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(menu->isVisible());
        // (a corner of the menu is at the pointer, whichever way it opens)
        QVERIFY(menu->geometry().adjusted(-1, -1, 1, 1).contains(QCursor::pos()));
        menu->close();
    }

    // An XEmbed tray pops the icon's menu on the right button itself, then
    // reports the button: the menu stays where the tray put it, shown once.
    void menuAlreadyShownIsNotShownAgain() {
        ShellFixture f;
        f.configured();
        f.start();
        QMenu* menu = f.menu.RTMenu();
        int shows = 0;
        ShowCounter counter(menu, shows);
        const QPoint at = QCursor::pos() + QPoint(40, 30);
        menu->popup(at);
        const QPoint placed = menu->pos();
        emit f.trayIcon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(shows, 1);
        QCOMPARE(menu->pos(), placed);
        menu->close();
    }

    void eachWindowExistsOnce() {
        ShellFixture f;
        f.set(ConfigKeys::Startup, "0");
        const QList<QAction*> items = f.menu.RTMenu()->actions();
        for (int i = 0; i < 4; ++i) {
            items[i]->trigger();
            items[i]->trigger();
        }
        QVERIFY(f.menu.aboutWindow() && f.menu.editorWindow() && f.menu.statusWindow() &&
                f.menu.settingsWindow());
        const QWidgetList tops = QApplication::topLevelWidgets();
        QCOMPARE(
            std::count_if(tops.begin(), tops.end(),
                          [](QWidget* w) { return w->isVisible() && !qobject_cast<QMenu*>(w); }),
            4);
        QWidget* editor = f.menu.editorWindow();
        items[1]->trigger();
        QCOMPARE(static_cast<QWidget*>(f.menu.editorWindow()), editor);
        // A closed window is created afresh the next time.
        editor->close();
        QTRY_VERIFY(!f.menu.editorWindow());
        items[1]->trigger();
        QVERIFY(f.menu.editorWindow());
    }

    // A window opened from the menu while an alert is up lands clear of the
    // alert; without an alert it keeps its own place.
    void windowsOpenClearOfTheAlert() {
        ShellFixture f;
        f.configured();
        f.form.setAlertText(QStringLiteral("due"));
        f.form.showAlert();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QList<QAction*> items = f.menu.RTMenu()->actions();
        for (int i = 0; i < 4; ++i)
            items[i]->trigger();
        const QList<QWidget*> opened{f.menu.aboutWindow(), f.menu.editorWindow(),
                                     f.menu.statusWindow(), f.menu.settingsWindow()};
        for (QWidget* w : opened) {
            QVERIFY(w && w->isVisible());
            QVERIFY2(!w->frameGeometry().intersects(f.window.frameGeometry()),
                     qPrintable(w->objectName()));
        }
        QVERIFY(f.window.isVisible());
    }

    void aboutBoxOpensCentredWithoutAnAlert() {
        ShellFixture f;
        f.configured();
        f.menu.AboutBellnote_RTMenu_Click();
        QWidget* about = f.menu.aboutWindow();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Within the frame the test platform draws.
        const QPoint off = about->frameGeometry().center() - screen.center();
        QVERIFY2(off.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    // The menu's choices in a window: same captions, same order, same deeds,
    // one window however often it is asked for.
    void choicesWindowOffersTheMenu() {
        ShellFixture f;
        f.configured();
        f.menu.showChoices();
        ChoicesWindow* choices = f.menu.choicesWindow();
        QVERIFY(choices && choices->isVisible());
        QCOMPARE(choices->windowTitle(), QStringLiteral("Bellnote"));
        f.menu.showChoices();
        QCOMPARE(f.menu.choicesWindow(), choices);

        const QList<QPushButton*> buttons = choices->findChildren<QPushButton*>();
        QStringList captions;
        for (const QPushButton* b : buttons)
            captions << b->text();
        QStringList menuCaptions;
        for (const QAction* a : f.menu.RTMenu()->actions())
            menuCaptions << a->text();
        QCOMPARE(captions, menuCaptions);

        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QVERIFY(f.menu.aboutWindow() && f.menu.aboutWindow()->isVisible());
        QVERIFY(!choices->isVisible());
        f.menu.showChoices();
        QTest::mouseClick(buttons[2], Qt::LeftButton);
        QVERIFY(f.menu.statusWindow() && f.menu.statusWindow()->isVisible());
        // Close asks first, as the menu does; Ok keeps the program running.
        f.menu.showChoices();
        f.boxes.answers << MsgAnswer::Ok;
        QTest::mouseClick(buttons[4], Qt::LeftButton);
        QCOMPARE(f.boxes.texts(), QStringList{TrayMenu::closeText()});
        QCOMPARE(f.end.calls, 0);
        // Escape puts the window away.
        f.menu.showChoices();
        QVERIFY(choices->isVisible());
        QTest::keyClick(choices, Qt::Key_Escape);
        QVERIFY(!choices->isVisible());
    }

    void closeConfirmation_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("ok keeps running") << int(MsgAnswer::Ok) << false;
        QTest::newRow("cancel closes") << int(MsgAnswer::Cancel) << true;
    }
    void closeConfirmation() {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        ShellFixture f;
        f.configured();
        f.start();
        f.boxes.answers << MsgAnswer(answer);
        bool ended = false;
        try {
            f.menu.RTMenu()->actions().last()->trigger();
        } catch (const ProgramEnded&) {
            ended = true;
        }
        QCOMPARE(ended, ends);
        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.boxes.shown[0].text,
                 QStringLiteral("If you close Bellnote Now, It will not be able to alert you for "
                                "this current session !\r\nPress Ok button to continue with "
                                "Bellnote \r\nPress Cancel to Close Bellnote"));
        QCOMPARE(f.boxes.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(f.boxes.shown[0].buttons, MsgButtons::OkCancel);
        QCOMPARE(f.boxes.shown[0].title, QStringLiteral("Bellnote"));
        QCOMPARE(f.trayIcon()->isVisible(), !ends);
        QCOMPARE(f.rightClickOpensTheMenu(), !ends);
    }

    void closingEndsWithoutSavingAnOpenSettingsDialog() {
        ShellFixture f;
        f.configured();
        f.start();
        f.menu.Settings_RTMenu_Click();
        f.set(ConfigKeys::Sound, "marker");
        f.boxes.answers << MsgAnswer::Cancel;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, f.menu.CloseBellnote_RTMenu_Click());
        QCOMPARE(f.get(ConfigKeys::Sound), QStringLiteral("marker"));
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
