#include "EditorFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

QStringList twoDigitTexts(int count) {
    QStringList texts;
    for (int n = 0; n < count; ++n)
        texts << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return texts;
}

QStringList items(const QComboBox* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->itemText(i);
    return result;
}

QRect twips(int left, int top, int width, int height) {
    return {qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0)};
}

QString stripped(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

} // namespace

class TestEntryForm : public QObject {
    Q_OBJECT
private slots:
    void init() { EditorOpen = 0; }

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
        NewBellnotefrm* form = f.open();
        QCOMPARE(EditorOpen, qint16(-1));
        QCOMPARE(form->windowTitle(), QStringLiteral("New Bellnote"));
        QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(form->Tasktypecbbx->currentText(), QStringLiteral("Display Message"));
        QCOMPARE(form->BellnoteTypeCbbx->currentText(), QStringLiteral("Once"));
        QCOMPARE(form->HrsCbbx->currentText(), QStringLiteral("00"));
        QCOMPARE(form->MinCbbx->currentText(), QStringLiteral("00"));
        QCOMPARE(form->SecCbbx->currentText(), QStringLiteral("00"));
        QCOMPARE(form->DTPicker1->date(), QDate(2026, 3, 7));
        QVERIFY(form->Text1[0]->text().isEmpty());
        QVERIFY(form->Text1[1]->text().isEmpty());
        QVERIFY(!form->TaskFrame[0]->isHidden());
        QVERIFY(form->TaskFrame[1]->isHidden());
        QVERIFY(form->Text1[0]->isEnabled());
        QVERIFY(!form->Text1[1]->isEnabled());
        QVERIFY(form->Label2->text().isEmpty());
        QVERIFY(form->Label3->text().isEmpty());
    }

    void datePickerRange() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        QVERIFY(form->DTPicker1->calendarPopup());
        QCOMPARE(form->DTPicker1->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(form->DTPicker1->maximumDate(), QDate(2099, 12, 31));
    }

    void eachOpeningIsDatedThen() {
        EditorFixture f;
        f.open()->RetMenuCmd_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.form);
        f.clock.current = QDateTime(QDate(2027, 1, 2), QTime(8, 0, 0));
        QCOMPARE(f.open()->DTPicker1->date(), QDate(2027, 1, 2));
        QCOMPARE(EditorOpen, qint16(-1));
    }

    void switchingFramesKeepsBothTexts() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        form->Text1[0]->setText("call the office");
        f.dialogs.answers << "/usr/bin/xterm";
        form->Tasktypecbbx->setCurrentIndex(1);
        QVERIFY(form->TaskFrame[0]->isHidden());
        QVERIFY(!form->TaskFrame[1]->isHidden());
        form->BrwsCmd->click();
        form->Tasktypecbbx->setCurrentIndex(0);
        QVERIFY(!form->TaskFrame[0]->isHidden());
        QVERIFY(form->TaskFrame[1]->isHidden());
        QCOMPARE(form->Text1[0]->text(), QStringLiteral("call the office"));
        QCOMPARE(form->Text1[1]->text(), QStringLiteral("/usr/bin/xterm"));
        form->Tasktypecbbx->setCurrentIndex(1);
        QCOMPARE(form->Text1[0]->text(), QStringLiteral("call the office"));
        QCOMPARE(form->Text1[1]->text(), QStringLiteral("/usr/bin/xterm"));
    }

    void clearResetsAllButTheTaskKind() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        form->Text1[0]->setText("message");
        f.dialogs.answers << "/bin/ls";
        form->Tasktypecbbx->setCurrentIndex(1);
        form->BrwsCmd->click();
        form->HrsCbbx->setCurrentIndex(13);
        form->MinCbbx->setCurrentIndex(45);
        form->SecCbbx->setCurrentIndex(59);
        form->BellnoteTypeCbbx->setCurrentIndex(4);
        form->DTPicker1->setDate(QDate(2031, 5, 5));
        f.clock.current = QDateTime(QDate(2026, 12, 7), QTime(1, 2, 3));

        form->ClearCmd->click();
        QVERIFY(form->Text1[0]->text().isEmpty());
        QVERIFY(form->Text1[1]->text().isEmpty());
        QCOMPARE(form->HrsCbbx->currentIndex(), 0);
        QCOMPARE(form->MinCbbx->currentIndex(), 0);
        QCOMPARE(form->SecCbbx->currentIndex(), 0);
        QCOMPARE(form->BellnoteTypeCbbx->currentIndex(), 0);
        QCOMPARE(form->DTPicker1->date(), QDate(2026, 12, 7));
        QCOMPARE(form->Tasktypecbbx->currentIndex(), 1);
        QVERIFY(form->TaskFrame[0]->isHidden());
        QVERIFY(!form->TaskFrame[1]->isHidden());
        QCOMPARE(f.boxes.shown.size(), 0);
    }

    void returnDestroysTheForm() {
        EditorFixture f;
        f.open()->show();
        QCOMPARE(EditorOpen, qint16(-1));
        f.form->RetMenuCmd->click();
        QCOMPARE(EditorOpen, qint16(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.form);
    }

    void closeBoxLeavesTheFlag() {
        EditorFixture f;
        f.open()->show();
        f.form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.form);
        QCOMPARE(EditorOpen, qint16(-1));
    }

    void browseOffersTheFilters() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        form->Tasktypecbbx->setCurrentIndex(1);
        f.dialogs.answers << "/opt/tools/backup.sh";
        form->BrwsCmd->click();
        QCOMPARE(f.dialogs.requests.size(), 1);
        const OpenFileRequest first = f.dialogs.requests[0];
        QCOMPARE(first.filters,
                 (QStringList{" Application (*.exe)", " Batch files (*.bat)", "All files (*)"}));
        QCOMPARE(first.selectedFilter, QStringLiteral("All files (*)"));
        QVERIFY(first.initialName.isEmpty());
        QCOMPARE(form->Text1[1]->text(), QStringLiteral("/opt/tools/backup.sh"));

        // The dialog keeps its last file name while the form lives.
        form->BrwsCmd->click();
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
        NewBellnotefrm* form = f.open();
        form->Tasktypecbbx->setCurrentIndex(1);
        f.dialogs.answers << "/home/user/notes.txt" << answer;
        form->BrwsCmd->click();
        form->BrwsCmd->click();
        QCOMPARE(f.dialogs.requests.size(), 2);
        QCOMPARE(form->Text1[1]->text(), QStringLiteral("/home/user/notes.txt"));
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
        NewBellnotefrm* form = f.open();
        form->Label2->setText("earlier");
        EditorOpen = open ? -1 : 0;
        form->refreshDisplays(percent);
        QCOMPARE(form->Label2->text(), clock);
        QCOMPARE(form->Label3->text(), battery);
        // Sized to its text, growing to the left from its right edge.
        const QRect r = form->Label3->geometry();
        QCOMPARE(r.right(), twips(6420, 2520, 135, 270).right());
        QVERIFY(form->Label3->contentsRect().width() >=
                form->Label3->fontMetrics().horizontalAdvance(battery));
    }

    void clockFollowsTheClock() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        f.clock.current = QDateTime(QDate(2009, 1, 31), QTime(7, 8, 9, 950));
        form->refreshDisplays(40);
        QCOMPARE(form->Label2->text(), QStringLiteral("31-Jan-09 07:08:09"));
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

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("parentName");
        const QString form = "NewBellnotefrm";
        QTest::newRow("Label1(8)") << "Label1_8"
                                   << "Type of Task :" << twips(120, 180, 1395, 210) << form;
        QTest::newRow("Tasktypecbbx") << "Tasktypecbbx"
                                      << "" << twips(1680, 120, 4695, 330) << form;
        QTest::newRow("TaskFrame(0)") << "TaskFrame_0"
                                      << "" << twips(120, 600, 6375, 735) << form;
        QTest::newRow("Label1(0)") << "Label1_0"
                                   << "Task :" << twips(120, 300, 600, 210) << "TaskFrame_0";
        QTest::newRow("Text1(0)") << "Text1_0"
                                  << "" << twips(840, 240, 5415, 330) << "TaskFrame_0";
        QTest::newRow("TaskFrame(1)") << "TaskFrame_1"
                                      << "" << twips(120, 600, 6375, 735) << form;
        QTest::newRow("Label1(9)") << "Label1_9"
                                   << "File Path:" << twips(120, 300, 945, 210) << "TaskFrame_1";
        QTest::newRow("Text1(1)") << "Text1_1"
                                  << "" << twips(1080, 240, 3975, 330) << "TaskFrame_1";
        QTest::newRow("BrwsCmd") << "BrwsCmd"
                                 << "&Browse" << twips(5160, 240, 1095, 375) << "TaskFrame_1";
        QTest::newRow("Label1(1)")
            << "Label1_1"
            << "Time at which to bellnote" << twips(2160, 1560, 2385, 210) << form;
        QTest::newRow("Label1(2)") << "Label1_2"
                                   << "Hrs" << twips(945, 1920, 345, 210) << form;
        QTest::newRow("Label1(3)") << "Label1_3"
                                   << "Mins" << twips(2115, 1920, 450, 210) << form;
        QTest::newRow("Label1(4)") << "Label1_4"
                                   << "Sec" << twips(3360, 1920, 360, 210) << form;
        QTest::newRow("HrsCbbx") << "HrsCbbx"
                                 << "" << twips(742, 2160, 735, 330) << form;
        QTest::newRow("MinCbbx") << "MinCbbx"
                                 << "" << twips(1957, 2160, 735, 330) << form;
        QTest::newRow("SecCbbx") << "SecCbbx"
                                 << "" << twips(3172, 2160, 735, 330) << form;
        QTest::newRow("Label1(7)") << "Label1_7"
                                   << "Current Time" << twips(4545, 1920, 1290, 210) << form;
        QTest::newRow("Label2") << "Label2"
                                << "" << twips(4005, 2190, 2550, 285) << form;
        QTest::newRow("Label1(5)") << "Label1_5"
                                   << "Date of Bellnote" << twips(2482, 2640, 1740, 210) << form;
        QTest::newRow("DTPicker1") << "DTPicker1"
                                   << "" << twips(1245, 2880, 4215, 375) << form;
        QTest::newRow("Label1(6)") << "Label1_6"
                                   << "Type of Bellnote" << twips(2482, 3480, 1740, 210) << form;
        QTest::newRow("BellnoteTypeCbbx") << "BellnoteTypeCbbx"
                                          << "" << twips(1245, 3720, 4215, 330) << form;
        QTest::newRow("SaveCmd") << "SaveCmd"
                                 << "&Save Bellnote" << twips(165, 4440, 2175, 495) << form;
        QTest::newRow("RetMenuCmd")
            << "RetMenuCmd"
            << "&Return to Bellnote" << twips(4320, 4440, 2175, 495) << form;
        QTest::newRow("ClearCmd") << "ClearCmd"
                                  << "&Clear" << twips(2655, 4440, 1335, 495) << form;
    }
    // Each control sits where the form's design puts it, grown only where the
    // platform's font needs more room.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, rect);
        QFETCH(QString, parentName);
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        auto* w = form->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parentName);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->accessibleName(), stripped(caption));
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !caption.isEmpty()) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->accessibleName(), caption);
        } else {
            QVERIFY(!w->accessibleName().isEmpty());
        }
        const QRect g = w->geometry();
        if (qobject_cast<QGroupBox*>(w) || name == "Label2") {
            QCOMPARE(g, rect);
        } else if (qobject_cast<QLineEdit*>(w)) {
            // A grown label to its left may push its left edge, never the rest.
            QCOMPARE(g.top(), rect.top());
            QCOMPARE(g.bottom(), rect.bottom());
            QCOMPARE(g.right(), rect.right());
            QVERIFY(g.left() >= rect.left());
            QVERIFY(g.width() >= rect.width() * 9 / 10);
        } else {
            QVERIFY2(g.contains(rect), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                      .arg(name)
                                                      .arg(g.x())
                                                      .arg(g.y())
                                                      .arg(g.width())
                                                      .arg(g.height())));
        }
        QVERIFY(w->parentWidget()->rect().contains(g));
    }

    void clientArea() {
        EditorFixture f;
        QCOMPARE(f.open()->size(), QSize(447, 333));
    }

    // No caption, list item or date is cut off by its control.
    void nothingIsClipped() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            const QSize text = label->fontMetrics().size(0, label->text());
            QVERIFY2(label->contentsRect().width() >= text.width() &&
                         label->contentsRect().height() >= text.height(),
                     qPrintable(label->objectName()));
        }
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            const int room = button->width() - 2 * button->style()->pixelMetric(
                                                       QStyle::PM_ButtonMargin, nullptr, button);
            QVERIFY2(room >= button->fontMetrics().horizontalAdvance(stripped(button->text())),
                     qPrintable(button->objectName()));
            QVERIFY(button->height() >= button->fontMetrics().height());
        }
        for (QComboBox* list : form->findChildren<QComboBox*>()) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.editable = false;
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, list);
            for (const QString& item : items(list))
                QVERIFY2(field.width() >= list->fontMetrics().horizontalAdvance(item),
                         qPrintable(list->objectName() + ": " + item));
        }
        QDateEdit* picker = form->DTPicker1;
        picker->setDate(QDate(2028, 9, 30)); // the widest month name
        QVERIFY(picker->rect().width() >
                picker->fontMetrics().horizontalAdvance(picker->text()) +
                    picker->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }

    // Grown captions never run into their neighbours.
    void nothingOverlaps() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        form->refreshDisplays(100);
        const QList<QWidget*> parents{form, form->TaskFrame[0], form->TaskFrame[1]};
        for (QWidget* parent : parents) {
            const QList<QWidget*> children =
                parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            for (qsizetype i = 0; i < children.size(); ++i) {
                for (qsizetype j = i + 1; j < children.size(); ++j) {
                    const QWidget* a = children[i];
                    const QWidget* b = children[j];
                    if (a->objectName().isEmpty() || b->objectName().isEmpty() ||
                        (a->objectName().startsWith("TaskFrame") &&
                         b->objectName().startsWith("TaskFrame")))
                        continue;
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                             qPrintable(a->objectName() + " / " + b->objectName()));
                }
            }
        }
    }

    void tabOrder() {
        EditorFixture f;
        NewBellnotefrm* form = f.open();
        const QStringList expected{"Tasktypecbbx", "HrsCbbx",          "MinCbbx", "SecCbbx",
                                   "DTPicker1",    "BellnoteTypeCbbx", "SaveCmd", "RetMenuCmd",
                                   "ClearCmd",     "Text1_0",          "Text1_1", "BrwsCmd"};
        QStringList seen;
        QWidget* w = form->Tasktypecbbx;
        do {
            if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty() &&
                !w->objectName().startsWith("qt_") && !seen.contains(w->objectName()))
                seen << w->objectName();
            w = w->nextInFocusChain();
        } while (w != form->Tasktypecbbx);
        QCOMPARE(seen, expected);
    }

    void textsArePlain() {
        EditorFixture f;
        for (QLabel* label : f.open()->findChildren<QLabel*>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestEntryForm)
#include "tst_entryform.moc"
