#include "ShellFixture.h"

#include "platform/ConfigKeys.h"

#include "about/Aboutfrm.h"
#include "editor/NewBellnotefrm.h"
#include "settings/Settingsfrm.h"
#include "status/MenuScrnfrm.h"

#include <QMenu>
#include <QTest>

class TestTray : public QObject {
    Q_OBJECT
private slots:
    void hookStateMachine() {
        Systray tray;
        QSystemTrayIcon* icon = child<QSystemTrayIcon>(&tray, "TrayIcon");
        int first = 0, second = 0;
        tray.UnhookTrayWindow(); // without a hook: nothing, so the next hook takes effect
        tray.TrayWindowProc(QSystemTrayIcon::Context);

        QWidget w1, w2;
        tray.HookTrayWindow(&w1, [&] { ++first; });
        tray.HookTrayWindow(&w2, [&] { ++second; });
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
        tray.HookTrayWindow(&w2, [&] { ++second; });
        emit icon->activated(QSystemTrayIcon::Context);
        QCOMPARE(second, 1);
        QCOMPARE(first, 1);
    }

    void iconSignalReachesTheHandler() {
        Systray tray;
        QSystemTrayIcon* icon = child<QSystemTrayIcon>(&tray, "TrayIcon");
        QWidget w;
        int calls = 0;
        tray.HookTrayWindow(&w, [&] { ++calls; });
        emit icon->activated(QSystemTrayIcon::Context);
        emit icon->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(calls, 1);
    }

    void addAndRemoveIcon() {
        Systray tray;
        QSystemTrayIcon* icon = child<QSystemTrayIcon>(&tray, "TrayIcon");
        QWidget w;
        tray.AddTrayIcon(&w, QIcon(), QStringLiteral("Bellnote is ON"));
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), QStringLiteral("Bellnote is ON"));
        tray.RemoveTrayIcon();
        QVERIFY(!icon->isVisible());
    }

    void menuHasTheFiveItems() {
        ShellFixture f;
        QStringList captions, names;
        for (QAction* a : f.form.RTMenu()->actions()) {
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

    void rightButtonPopsTheMenu() {
        ShellFixture f;
        f.configured();
        f.start();
        bool shown = false;
        QTimer::singleShot(50, [&] {
            shown = f.form.RTMenu()->isVisible();
            f.form.RTMenu()->close();
        });
        emit f.trayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(shown);
    }

    void eachWindowExistsOnce() {
        ShellFixture f;
        f.set(ConfigKeys::Startup, "0");
        const QList<QAction*> items = f.form.RTMenu()->actions();
        for (int i = 0; i < 4; ++i) {
            items[i]->trigger();
            items[i]->trigger();
        }
        QVERIFY(f.form.aboutWindow && f.form.editorWindow && f.form.statusWindow &&
                f.form.settingsWindow);
        const QWidgetList tops = QApplication::topLevelWidgets();
        QCOMPARE(
            std::count_if(tops.begin(), tops.end(),
                          [](QWidget* w) { return w->isVisible() && !qobject_cast<QMenu*>(w); }),
            4);
        QWidget* editor = f.form.editorWindow;
        items[1]->trigger();
        QCOMPARE(static_cast<QWidget*>(f.form.editorWindow), editor);
        // A closed window is created afresh the next time.
        editor->close();
        QTRY_VERIFY(!f.form.editorWindow);
        items[1]->trigger();
        QVERIFY(f.form.editorWindow);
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
            f.form.RTMenu()->actions().last()->trigger();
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
        f.form.Settings_RTMenu_Click();
        f.set(ConfigKeys::Sound, "marker");
        f.boxes.answers << MsgAnswer::Cancel;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, f.form.CloseBellnote_RTMenu_Click());
        QCOMPARE(f.get(ConfigKeys::Sound), QStringLiteral("marker"));
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
