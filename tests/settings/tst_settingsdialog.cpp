#include "platform/ConfigKeys.h"
#include "platform/Settings.h"
#include "settings/SettingCheckBox.h"
#include "settings/SettingsDialog.h"
#include "settings/SettingsIcon.h"
#include "support/Controls.h"
#include "support/FakeServices.h"
#include "support/SystemWords.h"
#include "support/WindowChecks.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

const QString Absent = QStringLiteral("<absent>");
const QStringList Keys = {ConfigKeys::Startup, ConfigKeys::Sound, ConfigKeys::BatAlrm,
                          ConfigKeys::BatAlrmVal};

struct SettingsFixture {
    FakeServices fake;
    QPointer<SettingsDialog> dialog;

    ~SettingsFixture() { delete dialog.data(); }

    void store(const QStringList& values) {
        for (int i = 0; i < Keys.size(); ++i) {
            if (values[i] != Absent)
                fake.set(Keys[i], values[i]);
        }
    }
    QStringList stored() const {
        QStringList out;
        for (const QString& key : Keys)
            out << fake.get(key);
        return out;
    }
    FakeAutostart& autostart() { return fake.autostart; }
    void open() {
        dialog = new SettingsDialog(fake.services);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    QList<int> states() const {
        return {child<SettingCheckBox>(dialog, "StartupChkbx")->state(),
                child<SettingCheckBox>(dialog, "SndChkbx")->state(),
                child<SettingCheckBox>(dialog, "enbatalrmchkbx")->state()};
    }
    void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

enum class ClosePath { Button, CloseEvent, Escape, Reject, Platform };

void closeBy(SettingsDialog* dialog, ClosePath path) {
    switch (path) {
    case ClosePath::Button:
        QTest::mouseClick(child<QPushButton>(dialog, "CloseCmd"), Qt::LeftButton);
        break;
    case ClosePath::CloseEvent:
        dialog->close();
        break;
    case ClosePath::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case ClosePath::Reject:
        dialog->reject();
        break;
    case ClosePath::Platform:
        dialog->windowHandle()->close();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(ClosePath)

class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void windowAndControls() {
        SettingsFixture s;
        s.open();
        SettingsDialog* d = s.dialog;
        QCOMPARE(d->windowTitle(), QStringLiteral("Bellnote - Settings"));
        // Its own icon, whatever the program's is.
        QVERIFY(!d->windowIcon().isNull());
        QCOMPARE(d->windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
        QCOMPARE(d->windowIcon().pixmap(32).toImage(), settingsIcon().pixmap(32).toImage());
        QVERIFY(d->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(child<SettingCheckBox>(d, "StartupChkbx")->text(), SystemWords::StartupCaption);
        // The shorter Linux caption keeps the box's place and width (the
        // height follows the platform's font, about the middle).
        const QRect startupBox = child<SettingCheckBox>(d, "StartupChkbx")->geometry();
        const QRect designed = Twips::toPixels(120, 240, 3495, 255);
        QCOMPARE(startupBox.left(), designed.left());
        QCOMPARE(startupBox.width(), designed.width());
        QVERIFY2(
            qAbs(startupBox.center().y() - designed.center().y()) <= 1,
            qPrintable(
                QStringLiteral("%1 %2").arg(startupBox.center().y()).arg(designed.center().y())));
        QCOMPARE(child<SettingCheckBox>(d, "SndChkbx")->text(),
                 QStringLiteral("&Enable sound alarm"));
        QCOMPARE(child<QPushButton>(d, "CloseCmd")->text(), QStringLiteral("&Close this window"));
        QCOMPARE(child<QPushButton>(d, "SelSoundCmd")->text(), QStringLiteral("&Select Sound"));
        QCOMPARE(child<SettingCheckBox>(d, "enbatalrmchkbx")->text(),
                 QStringLiteral("Enable &Battery Alarm") + QString(22, u' ') + QStringLiteral("%"));
        QCOMPARE(child<SettingCheckBox>(d, "SndChkbx")->accessibleName(),
                 QStringLiteral("Enable sound alarm"));
        QCOMPARE(child<SettingCheckBox>(d, "enbatalrmchkbx")->accessibleName(),
                 QStringLiteral("Enable Battery Alarm %"));
        for (const char* name : {"StartupChkbx", "SndChkbx", "CloseCmd", "SelSoundCmd",
                                 "enbatalrmchkbx", "BAT_ALRM_VALUE"})
            QVERIFY2(d->findChild<QWidget*>(QString::fromLatin1(name)), name);
        QVERIFY(d->width() >= 312 && d->height() >= 169);
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w))
                QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
            QVERIFY2(d->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        // The number box lies in the gap of the caption's ink between the
        // words and the percent sign.
        const QRect box = child<QLineEdit>(d, "BAT_ALRM_VALUE")->geometry();
        const QRect check = child<SettingCheckBox>(d, "enbatalrmchkbx")->geometry();
        const QImage caption = child<SettingCheckBox>(d, "enbatalrmchkbx")->grab().toImage();
        QList<bool> ink(caption.width(), false);
        for (int x = 0; x < caption.width(); ++x)
            for (int y = 0; y < caption.height(); ++y)
                ink[x] = ink[x] || qGray(caption.pixel(x, y)) < 128;
        int percentStart = int(ink.lastIndexOf(true));
        while (percentStart > 0 && ink[percentStart - 1])
            --percentStart;
        const int wordsEnd = int(ink.lastIndexOf(true, percentStart - 1));
        QVERIFY(wordsEnd > 0);
        QVERIFY(box.left() - check.left() > wordsEnd);
        QVERIFY(box.right() - check.left() < percentStart);
        QVERIFY(box.center().y() - check.center().y() <= 2);
        QCOMPARE(child<QLineEdit>(d, "BAT_ALRM_VALUE")->font().pointSizeF(), 9.75);
        QCOMPARE(child<SettingCheckBox>(d, "StartupChkbx")->font().pointSize(), 9);
        QVERIFY(child<SettingCheckBox>(d, "StartupChkbx")->font().bold() &&
                child<QLineEdit>(d, "BAT_ALRM_VALUE")->font().bold());
    }

    // The keyboard goes through the controls in their tab order, from the
    // first, which has the focus when the dialog opens, round to it again.
    void tabOrder() {
        SettingsFixture s;
        s.open();
        s.dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.dialog));
        SettingsDialog* d = s.dialog;
        const QList<QWidget*> order{
            child<SettingCheckBox>(d, "StartupChkbx"),   child<SettingCheckBox>(d, "SndChkbx"),
            child<QPushButton>(d, "CloseCmd"),           child<QPushButton>(d, "SelSoundCmd"),
            child<SettingCheckBox>(d, "enbatalrmchkbx"), child<QLineEdit>(d, "BAT_ALRM_VALUE")};
        QCOMPARE(QApplication::focusWidget(), order[0]);
        for (int i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
        }
        for (int i = int(order.size()) - 1; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    void controlsInsideTheWindow() {
        SettingsFixture s;
        s.open();
        WindowChecks::insideParents(s.dialog);
    }

    // The number box lies over the battery caption's blanks by design.
    void nothingOverlaps() {
        SettingsFixture s;
        s.open();
        WindowChecks::noOverlaps(s.dialog, {{"enbatalrmchkbx", "BAT_ALRM_VALUE"}});
    }

    void nothingIsClipped() {
        SettingsFixture s;
        s.open();
        WindowChecks::captionsNotCut(s.dialog);
    }

    void spokenNames() {
        SettingsFixture s;
        s.open();
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE"))
                     ->text(QAccessible::Name),
                 QStringLiteral("Battery alarm threshold (%)"));
        WindowChecks::spokenNames(s.dialog);
    }

    void focusChainAsListed() {
        SettingsFixture s;
        s.open();
        WindowChecks::tabOrder(s.dialog, {"StartupChkbx", "SndChkbx", "CloseCmd", "SelSoundCmd",
                                          "enbatalrmchkbx", "BAT_ALRM_VALUE"});
    }

    void load_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QStringList>("after");
        const QStringList defaults{"0", "0", "0", "10"};
        QTest::newRow("first run") << QStringList{Absent, Absent, Absent, Absent}
                                   << QList<int>{0, 0, 0} << "10" << defaults;
        QTest::newRow("all on") << QStringList{"1", "1", "1", "25"} << QList<int>{1, 1, 1} << "25"
                                << QStringList{"1", "1", "1", "25"};
        QTest::newRow("greyed") << QStringList{"2", "0", "1", "10"} << QList<int>{2, 0, 1} << "10"
                                << QStringList{"2", "0", "1", "10"};
        QTest::newRow("7.5") << QStringList{"0", "1", "0", "7.5"} << QList<int>{0, 1, 0} << "8"
                             << QStringList{"0", "1", "0", "7.5"};
        QTest::newRow("15.5") << QStringList{"0", "0", "1", "15.5"} << QList<int>{0, 0, 1} << "16"
                              << QStringList{"0", "0", "1", "15.5"};
        QTest::newRow("14.5") << QStringList{"0", "0", "1", " 14.5 "} << QList<int>{0, 0, 1} << "14"
                              << QStringList{"0", "0", "1", " 14.5 "};
        // Controls filled before the failure keep what was read.
        QTest::newRow("40000") << QStringList{"1", "1", "1", "40000"} << QList<int>{1, 1, 1} << "10"
                               << defaults;
        QTest::newRow("abc") << QStringList{"1", "0", "1", "abc"} << QList<int>{1, 0, 1} << "10"
                             << defaults;
        QTest::newRow("state 3") << QStringList{"1", "3", "1", "20"} << QList<int>{1, 0, 0} << "10"
                                 << defaults;
        QTest::newRow("sound missing")
            << QStringList{"1", Absent, "1", "20"} << QList<int>{1, 0, 0} << "10" << defaults;
        QTest::newRow("empty startup")
            << QStringList{"", "1", "1", "20"} << QList<int>{0, 0, 0} << "10" << defaults;
    }

    void load() {
        QFETCH(QStringList, values);
        QFETCH(QList<int>, states);
        QFETCH(QString, threshold);
        QFETCH(QStringList, after);
        SettingsFixture s;
        s.store(values);
        s.open();
        QCOMPARE(s.states(), states);
        QCOMPARE(child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE")->text(), threshold);
        QCOMPARE(s.stored(), after);
        QCOMPARE(child<SettingCheckBox>(s.dialog, "StartupChkbx")->checkState() ==
                     Qt::PartiallyChecked,
                 states[0] == 2);
        QVERIFY(s.fake.boxes.shown.isEmpty());
    }

    void clicksNeverGrey() {
        SettingsFixture s;
        s.store({"2", "0", "0", "10"});
        s.open();
        QTest::mouseClick(child<SettingCheckBox>(s.dialog, "StartupChkbx"), Qt::LeftButton);
        QCOMPARE(child<SettingCheckBox>(s.dialog, "StartupChkbx")->state(), 1);
        QTest::mouseClick(child<SettingCheckBox>(s.dialog, "StartupChkbx"), Qt::LeftButton);
        QCOMPARE(child<SettingCheckBox>(s.dialog, "StartupChkbx")->state(), 0);
        QTest::mouseClick(child<SettingCheckBox>(s.dialog, "StartupChkbx"), Qt::LeftButton);
        QCOMPARE(child<SettingCheckBox>(s.dialog, "StartupChkbx")->state(), 1);
    }

    void everyCloseSavesOnce_data() {
        QTest::addColumn<ClosePath>("path");
        QTest::newRow("button") << ClosePath::Button;
        QTest::newRow("close event") << ClosePath::CloseEvent;
        QTest::newRow("escape") << ClosePath::Escape;
        QTest::newRow("reject") << ClosePath::Reject;
        QTest::newRow("platform") << ClosePath::Platform;
    }

    void everyCloseSavesOnce() {
        QFETCH(ClosePath, path);
        SettingsFixture s;
        s.store({"0", "0", "0", "10"});
        s.open();
        QSignalSpy saved(s.dialog.data(), &SettingsDialog::settingsSaved);
        QTest::mouseClick(child<SettingCheckBox>(s.dialog, "StartupChkbx"), Qt::LeftButton);
        QTest::mouseClick(child<SettingCheckBox>(s.dialog, "enbatalrmchkbx"), Qt::LeftButton, {},
                          {5, 5});
        child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE")->setText(QStringLiteral(" 25 "));
        closeBy(s.dialog, path);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(s.stored(), (QStringList{"1", "0", "1", " 25 "}));
        // The program's own folder starts at login, not the application folder.
        QCOMPARE(s.autostart().startedFrom, std::optional(s.fake.services.exeFolder));
        s.deleteClosed();
        QVERIFY(s.dialog.isNull());
        QVERIFY(s.fake.boxes.shown.isEmpty());
    }

    void modalCloseSavesAndDeletes() {
        SettingsFixture s;
        s.store({"1", "1", "0", "30"});
        QPointer<SettingsDialog> dialog = new SettingsDialog(s.fake.services);
        QSignalSpy saved(dialog.data(), &SettingsDialog::settingsSaved);
        QTimer::singleShot(0, dialog, [&] {
            child<SettingCheckBox>(dialog, "SndChkbx")->setState(0);
            QTest::mouseClick(child<QPushButton>(dialog, "CloseCmd"), Qt::LeftButton);
        });
        dialog->exec();
        QVERIFY(dialog.isNull());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(s.stored(), (QStringList{"1", "0", "0", "30"}));
        QVERIFY(s.autostart().present());
    }

    void runValueFollowsStartup_data() {
        QTest::addColumn<QString>("startup");
        QTest::addColumn<bool>("presentBefore");
        QTest::addColumn<bool>("presentAfter");
        QTest::newRow("on, none yet") << "1" << false << true;
        QTest::newRow("on, kept") << "1" << true << true;
        QTest::newRow("off, removed") << "0" << true << false;
        QTest::newRow("off, none to remove") << "0" << false << false;
        QTest::newRow("greyed, removed") << "2" << true << false;
    }

    void runValueFollowsStartup() {
        QFETCH(QString, startup);
        QFETCH(bool, presentBefore);
        QFETCH(bool, presentAfter);
        SettingsFixture s;
        s.store({startup, "1", "0", "10"});
        if (presentBefore)
            s.autostart().write(QStringLiteral("/somewhere/else"));
        s.open();
        s.dialog->close();
        QCOMPARE(s.stored(), (QStringList{startup, "1", "0", "10"}));
        QCOMPARE(s.autostart().present(), presentAfter);
        if (presentAfter)
            QCOMPARE(s.autostart().startedFrom, std::optional(s.fake.services.exeFolder));
        // Nothing to remove is no failure.
        QVERIFY(s.fake.boxes.shown.isEmpty());
        s.deleteClosed();
        QVERIFY(s.dialog.isNull());
    }

    // A full or read-only disk: every step is still tried, the first failure
    // is shown once, and the dialog stays open with what the user set, so
    // the next close can save it.
    void failedSaveIsShownOnceAndKeepsTheDialogOpen_data() {
        QTest::addColumn<bool>("loginBefore"); // start at login set up, and ticked, before
        QTest::addColumn<int>("settingsFail");
        QTest::addColumn<int>("autostartFail");
        QTest::addColumn<QStringList>("storedAfterFailure");
        QTest::addColumn<bool>("loginAfterFailure");
        QTest::addColumn<QString>("firstFailure");
        const QStringList before{"0", "0", "0", "10"};
        const QString startupFailure = "Error -2147024891: Unable to save registry key "
                                       "\"HKLM\\SOFTWARE\\BELLNOTE\\STARTUP\" in memory.";
        QTest::newRow("start at login cannot be set up")
            << false << 0 << 28 << QStringList{"1", "1", "0", "10"} << false
            << "Error 28: Permission denied";
        QTest::newRow("start at login cannot be removed")
            << true << 0 << 30 << QStringList{"0", "1", "0", "10"} << true
            << "Error 30: Permission denied";
        QTest::newRow("settings cannot be written")
            << false << Settings::AccessDenied << 0 << before << true << startupFailure;
        QTest::newRow("neither can be written")
            << false << Settings::AccessDenied << 28 << before << false << startupFailure;
    }

    void failedSaveIsShownOnceAndKeepsTheDialogOpen() {
        QFETCH(bool, loginBefore);
        QFETCH(QStringList, storedAfterFailure);
        QFETCH(bool, loginAfterFailure);
        SettingsFixture s;
        s.store({loginBefore ? "1" : "0", "0", "0", "10"});
        if (loginBefore)
            s.autostart().write(s.fake.services.exeFolder);
        s.open();
        QSignalSpy saved(s.dialog.data(), &SettingsDialog::settingsSaved);
        QFETCH(int, settingsFail);
        QFETCH(int, autostartFail);
        s.fake.settings.failWith = settingsFail;
        s.autostart().failWith = autostartFail;
        const int login = loginBefore ? 0 : 1;
        child<SettingCheckBox>(s.dialog, "StartupChkbx")->setState(login);
        child<SettingCheckBox>(s.dialog, "SndChkbx")->setState(1);

        closeBy(s.dialog, ClosePath::Button);
        s.deleteClosed();
        QVERIFY(!s.dialog.isNull());
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.states(), (QList<int>{login, 1, 0}));
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        QTEST(s.fake.boxes.shown[0].text.section(QStringLiteral("\n\n"), 0, 0), "firstFailure");
        QCOMPARE(s.fake.boxes.shown[0].text.section(QStringLiteral("\n\n"), 1),
                 SettingsDialog::notSavedText());
        QCOMPARE(s.fake.boxes.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(s.fake.boxes.shown[0].buttons, MsgButtons::Ok);
        // Every step was tried.
        QCOMPARE(s.stored(), storedAfterFailure);
        QCOMPARE(s.autostart().present(), loginAfterFailure);
        QCOMPARE(saved.size(), 0);

        // With the disk writable again, the next close saves it all and closes.
        s.fake.settings.failWith = 0;
        s.autostart().failWith = 0;
        closeBy(s.dialog, ClosePath::Button);
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        QCOMPARE(s.stored(), (QStringList{QString::number(login), "1", "0", "10"}));
        QCOMPARE(s.autostart().present(), login == 1);
        if (login == 1)
            QCOMPARE(s.autostart().startedFrom, std::optional(s.fake.services.exeFolder));
        QCOMPARE(saved.size(), 1);
        s.deleteClosed();
        QVERIFY(s.dialog.isNull());
    }

    void secondCloseAfterAFailedSaveLeaves_data() { everyCloseSavesOnce_data(); }

    void secondCloseAfterAFailedSaveLeaves() {
        QFETCH(ClosePath, path);
        SettingsFixture s;
        s.store({"0", "0", "0", "10"});
        s.open();
        s.fake.settings.failWith = Settings::AccessDenied;
        s.autostart().failWith = 28;
        child<SettingCheckBox>(s.dialog, "StartupChkbx")->setState(1);
        closeBy(s.dialog, path);
        s.deleteClosed();
        QVERIFY(!s.dialog.isNull());
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        // The disk stays full: the user, told once, can still leave.
        closeBy(s.dialog, path);
        s.deleteClosed();
        QVERIFY(s.dialog.isNull());
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        QCOMPARE(s.stored(), (QStringList{"0", "0", "0", "10"}));
        QVERIFY(!s.autostart().present());
    }

    void secondCloseRetriesTheSave() {
        SettingsFixture s;
        s.store({"0", "0", "0", "10"});
        s.open();
        s.autostart().failWith = 28;
        child<SettingCheckBox>(s.dialog, "StartupChkbx")->setState(1);
        s.dialog->close();
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        QVERIFY(!s.autostart().present());
        // Only the settings file came back; the retry writes what it can.
        s.fake.settings.failWith = Settings::AccessDenied;
        s.autostart().failWith = 0;
        s.dialog->close();
        s.deleteClosed();
        QVERIFY(s.dialog.isNull());
        QCOMPARE(s.autostart().startedFrom, std::optional(s.fake.services.exeFolder));
    }

    void modalDialogLeavesAfterAFailedSave() {
        SettingsFixture s;
        s.store({"0", "0", "0", "10"});
        s.fake.settings.failWith = Settings::AccessDenied;
        QPointer<SettingsDialog> dialog = new SettingsDialog(s.fake.services);
        bool openAfterFirstClose = false;
        bool forced = false;
        QTimer::singleShot(0, dialog, [&] {
            QTest::mouseClick(child<QPushButton>(dialog, "CloseCmd"), Qt::LeftButton);
            openAfterFirstClose = dialog && dialog->isVisible();
            QTest::mouseClick(child<QPushButton>(dialog, "CloseCmd"), Qt::LeftButton);
            // Never hang the test: end the loop past the dialog's own handling.
            if (dialog && dialog->isVisible()) {
                forced = true;
                dialog->QDialog::done(QDialog::Rejected);
            }
        });
        dialog->exec();
        QVERIFY(openAfterFirstClose);
        QVERIFY(!forced);
        QCOMPARE(s.fake.boxes.shown.size(), 1);
    }

    void mistypedThresholdKeepsTheStoredOne_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number") << "25"
                                << "25";
        QTest::newRow("blanks kept") << "  25 "
                                     << "  25 ";
        QTest::newRow("fraction verbatim") << "7.5"
                                           << "7.5";
        QTest::newRow("negative") << "-5"
                                  << "-5";
        QTest::newRow("letters") << "abc"
                                 << "30";
        QTest::newRow("empty") << ""
                               << "30";
        QTest::newRow("too large") << "40000"
                                   << "30";
        QTest::newRow("percent sign") << "25%"
                                      << "30";
    }

    void mistypedThresholdKeepsTheStoredOne() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        SettingsFixture s;
        s.store({"0", "1", "1", "30"});
        s.open();
        QTest::mouseClick(child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE"), Qt::LeftButton);
        child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE")->selectAll();
        QTest::keyClick(child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE"), Qt::Key_Backspace);
        QTest::keyClicks(child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE"), typed);
        QCOMPARE(child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE")->text(), typed);
        s.dialog->close();
        // The other settings are saved whatever the threshold holds.
        QCOMPARE(s.stored(), (QStringList{"0", "1", "1", stored}));
        // And the next load does not reset them.
        s.open();
        QCOMPARE(s.states(), (QList<int>{0, 1, 1}));
    }

    void failedWritesOfTheDefaultsAreShownOnce() {
        SettingsFixture s;
        // The settings cannot be reached: nothing can be read or written.
        s.fake.settings.unreachable = true;
        s.open();
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        QCOMPARE(s.fake.boxes.shown[0].icon, MsgIcon::Critical);
        QVERIFY2(s.fake.boxes.shown[0].text.contains("Unable to save registry key"),
                 qPrintable(s.fake.boxes.shown[0].text));
        QCOMPARE(s.states(), (QList<int>{0, 0, 0}));
        QCOMPARE(child<QLineEdit>(s.dialog, "BAT_ALRM_VALUE")->text(), QStringLiteral("10"));
        QCOMPARE(s.fake.end.calls, 0);
    }

    void failedSoundCopyIsShown() {
        SettingsFixture s;
        TempFolder elsewhere;
        elsewhere.write("chime.wav", "RIFF new sound");
        s.fake.dialogs.answers << elsewhere.file("chime.wav");
        // The copy cannot be written: its folder is gone.
        s.fake.services.appFolder = s.fake.folder.file("gone");
        s.open();
        QTest::mouseClick(child<QPushButton>(s.dialog, "SelSoundCmd"), Qt::LeftButton);
        QCOMPARE(s.fake.boxes.texts(), QStringList{SystemWords::MissingFolder});
        QCOMPARE(s.fake.boxes.shown[0].icon, MsgIcon::Critical);
        QVERIFY(s.dialog->isVisible());
    }

    void chooseSound_data() {
        QTest::addColumn<QStringList>("answers"); // "new": a fresh sound; "self": MTP.wav itself
        QTest::addColumn<QByteArray>("sound");
        QTest::newRow("chosen") << QStringList{"new"} << QByteArray("RIFF new sound");
        QTest::newRow("cancelled") << QStringList{""} << QByteArray("RIFF old sound");
        QTest::newRow("itself") << QStringList{"self"} << QByteArray("RIFF old sound");
        QTest::newRow("chosen, then cancelled")
            << QStringList{"new", ""} << QByteArray("RIFF new sound");
        QTest::newRow("missing file") << QStringList{"missing"} << QByteArray("RIFF old sound");
    }

    void chooseSound() {
        QFETCH(QStringList, answers);
        QFETCH(QByteArray, sound);
        SettingsFixture s;
        TempFolder elsewhere;
        elsewhere.write("chime.wav", "RIFF new sound");
        s.fake.folder.write("MTP.wav", "RIFF old sound");
        for (const QString& answer : answers) {
            if (answer == "new")
                s.fake.dialogs.answers << elsewhere.file("chime.wav");
            else if (answer == "self")
                s.fake.dialogs.answers << s.fake.folder.file("MTP.wav");
            else if (answer == "missing")
                s.fake.dialogs.answers << elsewhere.file("gone.wav");
            else
                s.fake.dialogs.answers << QString();
        }
        s.open();
        const QStringList before = QDir(s.fake.folder.path()).entryList(QDir::Files);
        for (int i = 0; i < answers.size(); ++i)
            QTest::mouseClick(child<QPushButton>(s.dialog, "SelSoundCmd"), Qt::LeftButton);
        QCOMPARE(s.fake.dialogs.requests.size(), answers.size());
        const OpenFileRequest request = s.fake.dialogs.requests[0];
        QCOMPARE(request.filters, (QStringList{"*.wav", "All files (*)"}));
        QCOMPARE(request.selectedFilter, QStringLiteral("*.wav"));
        QCOMPARE(s.fake.folder.read("MTP.wav"), sound);
        // No temporary file is left behind, and the chosen file stays.
        QCOMPARE(QDir(s.fake.folder.path()).entryList(QDir::Files), before);
        QCOMPARE(elsewhere.read("chime.wav"), QByteArray("RIFF new sound"));
        QVERIFY(s.fake.boxes.shown.isEmpty());
    }

    void firstSoundCreatesTheFile() {
        SettingsFixture s;
        TempFolder elsewhere;
        elsewhere.write("chime.wav", "RIFF chime");
        s.fake.dialogs.answers << elsewhere.file("chime.wav");
        s.open();
        QTest::mouseClick(child<QPushButton>(s.dialog, "SelSoundCmd"), Qt::LeftButton);
        QCOMPARE(s.fake.folder.read("MTP.wav"), QByteArray("RIFF chime"));
    }
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
