#include "EditorFixture.h"
#include "support/Controls.h"
#include "support/WindowChecks.h"
#include "ui/Mnemonic.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

QStringList twoDigitTexts(int count) {
    QStringList texts;
    for (int n = 0; n < count; ++n)
        texts << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return texts;
}

using WindowChecks::items;

} // namespace

class TestEntryForm : public QObject {
    Q_OBJECT
private slots:
    void listItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("task kind")
            << "Tasktypecbbx" << QStringList{"Display Message", "Run a program / Open File"};
        QTest::newRow("recurrence") << "BellnoteTypeCbbx" << QStringList{"Once",
                                                                         "Once every Day",
                                                                         "Once every Week",
                                                                         "Once every  Fortnight",
                                                                         "Once every  Month",
                                                                         "Once every Year"};
        QTest::newRow("hours") << "HrsCbbx" << twoDigitTexts(24);
        QTest::newRow("minutes") << "MinCbbx" << twoDigitTexts(60);
        QTest::newRow("seconds") << "SecCbbx" << twoDigitTexts(60);
    }
    void listItems() {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        EditorFixture f;
        auto* list = f.open()->findChild<QComboBox*>(name);
        QVERIFY(list);
        QVERIFY(!list->isEditable());
        QCOMPARE(items(list), expected);
        // A second load refills instead of adding.
        list->setCurrentIndex(list->count() - 1);
        f.form->Form_Load();
        QCOMPARE(items(list), expected);
        QCOMPARE(list->currentIndex(), 0);
    }

    void defaultsAfterLoad() {
        EditorFixture f;
        f.clock.current = QDateTime(QDate(2026, 3, 7), QTime(23, 59, 58));
        EntryForm* form = f.open();
        QVERIFY(form->isClockRunning());
        QCOMPARE(form->windowTitle(), QStringLiteral("New Bellnote"));
        QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(child<QComboBox>(form, "Tasktypecbbx")->currentText(),
                 QStringLiteral("Display Message"));
        QCOMPARE(child<QComboBox>(form, "BellnoteTypeCbbx")->currentText(), QStringLiteral("Once"));
        QCOMPARE(child<QComboBox>(form, "HrsCbbx")->currentText(), QStringLiteral("00"));
        QCOMPARE(child<QComboBox>(form, "MinCbbx")->currentText(), QStringLiteral("00"));
        QCOMPARE(child<QComboBox>(form, "SecCbbx")->currentText(), QStringLiteral("00"));
        QCOMPARE(child<QDateEdit>(form, "DTPicker1")->date(), QDate(2026, 3, 7));
        QVERIFY(child<QLineEdit>(form, "Text1_0")->text().isEmpty());
        QVERIFY(child<QLineEdit>(form, "Text1_1")->text().isEmpty());
        QVERIFY(!child<QGroupBox>(form, "TaskFrame_0")->isHidden());
        QVERIFY(child<QGroupBox>(form, "TaskFrame_1")->isHidden());
        QVERIFY(child<QLineEdit>(form, "Text1_0")->isEnabled());
        QVERIFY(!child<QLineEdit>(form, "Text1_1")->isEnabled());
        QVERIFY(child<QLabel>(form, "Label2")->text().isEmpty());
        QVERIFY(child<QLabel>(form, "Label3")->text().isEmpty());
    }

    void datePickerRange() {
        EditorFixture f;
        EntryForm* form = f.open();
        QVERIFY(child<QDateEdit>(form, "DTPicker1")->calendarPopup());
        QCOMPARE(child<QDateEdit>(form, "DTPicker1")->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(child<QDateEdit>(form, "DTPicker1")->maximumDate(), QDate(2099, 12, 31));
    }

    void eachOpeningIsDatedThen() {
        EditorFixture f;
        f.open()->RetMenuCmd_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.form);
        f.clock.current = QDateTime(QDate(2027, 1, 2), QTime(8, 0, 0));
        QCOMPARE(child<QDateEdit>(f.open(), "DTPicker1")->date(), QDate(2027, 1, 2));
        QVERIFY(f.form->isClockRunning());
    }

    void switchingFramesKeepsBothTexts() {
        EditorFixture f;
        EntryForm* form = f.open();
        child<QLineEdit>(form, "Text1_0")->setText("call the office");
        f.dialogs.answers << "/usr/bin/xterm";
        child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(1);
        QVERIFY(child<QGroupBox>(form, "TaskFrame_0")->isHidden());
        QVERIFY(!child<QGroupBox>(form, "TaskFrame_1")->isHidden());
        child<QPushButton>(form, "BrwsCmd")->click();
        child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(0);
        QVERIFY(!child<QGroupBox>(form, "TaskFrame_0")->isHidden());
        QVERIFY(child<QGroupBox>(form, "TaskFrame_1")->isHidden());
        QCOMPARE(child<QLineEdit>(form, "Text1_0")->text(), QStringLiteral("call the office"));
        QCOMPARE(child<QLineEdit>(form, "Text1_1")->text(), QStringLiteral("/usr/bin/xterm"));
        child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(form, "Text1_0")->text(), QStringLiteral("call the office"));
        QCOMPARE(child<QLineEdit>(form, "Text1_1")->text(), QStringLiteral("/usr/bin/xterm"));
    }

    void clearResetsAllButTheTaskKind() {
        EditorFixture f;
        EntryForm* form = f.open();
        child<QLineEdit>(form, "Text1_0")->setText("message");
        f.dialogs.answers << "/bin/ls";
        child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(1);
        child<QPushButton>(form, "BrwsCmd")->click();
        child<QComboBox>(form, "HrsCbbx")->setCurrentIndex(13);
        child<QComboBox>(form, "MinCbbx")->setCurrentIndex(45);
        child<QComboBox>(form, "SecCbbx")->setCurrentIndex(59);
        child<QComboBox>(form, "BellnoteTypeCbbx")->setCurrentIndex(4);
        child<QDateEdit>(form, "DTPicker1")->setDate(QDate(2031, 5, 5));
        f.clock.current = QDateTime(QDate(2026, 12, 7), QTime(1, 2, 3));

        child<QPushButton>(form, "ClearCmd")->click();
        QVERIFY(child<QLineEdit>(form, "Text1_0")->text().isEmpty());
        QVERIFY(child<QLineEdit>(form, "Text1_1")->text().isEmpty());
        QCOMPARE(child<QComboBox>(form, "HrsCbbx")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(form, "MinCbbx")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(form, "SecCbbx")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(form, "BellnoteTypeCbbx")->currentIndex(), 0);
        QCOMPARE(child<QDateEdit>(form, "DTPicker1")->date(), QDate(2026, 12, 7));
        QCOMPARE(child<QComboBox>(form, "Tasktypecbbx")->currentIndex(), 1);
        QVERIFY(child<QGroupBox>(form, "TaskFrame_0")->isHidden());
        QVERIFY(!child<QGroupBox>(form, "TaskFrame_1")->isHidden());
        QCOMPARE(f.boxes.shown.size(), 0);
    }

    void returnDestroysTheForm() {
        EditorFixture f;
        f.open()->show();
        QVERIFY(f.form->isClockRunning());
        child<QPushButton>(f.form, "RetMenuCmd")->click();
        QVERIFY(!f.form->isClockRunning());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.form);
    }

    void returnOnTheFocusedButtonClicks() {
        EditorFixture f;
        f.open()->show();
        auto* button = child<QPushButton>(f.form, "RetMenuCmd");
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(!f.form->isClockRunning());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.form);
    }

    void closeBoxLeavesTheFlag() {
        EditorFixture f;
        f.open()->show();
        f.form->close();
        QVERIFY(f.form->isClockRunning());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.form);
    }

    void browseOffersTheFilters() {
        EditorFixture f;
        EntryForm* form = f.open();
        child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(1);
        f.dialogs.answers << "/opt/tools/backup.sh";
        child<QPushButton>(form, "BrwsCmd")->click();
        QCOMPARE(f.dialogs.requests.size(), 1);
        const OpenFileRequest first = f.dialogs.requests[0];
        QCOMPARE(first.filters,
                 (QStringList{" Application (*.exe)", " Batch files (*.bat)", "All files (*)"}));
        QCOMPARE(first.selectedFilter, QStringLiteral("All files (*)"));
        QVERIFY(first.initialName.isEmpty());
        QCOMPARE(child<QLineEdit>(form, "Text1_1")->text(), QStringLiteral("/opt/tools/backup.sh"));

        // The dialog keeps its last file name while the form lives.
        child<QPushButton>(form, "BrwsCmd")->click();
        QCOMPARE(f.dialogs.requests.size(), 2);
        QCOMPARE(f.dialogs.requests[1].initialName, QStringLiteral("/opt/tools/backup.sh"));
        QCOMPARE(f.dialogs.requests[1].filters, first.filters);
    }

    void browseIgnoresNoChoice_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("star dot star") << "*.*";
    }
    void browseIgnoresNoChoice() {
        QFETCH(QString, answer);
        EditorFixture f;
        EntryForm* form = f.open();
        child<QComboBox>(form, "Tasktypecbbx")->setCurrentIndex(1);
        f.dialogs.answers << "/home/user/notes.txt" << answer;
        child<QPushButton>(form, "BrwsCmd")->click();
        child<QPushButton>(form, "BrwsCmd")->click();
        QCOMPARE(f.dialogs.requests.size(), 2);
        QCOMPARE(child<QLineEdit>(form, "Text1_1")->text(), QStringLiteral("/home/user/notes.txt"));
        QCOMPARE(f.dialogs.requests[1].initialName, QStringLiteral("/home/user/notes.txt"));
    }

    void refreshDisplays_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("battery");
        QTest::newRow("open") << true << 57 << "06-Dec-26 10:00:00"
                              << "57%";
        QTest::newRow("full") << true << 100 << "06-Dec-26 10:00:00"
                              << "100%";
        QTest::newRow("unknown charge") << true << 255 << "06-Dec-26 10:00:00"
                                        << "255%";
        QTest::newRow("flag down: clock kept") << false << 8 << "earlier"
                                               << "8%";
    }
    void refreshDisplays() {
        QFETCH(bool, open);
        QFETCH(int, percent);
        QFETCH(QString, clock);
        QFETCH(QString, battery);
        EditorFixture f;
        EntryForm* form = f.open();
        child<QLabel>(form, "Label2")->setText("earlier");
        if (!open)
            form->RetMenuCmd_Click(); // the form goes only at the next event-loop pass
        form->refreshDisplays(percent);
        QCOMPARE(child<QLabel>(form, "Label2")->text(), clock);
        QCOMPARE(child<QLabel>(form, "Label3")->text(), battery);
        // Sized to its text, growing to the left from its right edge.
        const QRect r = child<QLabel>(form, "Label3")->geometry();
        QCOMPARE(r.right(), Twips::toPixels(6420, 2520, 135, 270).right());
        QVERIFY(child<QLabel>(form, "Label3")->contentsRect().width() >=
                child<QLabel>(form, "Label3")->fontMetrics().horizontalAdvance(battery));
    }

    void clockFollowsTheClock() {
        EditorFixture f;
        EntryForm* form = f.open();
        f.clock.current = QDateTime(QDate(2009, 1, 31), QTime(7, 8, 9, 950));
        form->refreshDisplays(40);
        QCOMPARE(child<QLabel>(form, "Label2")->text(), QStringLiteral("31-Jan-09 07:08:09"));
    }

    void displaysAreGreenOnBlack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::newRow("clock") << "Label2" << Qt::Alignment(Qt::AlignHCenter);
        QTest::newRow("battery") << "Label3" << Qt::Alignment(Qt::AlignRight);
    }
    void displaysAreGreenOnBlack() {
        QFETCH(QString, name);
        QFETCH(Qt::Alignment, alignment);
        EditorFixture f;
        auto* display = f.open()->findChild<QLabel*>(name);
        QVERIFY(display);
        QVERIFY(display->autoFillBackground());
        QCOMPARE(display->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(display->palette().color(QPalette::WindowText), QColor(Qt::green));
        QCOMPARE(display->alignment() & Qt::AlignHorizontal_Mask, alignment);
        QVERIFY(display->frameShape() != QFrame::NoFrame);
        QCOMPARE(display->textFormat(), Qt::PlainText);
    }

    // Every control of the form is there, of its kind, in its group, with its
    // caption and a name that a screen reader can say.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("parentName");
        const QString form = "NewBellnotefrm";
        const auto row = [](const char* tag, const char* name, const char* kind,
                            const char* caption, const QString& parent) {
            QTest::newRow(tag) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                               << QString::fromLatin1(caption) << parent;
        };
        row("Label1(8)", "Label1_8", "QLabel", "Type of Task :", form);
        row("Tasktypecbbx", "Tasktypecbbx", "QComboBox", "", form);
        row("TaskFrame(0)", "TaskFrame_0", "QGroupBox", "", form);
        row("Label1(0)", "Label1_0", "QLabel", "Task :", "TaskFrame_0");
        row("Text1(0)", "Text1_0", "QLineEdit", "", "TaskFrame_0");
        row("TaskFrame(1)", "TaskFrame_1", "QGroupBox", "", form);
        row("Label1(9)", "Label1_9", "QLabel", "File Path:", "TaskFrame_1");
        row("Text1(1)", "Text1_1", "QLineEdit", "", "TaskFrame_1");
        row("BrwsCmd", "BrwsCmd", "QPushButton", "&Browse", "TaskFrame_1");
        row("Label1(1)", "Label1_1", "QLabel", "Time at which to bellnote", form);
        row("Label1(2)", "Label1_2", "QLabel", "Hrs", form);
        row("Label1(3)", "Label1_3", "QLabel", "Mins", form);
        row("Label1(4)", "Label1_4", "QLabel", "Sec", form);
        row("HrsCbbx", "HrsCbbx", "QComboBox", "", form);
        row("MinCbbx", "MinCbbx", "QComboBox", "", form);
        row("SecCbbx", "SecCbbx", "QComboBox", "", form);
        row("Label1(7)", "Label1_7", "QLabel", "Current Time", form);
        row("Label2", "Label2", "QLabel", "", form);
        row("Label3", "Label3", "QLabel", "", form);
        row("Label1(5)", "Label1_5", "QLabel", "Date of Bellnote", form);
        row("DTPicker1", "DTPicker1", "QDateEdit", "", form);
        row("Label1(6)", "Label1_6", "QLabel", "Type of Bellnote", form);
        row("BellnoteTypeCbbx", "BellnoteTypeCbbx", "QComboBox", "", form);
        row("SaveCmd", "SaveCmd", "QPushButton", "&Save Bellnote", form);
        row("RetMenuCmd", "RetMenuCmd", "QPushButton", "&Return to Bellnote", form);
        row("ClearCmd", "ClearCmd", "QPushButton", "&Clear", form);
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, parentName);
        EditorFixture f;
        EntryForm* form = f.open();
        auto* w = child<QWidget>(form, name);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
        QCOMPARE(w->parentWidget()->objectName(), parentName);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->accessibleName(), withoutMnemonic(caption));
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !caption.isEmpty()) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->accessibleName(), caption);
        } else {
            QVERIFY(!w->accessibleName().isEmpty());
        }
    }

    // The form's controls are all in the list above: none more, none fewer.
    void noOtherControls() {
        EditorFixture f;
        QStringList names;
        for (const QWidget* w : WindowChecks::controls(f.open()))
            names << w->objectName();
        names.sort();
        QStringList expected{
            "Label1_0",   "Label1_1",    "Label1_2", "Label1_3",  "Label1_4",         "Label1_5",
            "Label1_6",   "Label1_7",    "Label1_8", "Label1_9",  "Tasktypecbbx",     "TaskFrame_0",
            "Text1_0",    "TaskFrame_1", "Text1_1",  "BrwsCmd",   "HrsCbbx",          "MinCbbx",
            "SecCbbx",    "Label2",      "Label3",   "DTPicker1", "BellnoteTypeCbbx", "SaveCmd",
            "RetMenuCmd", "ClearCmd"};
        expected.sort();
        QCOMPARE(names, expected);
    }

    // Only one of the two groups is ever visible; they take the same place.
    void bothTaskFramesShareOnePlace() {
        EditorFixture f;
        EntryForm* form = f.open();
        QCOMPARE(child<QGroupBox>(form, "TaskFrame_1")->geometry(),
                 child<QGroupBox>(form, "TaskFrame_0")->geometry());
    }

    void clientArea() {
        EditorFixture f;
        QCOMPARE(f.open()->size(), QSize(447, 333));
    }

    void controlsInsideTheirParents() {
        EditorFixture f;
        EntryForm* form = f.open();
        form->refreshDisplays(100);
        WindowChecks::insideParents(form);
    }

    // No caption, list item or date is cut off by its control.
    void nothingIsClipped() {
        EditorFixture f;
        EntryForm* form = f.open();
        QDateEdit* picker = child<QDateEdit>(form, "DTPicker1");
        picker->setDate(QDate(2028, 9, 30)); // the widest month name
        QVERIFY(picker->rect().width() >
                picker->fontMetrics().horizontalAdvance(picker->text()) +
                    picker->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        form->refreshDisplays(100);
        WindowChecks::captionsNotCut(form);
    }

    // Every caption beside a control labels it for a screen reader.
    void spokenNamesAndLabels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("control");
        QTest::newRow("Type of Task") << "Label1_8"
                                      << "Tasktypecbbx";
        QTest::newRow("Task") << "Label1_0"
                              << "Text1_0";
        QTest::newRow("Hrs") << "Label1_2"
                             << "HrsCbbx";
        QTest::newRow("Date of Bellnote") << "Label1_5"
                                          << "DTPicker1";
        QTest::newRow("Type of Bellnote") << "Label1_6"
                                          << "BellnoteTypeCbbx";
    }
    void spokenNamesAndLabels() {
        QFETCH(QString, label);
        QFETCH(QString, control);
        EditorFixture f;
        EntryForm* form = f.open();
        form->show();
        WindowChecks::labels(child<QLabel>(form, label), child<QWidget>(form, control));
        WindowChecks::spokenNames(form);
    }

    // Grown captions never run into their neighbours.
    void nothingOverlaps() {
        EditorFixture f;
        EntryForm* form = f.open();
        form->refreshDisplays(100);
        WindowChecks::noOverlaps(form, {{"TaskFrame_0", "TaskFrame_1"}});
    }

    void tabOrder() {
        EditorFixture f;
        WindowChecks::tabOrder(f.open(), {"Tasktypecbbx", "HrsCbbx", "MinCbbx", "SecCbbx",
                                          "DTPicker1", "BellnoteTypeCbbx", "SaveCmd", "RetMenuCmd",
                                          "ClearCmd", "Text1_0", "Text1_1", "BrwsCmd"});
    }

    void textsArePlain() {
        EditorFixture f;
        for (QLabel* label : f.open()->findChildren<QLabel*>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestEntryForm)
#include "tst_entryform.moc"
