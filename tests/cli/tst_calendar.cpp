#include "CliFixture.h"

#include "cli/CalendarExport.h"
#include "cli/EntryText.h"

#include <QTest>

// Runs with TZ=Europe/Berlin (CMakeLists.txt); the clock says 2026-12-06
// 10:00:00 local time, a Sunday.
namespace {

// A calendar around `body`, its lines ended with CR LF as RFC 5545 has them.
QByteArray ics(const QByteArray& body, const QByteArray& product = "-//Test//Fixture//EN") {
    QByteArray text =
        "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:" + product + "\n" + body + "END:VCALENDAR\n";
    return text.replace("\n", "\r\n");
}

QByteArray calendarItem(const QByteArray& lines, const QByteArray& kind = "VEVENT") {
    static int uid = 0;
    return "BEGIN:" + kind + "\nUID:fixture-" + QByteArray::number(++uid) + "\n" + lines +
           "END:" + kind + "\n";
}

const QByteArray BerlinZone = "BEGIN:VTIMEZONE\n"
                              "TZID:W. Europe Standard Time\n"
                              "BEGIN:STANDARD\n"
                              "DTSTART:16010101T030000\n"
                              "TZOFFSETFROM:+0200\n"
                              "TZOFFSETTO:+0100\n"
                              "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\n"
                              "END:STANDARD\n"
                              "BEGIN:DAYLIGHT\n"
                              "DTSTART:16010101T020000\n"
                              "TZOFFSETFROM:+0100\n"
                              "TZOFFSETTO:+0200\n"
                              "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\n"
                              "END:DAYLIGHT\n"
                              "END:VTIMEZONE\n";

CommandRequest importing(const QString& path) {
    CommandRequest request;
    request.action = CommandRequest::Action::Import;
    request.path = path;
    return request;
}

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QDateTime(QDate(2027, 1, 15), QTime(9, 0)).offsetFromUtc(), 3600);
        QCOMPARE(QDateTime(QDate(2027, 7, 15), QTime(9, 0)).offsetFromUtc(), 7200);
    }

    // What the schedule had comes back from its own export, also what is
    // due already, a program to start and codes without a row.
    void exportThenImportGivesTheSameEntries() {
        CliFixture from;
        QList<QByteArray> lines{
            plainLine("3/7/27 09:05:00", '0', "Call the office, then; lunch \\ done"),
            plainLine("1/1/25 00:00:00", '1', "Due long ago, every day"),
            plainLine("12/31/26 23:59:59", '2', "Weekly"),
            plainLine("2/28/27 12:00:00", '3', "Fifteen days"),
            plainLine("1/31/27 08:00:00", '4', "End of the month"),
            plainLine("2/29/28 07:30:15", '5', "Leap day"),
            plainLine("6/1/27 10:00:00", '0', "/usr/bin/true", '1'),
            plainLine("6/1/27 10:00:00", '0', "/usr/bin/true", '1'),
            plainLine("6/2/27 10:00:00", '7', "Code seven, kind four", '4'),
            plainLine("6/3/27 10:00:00", '0',
                      QString::fromUtf8("Réunion – Köln ☕ 会議, a text longer than the seventy-"
                                        "five octets that a content line holds before folding")
                          .toUtf8()),
        };
        from.writeLines(lines);
        CommandRequest exporting;
        exporting.action = CommandRequest::Action::Export;
        exporting.path = from.folder.file(QStringLiteral("out.ics"));
        const CommandOutcome written = from.run(exporting);
        QCOMPARE(written.code, CommandOutcome::Done);
        QCOMPARE(written.out, QStringLiteral("Wrote 10 entries to %1.\n").arg(exporting.path));
        const QByteArray calendar = from.folder.read(QStringLiteral("out.ics"));
        QVERIFY(calendar.contains("RRULE:FREQ=DAILY;INTERVAL=15\r\n"));
        QVERIFY(calendar.contains("DTSTART:20270307T090500\r\n"));
        QVERIFY(calendar.contains("X-BELLNOTE-KIND:RUN\r\n"));
        QCOMPARE(calendar.count("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\n"), 10);

        CliFixture to; // another machine's key, an empty schedule
        to.folder.write(QStringLiteral("in.ics"), calendar);
        const CommandOutcome read = to.run(importing(to.folder.file(QStringLiteral("in.ics"))));
        QCOMPARE(read.code, CommandOutcome::Done);
        QCOMPARE(read.err, QString());
        // Two identical entries were one each way: the second is not doubled.
        lines.removeAt(7);
        QCOMPARE(to.lines(), lines);
        QVERIFY(read.out.contains(QStringLiteral("Already in the schedule, not added: "
                                                 "2027-06-01T10:00:00\tonce\trun\t/usr/bin/true")));

        // To standard output, the same calendar.
        exporting.path = QStringLiteral("-");
        const CommandOutcome printed = from.run(exporting);
        QCOMPARE(printed.out.toUtf8(), calendar);
    }

    void exportLeavesDamagedEntriesOut() {
        CliFixture f;
        f.folder.write(QStringLiteral("Bellnote.rsf"),
                       "\x01\x01\r\n" +
                           LineCodec::encode(plainLine("3/7/27 09:05:00", '0', "Tea"), f.key()) +
                           "\r\n");
        CommandRequest exporting;
        exporting.action = CommandRequest::Action::Export;
        exporting.path = QStringLiteral("-");
        const CommandOutcome outcome = f.run(exporting);
        QCOMPARE(outcome.code, CommandOutcome::Done);
        QCOMPARE(outcome.err,
                 QStringLiteral("Bellnote: entry 1 is damaged and is not exported.\n"));
        QCOMPARE(outcome.out.count(QStringLiteral("BEGIN:VEVENT")), 1);
    }

    void fixtures_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("out"); // standard output; the schedule was empty
        QTest::newRow("Google: zone by name, weekly on the start's weekday")
            << ics(calendarItem("DTSTART;TZID=Europe/Berlin:20270113T090000\n"
                                "RRULE:FREQ=WEEKLY;BYDAY=WE\nSUMMARY:Standup\n"))
            << "Added: 1\t2027-01-13T09:00:00\tweek\tmessage\tStandup\n";
        QTest::newRow("Outlook: the zone in the file under a Windows name")
            << ics(BerlinZone +
                   calendarItem("DTSTART;TZID=W. Europe Standard Time:20270310T090000\n"
                                "RRULE:FREQ=WEEKLY\nSUMMARY:Team\n"))
            << "Added: 1\t2027-03-10T09:00:00\tweek\tmessage\tTeam\n";
        QTest::newRow("UTC, once") << ics(calendarItem("DTSTART:20270115T080000Z\nSUMMARY:Call\n"))
                                   << "Added: 1\t2027-01-15T09:00:00\tonce\tmessage\tCall\n";
        QTest::newRow("UTC, daily: the local hour moves in spring")
            << ics(calendarItem("DTSTART:20270115T080000Z\nRRULE:FREQ=DAILY\nSUMMARY:Pill\n"))
            << "Added: 1\t2027-01-15T09:00:00\tonce\tmessage\tPill\n"
               "  added once, at its next occurrence: RRULE:FREQ=DAILY does not fall on the "
               "times that Bellnote's \"every day\" steps to\n";
        QTest::newRow("New York")
            << ics(calendarItem("DTSTART;TZID=America/New_York:20270115T090000\nSUMMARY:NY\n"))
            << "Added: 1\t2027-01-15T15:00:00\tonce\tmessage\tNY\n";
        QTest::newRow("a birthday: whole days, yearly since 1990")
            << ics(calendarItem(
                   "DTSTART;VALUE=DATE:19900320\nRRULE:FREQ=YEARLY\nSUMMARY:Birthday\n"))
            << "Added: 1\t2027-03-20T00:00:00\tyear\tmessage\tBirthday\n"
               "  from its next occurrence on; it started 1990-03-20T00:00:00\n";
        QTest::newRow("a whole day once")
            << ics(calendarItem("DTSTART;VALUE=DATE:20270320\nSUMMARY:Holiday\n"))
            << "Added: 1\t2027-03-20T00:00:00\tonce\tmessage\tHoliday\n"
               "  a whole day: at its start, 00:00\n";
        QTest::newRow("to-dos")
            << ics(calendarItem("DUE:20270201T120000\nSUMMARY:Report\n", "VTODO") +
                   calendarItem("DUE:20270201T120000\nSTATUS:COMPLETED\nSUMMARY:Tax return\n",
                                "VTODO") +
                   calendarItem("SUMMARY:Someday\n", "VTODO"))
            << "Not added: \"Tax return\" (line 9): it is done\n"
               "Not added: \"Someday\" (line 15): it has no start or due time\n"
               "Added: 1\t2027-02-01T12:00:00\tonce\tmessage\tReport\n";
        QTest::newRow("every fifteen days")
            << ics(calendarItem(
                   "DTSTART:20270101T070000\nRRULE:FREQ=DAILY;INTERVAL=15\nSUMMARY:Bins\n"))
            << "Added: 1\t2027-01-01T07:00:00\tfortnight\tmessage\tBins\n";
        QTest::newRow("every two weeks")
            << ics(calendarItem(
                   "DTSTART:20270101T070000\nRRULE:FREQ=WEEKLY;INTERVAL=2\nSUMMARY:Pay\n"))
            << "Added: 1\t2027-01-01T07:00:00\tonce\tmessage\tPay\n"
               "  added once, at its next occurrence: RRULE:FREQ=WEEKLY;INTERVAL=2 is no "
               "recurrence of Bellnote's (once, every day, week, fifteen days, month or year)\n";
        QTest::newRow("monthly on the 31st")
            << ics(calendarItem("DTSTART:20270131T080000\nRRULE:FREQ=MONTHLY\nSUMMARY:Rent\n"))
            << "Added: 1\t2027-01-31T08:00:00\tonce\tmessage\tRent\n"
               "  added once, at its next occurrence: RRULE:FREQ=MONTHLY does not fall on the "
               "times that Bellnote's \"every month\" steps to\n";
        QTest::newRow("two weekdays")
            << ics(calendarItem(
                   "DTSTART:20261207T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\nSUMMARY:Gym\n"))
            << "Added: 1\t2026-12-07T08:00:00\tonce\tmessage\tGym\n"
               "  added once, at its next occurrence: RRULE:FREQ=WEEKLY;BYDAY=MO,WE does not "
               "fall on the times that Bellnote's \"every week\" steps to\n";
        QTest::newRow("COUNT, started before now")
            << ics(calendarItem(
                   "DTSTART:20261201T080000\nRRULE:FREQ=DAILY;COUNT=10\nSUMMARY:Course\n"))
            << "Added: 1\t2026-12-07T08:00:00\tonce\tmessage\tCourse\n"
               "  added once, at its next occurrence: RRULE:FREQ=DAILY;COUNT=10 ends after 10 "
               "times (COUNT)\n";
        QTest::newRow("UNTIL, over")
            << ics(calendarItem("DTSTART:20261101T080000\nRRULE:FREQ=DAILY;UNTIL=20261105T080000\n"
                                "SUMMARY:Trip\n"))
            << "Not added: \"Trip\" (line 4): RRULE:FREQ=DAILY;UNTIL=20261105T080000 ends "
               "(UNTIL), and it has no occurrence ahead\n"
               "Nothing was added.\n";
        QTest::newRow("EXDATE")
            << ics(calendarItem(
                   "DTSTART:20261207T080000\nRRULE:FREQ=DAILY\nEXDATE:20261207T080000\n"
                   "SUMMARY:Walk\n"))
            << "Added: 1\t2026-12-08T08:00:00\tonce\tmessage\tWalk\n"
               "  added once, at its next occurrence: it leaves out occurrences (EXDATE)\n";
        QTest::newRow("a changed occurrence")
            << ics("BEGIN:VEVENT\nUID:series\nDTSTART:20261207T080000\nRRULE:FREQ=WEEKLY\n"
                   "SUMMARY:Review\nEND:VEVENT\n"
                   "BEGIN:VEVENT\nUID:series\nRECURRENCE-ID:20261214T080000\n"
                   "DTSTART:20261214T090000\nSUMMARY:Review, later\nEND:VEVENT\n")
            << "Not added: \"Review, later\" (line 10): it changes one occurrence of a "
               "repeating event\n"
               "Added: 1\t2026-12-07T08:00:00\tonce\tmessage\tReview\n"
               "  added once, at its next occurrence: some of its occurrences are changed "
               "(RECURRENCE-ID)\n";
        QTest::newRow("over")
            << ics(calendarItem("DTSTART:20261201T080000\nSUMMARY:Yesterday's\n"))
            << "Not added: \"Yesterday's\" (line 4): it was due 2026-12-01T08:00:00\n"
               "Nothing was added.\n";
        QTest::newRow("folded inside a character, non-ASCII")
            << ics(calendarItem(
                   QByteArray("DTSTART:20270101T090000\nSUMMARY:R\xc3\xa9union \xe2\x80\x93 "
                              "K\xc3\xb6ln \xe2\x98\x95 \xe4\xbc\n \x9a\xe8\xad\xb0\n")))
            << QString::fromUtf8("Added: 1\t2027-01-01T09:00:00\tonce\tmessage\tRéunion – Köln "
                                 "☕ 会議\n");
        QTest::newRow("escaped line break and comma")
            << ics(calendarItem("DTSTART:20270101T090000\nSUMMARY:first\\nsecond\\, third\n"))
            << "Added: 1\t2027-01-01T09:00:00\tonce\tmessage\tfirst second, third\n";
        QTest::newRow("after 2099")
            << ics(calendarItem("DTSTART:21000101T000000\nSUMMARY:Far\n"))
            << "Not added: \"Far\" (line 4): 2100-01-01T00:00:00 lies outside what the schedule "
               "can hold\n"
               "Nothing was added.\n";
        QTest::newRow("an unknown zone")
            << ics(calendarItem("DTSTART;TZID=Nowhere/Land:20270101T090000\nSUMMARY:Where\n"))
            << "Not added: \"Where\" (line 4): its time zone \"Nowhere/Land\" is neither in the "
               "file nor known here\n"
               "Nothing was added.\n";
        QTest::newRow("no summary") << ics(calendarItem("DTSTART:20270101T090000\n"))
                                    << "Not added: the VEVENT of line 4: it has no summary (Task "
                                       "cannot be empty)\n"
                                       "Nothing was added.\n";
        QTest::newRow("Bellnote's own: as it was, due or not")
            << ics(calendarItem("DTSTART:20250101T000000\nRRULE:FREQ=MONTHLY\nSUMMARY:/bin/true\n"
                                "X-BELLNOTE-KIND:RUN\n"),
                   CalendarExport::productId())
            << "Added: 1\t2025-01-01T00:00:00\tmonth\trun\t/bin/true\n";
        QTest::newRow("another program's run mark is kept")
            << ics(calendarItem(
                   "DTSTART:20270101T000000\nSUMMARY:/bin/true\nx-bellnote-kind:run\n"))
            << "Added: 1\t2027-01-01T00:00:00\tonce\trun\t/bin/true\n";
    }
    void fixtures() {
        QFETCH(QByteArray, file);
        QFETCH(QString, out);
        CliFixture f;
        f.folder.write(QStringLiteral("in.ics"), file);
        const CommandOutcome outcome = f.run(importing(f.folder.file(QStringLiteral("in.ics"))));
        QCOMPARE(outcome.err, QString());
        QCOMPARE(outcome.code, CommandOutcome::Done);
        QCOMPARE(outcome.out, out);
        // What it says it added is what the schedule holds.
        const QStringList added = out.split(u'\n').filter(QRegularExpression("^Added: "));
        QCOMPARE(f.lines().size(), added.size());
        for (qsizetype i = 0; i < added.size(); ++i)
            QCOMPARE(QStringLiteral("Added: ") +
                         EntryText::row(i + 1, EntryLine::cut(f.lines()[i])),
                     added[i]);
    }

    void broken_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("where");
        QTest::newRow("empty") << QByteArray() << "line 1: no BEGIN:VCALENDAR";
        QTest::newRow("text before it") << "hello\r\n" + ics(calendarItem("SUMMARY:x\n"))
                                        << "line 1: not a content line (NAME:value): \"hello\"";
        QTest::newRow("no END:VEVENT") << ics("BEGIN:VEVENT\nDTSTART:20270101T090000\nSUMMARY:x\n")
                                       << "line 7: END:VCALENDAR where END:VEVENT belongs";
        QTest::newRow("no END at all") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")
                                       << "the end: BEGIN:VCALENDAR has no END";
        QTest::newRow("a line that is none")
            << ics(calendarItem("DTSTART:20270101T090000\ngarbage line\nSUMMARY:x\n"))
            << "line 7: not a content line (NAME:value): \"garbage line\"";
        QTest::newRow("a blank in a property name")
            << ics(calendarItem("DTSTART:20270101T090000\nSUMM ARY:x\n"))
            << "line 7: not a content line (NAME:value): \"SUMM ARY:x\"";
        QTest::newRow("an unclosed quote")
            << ics(calendarItem("DTSTART;TZID=\"Europe/Berlin:20270101T090000\nSUMMARY:x\n"))
            << "line 6: not a content line (NAME:value): \"DTSTART;TZID=\"Europe/"
               "Berlin:20270101T090000\"";
        QTest::newRow("a date that is none")
            << ics(calendarItem("DTSTART:20271345T090000\nSUMMARY:x\n"))
            << "the VEVENT of line 4: DTSTART \"20271345T090000\" is no date and time";
        QTest::newRow("an RRULE that is none")
            << ics(calendarItem("DTSTART:20270101T090000\nRRULE:FREQ=WEEKLY;BYDAY=XX\nSUMMARY:x\n"))
            << "the VEVENT of line 4: Can't parse as RECUR value in RRULE property. Removing "
               "entire property: FREQ=WEEKLY;BYDAY=XX";
        QTest::newRow("Latin-1") << ics(calendarItem("DTSTART:20270101T090000\nSUMMARY:caf\xe9\n"))
                                 << "line 7: not UTF-8 text";
        QTest::newRow("a continuation first") << QByteArray(" BEGIN:VCALENDAR\r\n")
                                              << "line 1: a continued line with nothing before it";
    }
    void broken() {
        QFETCH(QByteArray, file);
        QFETCH(QString, where);
        CliFixture f;
        f.writeLines({plainLine("3/7/27 09:05:00", '0', "Kept")});
        const QByteArray before = f.file();
        f.folder.write(QStringLiteral("in.ics"), file);
        const QString path = f.folder.file(QStringLiteral("in.ics"));
        const CommandOutcome outcome = f.run(importing(path));
        QCOMPARE(outcome.code, CommandOutcome::Refused);
        QCOMPARE(
            outcome.err,
            QStringLiteral("Bellnote: %1 is broken at %2. Nothing was added.\n").arg(path, where));
        QCOMPARE(outcome.out, QString());
        QCOMPARE(f.file(), before);
    }
};

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
