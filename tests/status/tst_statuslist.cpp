#include "status/StatusCells.h"
#include "status/StatusGrid.h"
#include "status/StatusList.h"
#include "store/ScheduleStore.h"
#include "support/Controls.h"
#include "support/FakeServices.h"
#include "support/ScheduleFixture.h"
#include "support/WindowChecks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Another program holds the schedule open without letting it be replaced:
// every rewrite fails while this lives.
class FailingWrites {
public:
    explicit FailingWrites(const QString& schedule)
        : file_(CreateFileW(reinterpret_cast<const wchar_t*>(schedule.utf16()), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
    ~FailingWrites() { CloseHandle(file_); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
    static inline const QString Text = QStringLiteral("Error 5: Access is denied.");

private:
    HANDLE file_;
};
#else

// Sets this process's soft limit of file sizes; gives the one it replaced.
// A write past it fails with EFBIG, as on a full disk (SIGXFSZ ignored).
rlim_t fileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return before;
}
#endif

using ScheduleLines::entry;

const QByteArray A = entry("3/7/06 14:05:00", "Call the office");
const QByteArray B = entry("12/31/25 00:00:01", "/usr/bin/backup.sh", '1', '1');
const QByteArray C = entry("1/2/27 12:30:00",
                           "text, with commas\x01"
                           "and SOH",
                           '5');

QByteArray fileOf(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// What the rendered tooltip reads: tooltips take text that looks like markup as rich text.
QString shownTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// FixedSerial(10): the key "0", so the file holds the plain lines.
struct Status {
    FakeServices fake;
    ScheduleStore store{fake.folder.path(), fake.serial, fake.boxes, fake.end};
    QPointer<StatusList> form;
    QMenu* poppedMenu = nullptr;
    QPoint poppedAt;
    bool chooseDelete = true;

    ~Status() { delete form.data(); }

    void writeFile(const QList<QByteArray>& lines) {
        fake.folder.write("Bellnote.rsf", fileOf(lines));
    }
    QByteArray file() const { return fake.folder.read("Bellnote.rsf"); }
    bool hasFile() const { return fake.folder.exists("Bellnote.rsf"); }

    void open() {
        store.LoadSchedule();
        form = new StatusList(fake.services, store);
        form->setPopupRunner([this](QMenu& menu, const QPoint& at) -> QAction* {
            poppedMenu = &menu;
            poppedAt = at;
            return chooseDelete ? menu.actions().value(0) : nullptr;
        });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    StatusGrid* grid() const { return child<StatusGrid>(form, "BellnoteGrid"); }
    int rowCount() const { return grid()->model()->rowCount(); }
    QModelIndex at(int row, int column) const { return grid()->model()->index(row - 1, column); }
    QString cell(int row, int column) const {
        const QVariant text = at(row, column).data();
        return text.isValid() ? text.toString() : QStringLiteral("<none>");
    }
    QString heading(int column) const {
        return grid()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QStringList column(int c) const {
        QStringList out;
        for (int row = 1; row <= rowCount(); ++row)
            out << cell(row, c);
        return out;
    }
    QPoint rowCentre(int row) const {
        return grid()->visualRect(grid()->model()->index(row - 1, 2)).center();
    }
    void press(Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(grid()->viewport(), button, {}, at);
    }
    void selectRow(int row) { press(Qt::LeftButton, rowCentre(row)); }
    void deleteSelected() { press(Qt::RightButton, rowCentre(qMax(rowCount(), 1))); }
};

} // namespace

class TestStatusList : public QObject {
    Q_OBJECT
private slots:
    void windowAndControls() {
        Status s;
        s.open();
        QCOMPARE(s.form->windowTitle(), QStringLiteral("Bellnote"));
        QVERIFY(s.form->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(s.form->size(), QSize(453, 255));
        QCOMPARE(child<QLabel>(s.form, "Label1")->text(),
                 QStringLiteral("Display Bellnote Status"));
        QVERIFY(child<QLabel>(s.form, "Label1")->font().bold() &&
                child<QLabel>(s.form, "Label1")->font().underline());
        QCOMPARE(child<QPushButton>(s.form, "RetBellnoteCmd")->text(),
                 QStringLiteral("&Return to Bellnote"));
        QCOMPARE(child<QPushButton>(s.form, "RetBellnoteCmd")->accessibleName(),
                 QStringLiteral("Return to Bellnote"));
        QCOMPARE(child<QAction>(s.form, "DelBellnote_RTClk")->text(),
                 QStringLiteral("&Delete Bellnote"));
        for (const char* name : {"Label1", "BellnoteGrid", "RetBellnoteCmd", "RTClk_Grid"})
            QVERIFY2(s.form->findChild<QObject*>(QString::fromLatin1(name)), name);
        // Captions are not cut by boxes narrower than the font needs.
        for (QWidget* w : {static_cast<QWidget*>(child<QLabel>(s.form, "Label1")),
                           static_cast<QWidget*>(child<QPushButton>(s.form, "RetBellnoteCmd"))})
            QVERIFY(w->width() >= w->sizeHint().width());
        QVERIFY(child<QMenu>(s.form, "RTClk_Grid")->actions() ==
                QList<QAction*>{child<QAction>(s.form, "DelBellnote_RTClk")});
    }

    // Keyboard order: the button, then the grid; the label takes no focus.
    void tabOrder_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("empty list") << QList<QByteArray>{};
        QTest::newRow("three entries") << QList<QByteArray>{A, B, C};
    }
    void tabOrder() {
        QFETCH(QList<QByteArray>, lines);
        Status s;
        s.writeFile(lines);
        s.open();
        s.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.form));
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(s.form, "RetBellnoteCmd"));

        child<QPushButton>(s.form, "RetBellnoteCmd")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.grid());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(s.form, "RetBellnoteCmd"));
    }

    void controlsInsideTheWindow() {
        Status s;
        s.writeFile({A, B, C});
        s.open();
        WindowChecks::insideParents(s.form);
    }

    void nothingOverlaps() {
        Status s;
        s.writeFile({A, B, C});
        s.open();
        WindowChecks::noOverlaps(s.form);
    }

    void spokenNames() {
        Status s;
        s.writeFile({A});
        s.open();
        QCOMPARE(QAccessible::queryAccessibleInterface(s.grid())->text(QAccessible::Name),
                 QStringLiteral("Bellnote entries"));
        WindowChecks::spokenNames(s.form);
    }

    void nothingIsClipped() {
        Status s;
        s.open();
        WindowChecks::captionsNotCut(s.form);
    }

    void focusChainAsListed() {
        Status s;
        s.open();
        WindowChecks::tabOrder(s.form, {"RetBellnoteCmd", "BellnoteGrid"});
    }

    void headingString() {
        const QString heading = StatusCells::headingString();
        QCOMPARE(heading.size(), 131);
        const QStringList pieces = StatusCells::headings();
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(pieces[0], QStringLiteral("Sr.No."));
        QCOMPARE(pieces[1], QStringLiteral("Date/Time") + QString(29, u' '));
        QCOMPARE(pieces[2], QStringLiteral("Message") + QString(78, u' '));
    }

    void columnsAsWideAsTheirHeadings() {
        Status s;
        s.writeFile({A});
        s.open();
        const QStringList pieces = StatusCells::headings();
        const QFontMetrics metrics(s.grid()->font());
        QCOMPARE(s.grid()->model()->columnCount(), 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(s.heading(c), pieces[c]);
            // Trailing blanks count, and the header's own margins come on top.
            QVERIFY(s.grid()->columnWidth(c) > metrics.horizontalAdvance(pieces[c]));
        }
        // The same room for the header around each heading.
        const int pad = s.grid()->columnWidth(0) - metrics.horizontalAdvance(pieces[0]);
        QVERIFY(pad < metrics.horizontalAdvance(QStringLiteral("Sr.No.")));
        for (int c = 1; c < 3; ++c)
            QCOMPARE(s.grid()->columnWidth(c) - metrics.horizontalAdvance(pieces[c]), pad);
        QVERIFY(metrics.horizontalAdvance(pieces[1]) >
                metrics.horizontalAdvance(QStringLiteral("Date/Time")));
    }

    void fill_data() {
        QTest::addColumn<bool>("file");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("headingRow");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no file") << false << QList<QByteArray>{} << false << QStringList{}
                                 << QStringList{};
        QTest::newRow("empty file")
            << true << QList<QByteArray>{} << true << QStringList{} << QStringList{};
        // File order, whatever the dates.
        QTest::newRow("three entries")
            << true << QList<QByteArray>{C, A, B} << true
            << QStringList{"02 Jan 2027 12:30:00 PM", "07 Mar 2006 02:05:00 PM",
                           "31 Dec 2025 12:00:01 AM"}
            << QStringList{QStringLiteral("text, with commas\x01"
                                          "and SOH"),
                           "Call the office", "/usr/bin/backup.sh"};
        QTest::newRow("no layout")
            << true << QList<QByteArray>{A, "no separators here", entry("13/40/26 25:00:00", "x")}
            << true << QStringList{"07 Mar 2006 02:05:00 PM", "Damaged line", "Damaged line"}
            << QStringList{"Call the office", "no separators here",
                           QStringLiteral("13/40/26 25:00:00\u24010\u2401x\u24010")};
        QTest::newRow("not UTF-8")
            << true << QList<QByteArray>{entry("3/7/26 09:05:00", "caf\xe9")} << true
            << QStringList{"07 Mar 2026 09:05:00 AM"} << QStringList{QStringLiteral("caf\u00e9")};
        QTest::newRow("markup") << true << QList<QByteArray>{entry("3/7/26 09:05:00", "<b>x</b>")}
                                << true << QStringList{"07 Mar 2026 09:05:00 AM"}
                                << QStringList{"<b>x</b>"};
    }

    void fill() {
        QFETCH(bool, file);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, headingRow);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, messages);
        Status s;
        if (file)
            s.writeFile(lines);
        s.open();
        QCOMPARE(s.grid()->horizontalHeader()->isVisible(), headingRow);
        QCOMPARE(s.rowCount(), int(lines.size()));
        QStringList serials;
        for (int i = 1; i <= lines.size(); ++i)
            serials << QString::number(i);
        QCOMPARE(s.column(0), serials);
        QCOMPARE(s.column(1), dates);
        QCOMPARE(s.column(2), messages);
        for (int row = 1; row <= s.rowCount(); ++row)
            QVERIFY(!(s.at(row, 2).flags() & Qt::ItemIsEditable));
    }

    void followsEveryReload() {
        Status s;
        s.writeFile({A});
        s.open();
        s.writeFile({A, B});
        s.store.LoadSchedule();
        QCOMPARE(s.column(2), (QStringList{"Call the office", "/usr/bin/backup.sh"}));
    }

    void toolTip_data() {
        QTest::addColumn<int>("row"); // 0: click below the rows with none selected
        QTest::addColumn<QString>("tip");
        QTest::newRow("first") << 1 << "Call the office";
        QTest::newRow("markup") << 2 << "<b>bold</b>  &  <i>more</i>";
        QTest::newRow("heading") << 0 << QString(QStringLiteral("Message") + QString(78, u' '));
    }

    void toolTip() {
        QFETCH(int, row);
        QFETCH(QString, tip);
        Status s;
        s.writeFile({A, entry("3/7/26 09:05:00", "<b>bold</b>  &  <i>more</i>")});
        s.open();
        if (row > 0)
            s.selectRow(row);
        else
            s.press(Qt::LeftButton, {5, s.grid()->viewport()->height() - 3});
        QCOMPARE(s.form->RowSel(), row);
        QCOMPARE(shownTip(s.grid()->toolTip()), tip);
        QCOMPARE(s.grid()->viewport()->toolTip(), s.grid()->toolTip());
    }

    void otherButtonsLeaveTheTip() {
        Status s;
        s.writeFile({A, B});
        s.open();
        s.selectRow(1);
        s.press(Qt::MiddleButton, s.rowCentre(2));
        QCOMPARE(s.grid()->toolTip(), QStringLiteral("Call the office"));
        QVERIFY(s.poppedMenu == nullptr);
    }

    void rightButtonPopsTheMenuAndKeepsTheSelection() {
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.chooseDelete = false;
        s.selectRow(1);
        s.press(Qt::RightButton, s.rowCentre(3));
        QCOMPARE(s.poppedMenu, child<QMenu>(s.form, "RTClk_Grid"));
        QCOMPARE(s.poppedAt, s.grid()->viewport()->mapToGlobal(s.rowCentre(3)));
        QCOMPARE(s.form->RowSel(), 1);
        QVERIFY(s.fake.boxes.shown.isEmpty());
        QCOMPARE(s.file(), fileOf({A, B, C}));
    }

    void deleteWithHeadingRowDoesNothing() {
        Status s;
        s.writeFile({A, B});
        s.open();
        QCOMPARE(s.form->RowSel(), 0);
        s.deleteSelected();
        QVERIFY(s.poppedMenu != nullptr);
        QVERIFY(s.fake.boxes.shown.isEmpty());
        QCOMPARE(s.file(), fileOf({A, B}));
    }

    void cancelChangesNothing() {
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.store.FindNextDue();
        const QByteArray pending = s.store.nextDue().text;
        s.fake.boxes.answers = {MsgAnswer::Cancel};
        s.selectRow(2);
        s.deleteSelected();
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        const RecordedBox box = s.fake.boxes.shown[0];
        QCOMPARE(box.text, QStringLiteral("Delete Bellnote with message \r\n/usr/bin/backup.sh"));
        QCOMPARE(box.icon, MsgIcon::None);
        QCOMPARE(box.buttons, MsgButtons::OkCancel);
        QCOMPARE(box.title, QStringLiteral("Bellnote"));
        QCOMPARE(s.file(), fileOf({A, B, C}));
        QCOMPARE(s.store.nextDue().text, pending);
        QCOMPARE(s.column(0), (QStringList{"1", "2", "3"}));
    }

    void okDeletesAndRenumbers_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<QByteArray>>("left");
        QTest::addColumn<QByteArray>("nextDue");
        QTest::newRow("first") << 1 << QList<QByteArray>{B, C} << QByteArray("/usr/bin/backup.sh");
        QTest::newRow("middle") << 2 << QList<QByteArray>{A, C} << QByteArray("Call the office");
        QTest::newRow("last") << 3 << QList<QByteArray>{A, B} << QByteArray("Call the office");
    }

    void okDeletesAndRenumbers() {
        QFETCH(int, row);
        QFETCH(QList<QByteArray>, left);
        QFETCH(QByteArray, nextDue);
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.store.FindNextDue();
        QStringList signalsSeen;
        connect(&s.store, &ScheduleStore::scheduleLoaded, [&] { signalsSeen << "loaded"; });
        connect(&s.store, &ScheduleStore::nextDueScanned, [&] { signalsSeen << "scanned"; });
        s.selectRow(row);
        s.deleteSelected();
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        QCOMPARE(s.file(), fileOf(left));
        QCOMPARE(signalsSeen, (QStringList{"loaded", "scanned"}));
        QCOMPARE(s.store.nextDue().text, nextDue);
        QCOMPARE(s.column(0), (QStringList{"1", "2"}));
        QCOMPARE(s.column(2).size(), 2);
        QCOMPARE(s.cell(1, 2), StatusCells::of(1, left[0]).message);
        QCOMPARE(s.cell(2, 2), StatusCells::of(2, left[1]).message);
    }

    void failedDeleteIsShownAndTheProgramGoesOn() {
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.store.FindNextDue();
#ifdef Q_OS_WIN
        {
            const FailingWrites fault(s.fake.folder.file("Bellnote.rsf"));
            s.selectRow(2);
            s.deleteSelected();
        }
        const QString failure = FailingWrites::Text;
#else
        // No file may grow past a byte (a full disk, say): every rewrite of the schedule fails.
        const auto unlimited = fileSizeLimit(1);
        s.selectRow(2);
        s.deleteSelected();
        fileSizeLimit(unlimited);
        const QString failure = QStringLiteral("Error 27: File too large");
#endif
        QCOMPARE(s.fake.boxes.texts().size(), 2);
        QCOMPARE(s.fake.boxes.shown[1].text, failure);
        QCOMPARE(s.fake.boxes.shown[1].icon, MsgIcon::Critical);
        QCOMPARE(s.fake.end.calls, 0);
        QCOMPARE(s.file(), fileOf({A, B, C}));
        QVERIFY(s.form);
        QCOMPARE(s.column(0), (QStringList{"1", "2", "3"}));
        QCOMPARE(s.store.nextDue().text, QByteArray("Call the office"));
        // Once the fault is gone the same window deletes.
        s.selectRow(2);
        s.deleteSelected();
        QCOMPARE(s.file(), fileOf({A, C}));
    }

    void deletingTheLastEntryLeavesNothingPending() {
        Status s;
        s.writeFile({A});
        s.open();
        s.store.FindNextDue();
        QCOMPARE(s.store.nextDue().text, QByteArray("Call the office"));
        s.selectRow(1);
        s.deleteSelected();
        QVERIFY(!s.hasFile());
        QVERIFY(!s.store.hasScheduleFile());
        QCOMPARE(s.store.entryCount(), 0);
        // The scan keeps the record when no entry is left; the emptied text is what counts.
        QCOMPARE(s.store.nextDue().text, QByteArray());
        QCOMPARE(s.rowCount(), 0);
        QVERIFY(!s.grid()->horizontalHeader()->isVisible());
    }

    void lineWithoutLayoutCanBeDeleted() {
        Status s;
        s.writeFile({A, "no separators here"});
        s.open();
        s.selectRow(2);
        s.deleteSelected();
        QCOMPARE(s.fake.boxes.texts(), QStringList{QStringLiteral(
                                           "Delete Bellnote with message \r\nno separators here")});
        QCOMPARE(s.file(), fileOf({A}));
        QCOMPARE(s.fake.end.calls, 0);
        QCOMPARE(s.column(2), QStringList{"Call the office"});
    }

    // A damaged line of any sort, before, between or after the entries, is
    // listed marked and can be deleted; the rest of the file stays byte for
    // byte, another damaged line too.
    void damagedLineIsMarkedAndDeletable_data() {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("row");
        const struct {
            const char* name;
            QByteArray line;
            QString shown;
        } lines[] = {
            {"bad recurrence", entry("3/7/26 09:05:00", "x", 'r'),
             QStringLiteral("3/7/26 09:05:00\u2401r\u2401x\u24010")},
            {"bad date", entry("2/30/26 09:05:00", "x"),
             QStringLiteral("2/30/26 09:05:00\u24010\u2401x\u24010")},
            {"bad time", entry("3/7/26 9:65:00", "x"),
             QStringLiteral("3/7/26 9:65:00\u24010\u2401x\u24010")},
            {"one SOH only",
             "3/7/26 09:05:00\x01"
             "0",
             QStringLiteral("3/7/26 09:05:00\u24010")},
            {"no kind",
             "3/7/26 09:05:00\x01"
             "0\x01"
             "0",
             QStringLiteral("3/7/26 09:05:00\u24010\u24010")},
            {"no separators", "just text", QStringLiteral("just text")},
            {"empty line", "", QString()},
        };
        for (const auto& l : lines) {
            for (int row : {1, 3, 5})
                QTest::addRow("%s in row %d", l.name, row) << l.line << l.shown << row;
        }
    }
    void damagedLineIsMarkedAndDeletable() {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, shown);
        QFETCH(int, row);
        const QByteArray other = "another damaged line";
        QList<QByteArray> lines{A, B, other, C};
        lines.insert(row - 1, damaged);
        Status s;
        s.writeFile(lines);
        s.open();
        QCOMPARE(s.rowCount(), 5);
        QCOMPARE(s.cell(row, 1), QStringLiteral("Damaged line"));
        QCOMPARE(s.cell(row, 2), shown);
        for (int r = 1; r <= 5; ++r) {
            if (r != row && s.cell(r, 2) != "another damaged line")
                QVERIFY(s.cell(r, 1).endsWith(" AM") || s.cell(r, 1).endsWith(" PM"));
        }
        s.selectRow(row);
        s.deleteSelected();
        QCOMPARE(s.fake.boxes.texts().value(0),
                 QStringLiteral("Delete Bellnote with message \r\n") + shown);
        lines.removeAt(row - 1);
        QCOMPARE(s.file(), fileOf(lines));
        QCOMPARE(s.fake.end.calls, 0);
        QCOMPARE(s.rowCount(), 4);
    }

    // A reload keeps the selection on the entry chosen: the row with the same
    // line, the nearest to its old place; none when the entry is gone. A
    // Delete then acts on it.
    void selectionFollowsTheEntryAcrossReloads_data() {
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<QByteArray>>("after");
        QTest::addColumn<int>("row");
        const QByteArray N = entry("1/1/26 00:00:00", "new");
        QTest::newRow("unchanged")
            << QList<QByteArray>{A, B, C} << 2 << QList<QByteArray>{A, B, C} << 2;
        QTest::newRow("an entry before it went")
            << QList<QByteArray>{A, B, C} << 2 << QList<QByteArray>{B, C} << 1;
        QTest::newRow("an entry came before it")
            << QList<QByteArray>{A, B, C} << 2 << QList<QByteArray>{N, A, B, C} << 3;
        QTest::newRow("moved to the end")
            << QList<QByteArray>{A, B, C} << 1 << QList<QByteArray>{B, C, A} << 3;
        QTest::newRow("gone") << QList<QByteArray>{A, B, C} << 2 << QList<QByteArray>{A, C} << 0;
        QTest::newRow("file gone") << QList<QByteArray>{A, B, C} << 3 << QList<QByteArray>{} << 0;
        QTest::newRow("the nearer of two copies")
            << QList<QByteArray>{B, A, C, B} << 4 << QList<QByteArray>{B, C, B} << 3;
        QTest::newRow("the first of two copies")
            << QList<QByteArray>{B, A, C, B} << 1 << QList<QByteArray>{A, B, C, B} << 2;
        QTest::newRow("damaged line")
            << QList<QByteArray>{A, "damaged", C} << 2 << QList<QByteArray>{N, A, "damaged"} << 3;
        QTest::newRow("nothing selected")
            << QList<QByteArray>{A, B, C} << 0 << QList<QByteArray>{A, B, C} << 0;
    }
    void selectionFollowsTheEntryAcrossReloads() {
        QFETCH(QList<QByteArray>, before);
        QFETCH(int, selected);
        QFETCH(QList<QByteArray>, after);
        QFETCH(int, row);
        Status s;
        s.writeFile(before);
        s.open();
        if (selected > 0)
            s.selectRow(selected);
        QCOMPARE(s.form->RowSel(), selected);
        if (after.isEmpty())
            QFile::remove(s.fake.folder.file("Bellnote.rsf"));
        else
            s.writeFile(after);
        s.store.reload();
        QCOMPARE(s.form->RowSel(), row);
        if (row > 0) {
            QCOMPARE(s.grid()->currentIndex().row(), row - 1);
            QCOMPARE(s.store.line(row - 1), before[selected - 1]);
        }
        // A second reload keeps it again, and Delete removes exactly that row.
        s.store.reload();
        QCOMPARE(s.form->RowSel(), row);
        s.fake.boxes.shown.clear();
        QTest::keyClick(s.grid(), Qt::Key_Delete);
        if (row == 0) {
            QVERIFY(s.fake.boxes.shown.isEmpty());
            return;
        }
        QCOMPARE(s.fake.boxes.texts().value(0),
                 QStringLiteral("Delete Bellnote with message \r\n") +
                     StatusCells::of(row, before[selected - 1]).message);
        after.removeAt(row - 1);
        QCOMPARE(s.file(), fileOf(after));
    }

    // The file removed from outside under the open list: the Delete finds no
    // entry to cut, and nothing stays pending from the table that is gone.
    void deleteAfterTheFileWentAwayLeavesNothingPending() {
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.store.FindNextDue();
        QCOMPARE(s.store.nextDueIndex(), 0);
        s.selectRow(3);
        QFile::remove(s.fake.folder.file("Bellnote.rsf"));
        s.deleteSelected();
        QCOMPARE(s.fake.boxes.shown.size(), 1);
        QVERIFY(!s.hasFile());
        QCOMPARE(s.store.entryCount(), 0);
        QVERIFY(!s.store.hasPending());
        QCOMPARE(s.rowCount(), 0);
    }

    // The alert engine or the entry form may change the schedule while the
    // confirmation is open; the entry removed is the one confirmed, or none.
    void entryChangedUnderTheBox_data() {
        QTest::addColumn<QList<QByteArray>>("meanwhile");
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<QList<QByteArray>>("left");
        const QByteArray movedA = entry("3/8/06 14:05:00", "Call the office");
        QTest::newRow("moved up") << QList<QByteArray>{B, C, movedA} << true
                                  << QList<QByteArray>{C, movedA};
        QTest::newRow("moved down")
            << QList<QByteArray>{entry("1/1/26 00:00:00", "new"), A, B, C} << true
            << QList<QByteArray>{entry("1/1/26 00:00:00", "new"), A, C};
        QTest::newRow("gone") << QList<QByteArray>{A, C} << true << QList<QByteArray>{A, C};
        QTest::newRow("other entry in its row")
            << QList<QByteArray>{A, entry("1/1/26 00:00:00", "new"), C} << true
            << QList<QByteArray>{A, entry("1/1/26 00:00:00", "new"), C};
        QTest::newRow("file changed, not reloaded")
            << QList<QByteArray>{A, C} << false << QList<QByteArray>{A, C};
        QTest::newRow("moved, not reloaded")
            << QList<QByteArray>{B, C, A} << false << QList<QByteArray>{C, A};
    }

    void entryChangedUnderTheBox() {
        QFETCH(QList<QByteArray>, meanwhile);
        QFETCH(bool, reloaded);
        QFETCH(QList<QByteArray>, left);
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.fake.boxes.whileOpen = [&](const RecordedBox&) {
            s.writeFile(meanwhile);
            if (reloaded) {
                s.store.LoadSchedule();
                s.store.FindNextDue();
            }
        };
        s.selectRow(2);
        s.deleteSelected();
        QCOMPARE(s.fake.boxes.texts(), QStringList{QStringLiteral(
                                           "Delete Bellnote with message \r\n/usr/bin/backup.sh")});
        QCOMPARE(s.file(), fileOf(left));
        QStringList messages;
        for (int i = 0; i < left.size(); ++i)
            messages << StatusCells::of(i + 1, left[i]).message;
        QCOMPARE(s.column(2), messages);
    }

    // The keyboard ways to the pop-up menu, at the current row's first cell.
    void menuKeysPopTheMenuAtTheCurrentRow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeysPopTheMenuAtTheCurrentRow() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.fake.boxes.answers = {MsgAnswer::Ok};
        s.grid()->setFocus(Qt::TabFocusReason);
        // The focus makes the first row current, unselected; Down moves on.
        QTest::keyClick(s.grid(), Qt::Key_Down);
        QCOMPARE(s.form->RowSel(), 2);
        QTest::keyClick(s.grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s.poppedMenu, child<QMenu>(s.form, "RTClk_Grid"));
        const QRect firstCell = s.grid()->visualRect(s.grid()->model()->index(1, 0));
        QCOMPARE(s.poppedAt, s.grid()->viewport()->mapToGlobal(firstCell.bottomLeft()));
        // The menu's item then deletes that row, confirmed.
        QCOMPARE(s.fake.boxes.texts(),
                 QStringList{"Delete Bellnote with message \r\n/usr/bin/backup.sh"});
        QCOMPARE(s.file(), fileOf({A, C}));
    }

    void deleteKeyStartsTheConfirmedDeletion_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QList<QByteArray>>("left");
        QTest::newRow("ok") << MsgAnswer::Ok << QList<QByteArray>{A, C};
        QTest::newRow("cancel") << MsgAnswer::Cancel << QList<QByteArray>{A, B, C};
    }
    void deleteKeyStartsTheConfirmedDeletion() {
        QFETCH(MsgAnswer, answer);
        QFETCH(QList<QByteArray>, left);
        Status s;
        s.writeFile({A, B, C});
        s.open();
        s.fake.boxes.answers = {answer};
        s.selectRow(2);
        QTest::keyClick(s.grid(), Qt::Key_Delete);
        QVERIFY(s.poppedMenu == nullptr);
        QCOMPARE(s.fake.boxes.texts(),
                 QStringList{"Delete Bellnote with message \r\n/usr/bin/backup.sh"});
        QCOMPARE(s.file(), fileOf(left));
    }

    void deleteKeyWithoutSelectionDoesNothing() {
        Status s;
        s.writeFile({A, B});
        s.open();
        QTest::keyClick(s.grid(), Qt::Key_Delete);
        QVERIFY(s.fake.boxes.shown.isEmpty());
        QCOMPARE(s.file(), fileOf({A, B}));
    }

    // Escape from either control, and Return on the focused button, close the list.
    void keysThatClose_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("escape on the grid") << "BellnoteGrid" << int(Qt::Key_Escape);
        QTest::newRow("escape on the button") << "RetBellnoteCmd" << int(Qt::Key_Escape);
        QTest::newRow("return on the button") << "RetBellnoteCmd" << int(Qt::Key_Return);
    }
    void keysThatClose() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        Status s;
        s.writeFile({A});
        s.open();
        auto* target = child<QWidget>(s.form, focus);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key(key));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.form.isNull());
    }

    void otherKeysKeepTheListOpen() {
        Status s;
        s.writeFile({A});
        s.open();
        s.grid()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s.grid(), Qt::Key_Return);
        QTest::keyClick(s.grid(), Qt::Key_Escape, Qt::ShiftModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!s.form.isNull());
        QVERIFY(s.form->isVisible());
    }

    void returnUnloads() {
        Status s;
        s.writeFile({A});
        s.open();
        QTest::mouseClick(child<QPushButton>(s.form, "RetBellnoteCmd"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.form.isNull());
        // A closed list no longer follows the store.
        s.store.LoadSchedule();
    }
};

QTEST_MAIN(TestStatusList)
#include "tst_statuslist.moc"
