#include "CliFixture.h"

#include "cli/EntryText.h"
#include "store/ScheduleEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

Q_DECLARE_METATYPE(DateTime)

namespace {

CommandRequest addRequest(DateTime due, const QString& text,
                          Recurrence recurrence = Recurrence::Once,
                          TaskKind kind = TaskKind::Message) {
    CommandRequest request;
    request.action = CommandRequest::Action::Add;
    request.due = due;
    request.text = text;
    request.recurrence = recurrence;
    request.kind = kind;
    return request;
}

CommandRequest listRequest(bool json = false) {
    CommandRequest request;
    request.action = CommandRequest::Action::List;
    request.json = json;
    return request;
}

CommandRequest removeRequest(qint64 number, std::optional<QString> text = std::nullopt) {
    CommandRequest request;
    request.action = CommandRequest::Action::Remove;
    request.number = number;
    request.expectedText = std::move(text);
    return request;
}

DateTime at(int y, int mo, int d, int h = 9, int mi = 5, int s = 0) {
    return {QDate(y, mo, d), QTime(h, mi, s)};
}

const QList<QByteArray> ThreeEntries{
    plainLine("3/7/26 09:05:00", '0', "Call the office"),
    plainLine("12/31/26 23:59:59", '2', "Weekly, with a comma"),
    plainLine("1/1/27 00:00:00", '5', "/usr/bin/true", '1'),
};

} // namespace

class TestScheduleCommands : public QObject {
    Q_OBJECT
private slots:
    void add_data() {
        QTest::addColumn<DateTime>("due");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("recurrence");
        QTest::addColumn<bool>("run");
        QTest::addColumn<QByteArray>("line"); // the plain line written; empty: refused
        QTest::addColumn<QString>("message"); // on standard error when refused

        QTest::newRow("message once") << at(2026, 3, 7) << "Call the office" << 0 << false
                                      << plainLine("3/7/26 09:05:00", '0', "Call the office") << "";
        QTest::newRow("blanks are a text") << at(2026, 3, 7) << "   " << 0 << false
                                           << plainLine("3/7/26 09:05:00", '0', "   ") << "";
        QTest::newRow("fortnight is code 3") << at(2030, 11, 22, 23, 0, 59) << "Bins" << 3 << false
                                             << plainLine("11/22/30 23:00:59", '3', "Bins") << "";
        QTest::newRow("non-ASCII kept as UTF-8")
            << at(2026, 3, 7) << QString::fromUtf8("Thé · Köln ☕") << 4 << false
            << plainLine("3/7/26 09:05:00", '4', QString::fromUtf8("Thé · Köln ☕").toUtf8()) << "";
        QTest::newRow("first second the file holds")
            << at(2000, 1, 1, 0, 0, 0) << "x" << 0 << false
            << plainLine("1/1/00 00:00:00", '0', "x") << "";
        QTest::newRow("last second the file holds")
            << at(2099, 12, 31, 23, 59, 59) << "x" << 5 << false
            << plainLine("12/31/99 23:59:59", '5', "x") << "";
        QTest::newRow("empty text") << at(2026, 3, 7) << "" << 0 << false << QByteArray()
                                    << "Bellnote: Task cannot be empty\n";
        QTest::newRow("empty program") << at(2026, 3, 7) << "" << 0 << true << QByteArray()
                                       << "Bellnote: Task cannot be empty\n";
        QTest::newRow("tab") << at(2026, 3, 7) << "a\tb" << 0 << false << QByteArray()
                             << "Bellnote: Task cannot contain control characters\n";
        QTest::newRow("line break") << at(2026, 3, 7) << "a\r\nb" << 0 << false << QByteArray()
                                    << "Bellnote: Task cannot contain control characters\n";
        QTest::newRow("missing program")
            << at(2026, 3, 7) << "/no/such/program" << 0 << true << QByteArray()
            << "Bellnote: Invalid File address to execute !\n";
        QTest::newRow("a second before the file's span")
            << at(1999, 12, 31, 23, 59, 59) << "x" << 0 << false << QByteArray()
            << "Bellnote: The time 1999-12-31T23:59:59 lies outside what the schedule can hold, "
               "2000-01-01T00:00:00 to 2099-12-31T23:59:59.\n";
        QTest::newRow("a second after it")
            << at(2100, 1, 1, 0, 0, 0) << "x" << 0 << false << QByteArray()
            << "Bellnote: The time 2100-01-01T00:00:00 lies outside what the schedule can hold, "
               "2000-01-01T00:00:00 to 2099-12-31T23:59:59.\n";
    }
    void add() {
        QFETCH(DateTime, due);
        QFETCH(QString, text);
        QFETCH(int, recurrence);
        QFETCH(bool, run);
        QFETCH(QByteArray, line);
        QFETCH(QString, message);
        for (const bool existing : {false, true}) {
            CliFixture f;
            if (existing)
                f.writeLines(ThreeEntries);
            const QByteArray before = f.file();
            const CommandOutcome outcome =
                f.run(addRequest(due, text, static_cast<Recurrence>(recurrence),
                                 run ? TaskKind::Run : TaskKind::Message));
            QVERIFY(f.boxes.shown.isEmpty());
            if (line.isEmpty()) {
                QCOMPARE(outcome.code, CommandOutcome::Refused);
                QCOMPARE(outcome.err, message);
                QCOMPARE(outcome.out, QString());
                QCOMPARE(f.hasFile(), existing);
                QCOMPARE(f.file(), before);
                continue;
            }
            QCOMPARE(outcome.code, CommandOutcome::Done);
            QCOMPARE(outcome.err, QString());
            const QList<QByteArray> expected =
                existing ? ThreeEntries + QList<QByteArray>{line} : QList<QByteArray>{line};
            QCOMPARE(f.lines(), expected);
            // The earlier entries keep their bytes; the store loads the new one.
            QVERIFY(f.file().startsWith(before));
            f.store.LoadSchedule();
            QCOMPARE(f.store.line(f.store.entryCount() - 1), line);
            QCOMPARE(outcome.out, QStringLiteral("Added: ") +
                                      EntryText::row(expected.size(), EntryLine::cut(line)) + "\n");
        }
    }

    void addRunsAnExistingProgram() {
        CliFixture f;
        const QString program = f.folder.file(QStringLiteral("tool.sh"));
        f.folder.write(QStringLiteral("tool.sh"), "#!/bin/sh\n");
        const CommandOutcome outcome =
            f.run(addRequest(at(2026, 3, 7), program, Recurrence::Daily, TaskKind::Run));
        QCOMPARE(outcome.code, CommandOutcome::Done);
        QCOMPARE(f.lines(),
                 (QList<QByteArray>{plainLine("3/7/26 09:05:00", '1', program.toUtf8(), '1')}));
    }

    void addKeepsACutOffTailAsALine() {
        CliFixture f;
        const QByteArray tail = "tail without line end";
        f.folder.write(QStringLiteral("Bellnote.rsf"),
                       LineCodec::encode(ThreeEntries[0], f.key()) + "\r\n" + tail);
        QCOMPARE(f.run(addRequest(at(2026, 3, 7), QStringLiteral("x"))).code, 0);
        QCOMPARE(f.file(), LineCodec::encode(ThreeEntries[0], f.key()) + "\r\n" + tail + "\r\n" +
                               LineCodec::encode(plainLine("3/7/26 09:05:00", '0', "x"), f.key()) +
                               "\r\n");
    }

    // A schedule that cannot be read is a failure, reported, and no write.
    void aFailureIsReported() {
        CliFixture f;
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Bellnote.rsf")));
        for (const CommandRequest& request :
             {addRequest(at(2026, 3, 7), QStringLiteral("x")), removeRequest(1), listRequest()}) {
            const CommandOutcome outcome = f.run(request);
            QCOMPARE(outcome.code, CommandOutcome::Refused);
            QVERIFY2(
                outcome.err.startsWith(QStringLiteral("Bellnote: Error 75: Not a regular file")),
                qPrintable(outcome.err));
            QCOMPARE(outcome.out, QString());
            QVERIFY(QFileInfo(f.folder.file(QStringLiteral("Bellnote.rsf"))).isDir());
        }
    }

    void list_data() {
        QTest::addColumn<QByteArray>("file"); // stored as it is
        QTest::addColumn<QString>("rows");
        CliFixture f; // for the key
        const QByteArray key = f.key();
        QByteArray three;
        for (const QByteArray& line : ThreeEntries)
            three += LineCodec::encode(line, key) + "\r\n";
        QTest::newRow("no file") << QByteArray() << "";
        QTest::newRow("three entries")
            << three
            << "1\t2026-03-07T09:05:00\tonce\tmessage\tCall the office\n"
               "2\t2026-12-31T23:59:59\tweek\tmessage\tWeekly, with a comma\n"
               "3\t2027-01-01T00:00:00\tyear\trun\t/usr/bin/true\n";
        // A byte below the key digit does not decode; a line without the
        // layout decodes but does not cut. Both keep their numbers.
        QTest::newRow("damaged lines keep their numbers")
            << QByteArray("\x01\x01\r\n") + LineCodec::encode("no layout", key) + "\r\n" +
                   LineCodec::encode(ThreeEntries[0], key) + "\r\n"
            << "1\tdamaged\n2\tdamaged\n3\t2026-03-07T09:05:00\tonce\tmessage\tCall the office\n";
        QTest::newRow("escape and Latin-1 bytes cannot reach the terminal")
            << LineCodec::encode(plainLine("3/7/26 09:05:00", '0',
                                           "red \x1b[31m \x9b"
                                           "2J"),
                                 key) +
                   "\r\n"
            << "1\t2026-03-07T09:05:00\tonce\tmessage\tred \\x1b[31m \\x9b2J\n";
        QTest::newRow("other codes")
            << LineCodec::encode(plainLine("3/7/26 09:05:00", '7', "x", '4'), key) + "\r\n"
            << "1\t2026-03-07T09:05:00\tother\tother\tx\n";
    }
    void list() {
        QFETCH(QByteArray, file);
        QFETCH(QString, rows);
        CliFixture f;
        if (!file.isEmpty())
            f.folder.write(QStringLiteral("Bellnote.rsf"), file);
        const CommandOutcome outcome = f.run(listRequest());
        QCOMPARE(outcome.code, CommandOutcome::Done);
        QCOMPARE(outcome.out, rows);
        QCOMPARE(outcome.err, QString());
        QCOMPARE(f.file(), file); // reading changes nothing
        QVERIFY(f.boxes.shown.isEmpty());
    }

    void listJson() {
        CliFixture f;
        f.folder.write(
            QStringLiteral("Bellnote.rsf"),
            LineCodec::encode(ThreeEntries[1], f.key()) + "\r\n\x01\r\n" +
                LineCodec::encode(plainLine("3/7/26 09:05:00", '0', "tab\tand \"q\""), f.key()) +
                "\r\n");
        const CommandOutcome outcome = f.run(listRequest(true));
        QCOMPARE(outcome.code, CommandOutcome::Done);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(outcome.out.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(doc.isArray());
        const QJsonArray entries = doc.array();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].toObject(), (QJsonObject{{"number", 1},
                                                     {"damaged", false},
                                                     {"due", "2026-12-31T23:59:59"},
                                                     {"recurrence", "week"},
                                                     {"kind", "message"},
                                                     {"text", "Weekly, with a comma"}}));
        QCOMPARE(entries[1].toObject(), (QJsonObject{{"number", 2},
                                                     {"damaged", true},
                                                     {"due", QJsonValue::Null},
                                                     {"recurrence", QJsonValue::Null},
                                                     {"kind", QJsonValue::Null},
                                                     {"text", QJsonValue::Null}}));
        // JSON carries the text exactly; escaping is its own.
        QCOMPARE(entries[2].toObject().value("text").toString(), QStringLiteral("tab\tand \"q\""));
        CliFixture empty;
        QCOMPARE(QJsonDocument::fromJson(empty.run(listRequest(true)).out.toUtf8()).array(),
                 QJsonArray());
    }

    void remove_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");    // "<none>": without --text
        QTest::addColumn<QList<int>>("left"); // the ThreeEntries left; empty list: refused
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("first") << qint64(1) << none << QList<int>{1, 2} << "";
        QTest::newRow("middle") << qint64(2) << none << QList<int>{0, 2} << "";
        QTest::newRow("last") << qint64(3) << none << QList<int>{0, 1} << "";
        QTest::newRow("with its text")
            << qint64(2) << "Weekly, with a comma" << QList<int>{0, 2} << "";
        QTest::newRow("with another text")
            << qint64(2) << "Weekly" << QList<int>{}
            << "Bellnote: Entry 2 does not have the text \"Weekly\" (any more); nothing was "
               "removed. Bellnote --list shows the entries as they are now.\n";
        QTest::newRow("past the end") << qint64(4) << none << QList<int>{}
                                      << "Bellnote: There is no entry 4: the schedule has 3 "
                                         "entries.\n";
    }
    void remove() {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QFETCH(QList<int>, left);
        QFETCH(QString, message);
        CliFixture f;
        f.writeLines(ThreeEntries);
        const QByteArray before = f.file();
        const CommandOutcome outcome = f.run(
            removeRequest(number, text == u"<none>" ? std::nullopt : std::optional<QString>(text)));
        QVERIFY(f.boxes.shown.isEmpty());
        if (left.isEmpty()) {
            QCOMPARE(outcome.code, CommandOutcome::Refused);
            QCOMPARE(outcome.err, message);
            QCOMPARE(f.file(), before);
            return;
        }
        QCOMPARE(outcome.code, CommandOutcome::Done);
        QList<QByteArray> expected;
        for (const int i : left)
            expected << ThreeEntries[i];
        QCOMPARE(f.lines(), expected);
        QCOMPARE(outcome.out, QStringLiteral("Removed: ") +
                                  EntryText::row(number, EntryLine::cut(ThreeEntries[number - 1])) +
                                  "\n");
    }

    // Another writer between --list and --remove: the number now names
    // another entry, and --text keeps the wrong one from going.
    void removeAfterTheScheduleChanged() {
        CliFixture f;
        f.writeLines(ThreeEntries);
        QVERIFY(f.run(listRequest()).out.contains(QStringLiteral("2\t2026-12-31T23:59:59")));
        QCOMPARE(f.run(removeRequest(1)).code, 0); // someone else removes entry 1
        const QByteArray before = f.file();
        const CommandOutcome outcome =
            f.run(removeRequest(2, QStringLiteral("Weekly, with a comma")));
        QCOMPARE(outcome.code, CommandOutcome::Refused);
        QCOMPARE(f.file(), before);
        // The store's own writes are seen too: a save in the entry form.
        f.store.AppendEntry(plainLine("5/5/26 05:05:05", '0', "From the form"));
        QCOMPARE(f.run(removeRequest(3, QStringLiteral("From the form"))).code, 0);
        QCOMPARE(f.lines(), (QList<QByteArray>{ThreeEntries[1], ThreeEntries[2]}));
    }

    void removeTheOnlyEntryRemovesTheFile() {
        CliFixture f;
        f.writeLines({ThreeEntries[0]});
        QCOMPARE(f.run(removeRequest(1, QStringLiteral("Call the office"))).code, 0);
        QVERIFY(!f.hasFile());
        QCOMPARE(f.run(removeRequest(1)).code, CommandOutcome::Refused);
    }

    void removeADamagedLine() {
        CliFixture f;
        f.folder.write(QStringLiteral("Bellnote.rsf"),
                       QByteArray("\x01\x01\r\n") + LineCodec::encode(ThreeEntries[0], f.key()) +
                           "\r\n");
        QCOMPARE(f.run(removeRequest(1, QStringLiteral("x"))).code, CommandOutcome::Refused);
        const CommandOutcome outcome = f.run(removeRequest(1));
        QCOMPARE(outcome.code, CommandOutcome::Done);
        QCOMPARE(outcome.out, QStringLiteral("Removed: 1\tdamaged\n"));
        QCOMPARE(f.lines(), QList<QByteArray>{ThreeEntries[0]});
    }

    void importSchedule_data() {
        QTest::addColumn<QByteArray>("key"); // what the file was written with
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("first"); // the first line of standard output or error
        QTest::newRow("another computer's")
            << QByteArray("908070605") << 25 << false
            << "%1 was written on another computer; its 25 entries are converted for this one.";
        QTest::newRow("a ten-digit key with zeros")
            << QByteArray("2000000001") << 40 << false
            << "%1 was written on another computer; its 40 entries are converted for this one.";
        QTest::newRow("this computer's")
            << QByteArray("234567890") << 5 << false << "%1 was written on this computer.";
        QTest::newRow("a damaged line")
            << QByteArray("908070605") << 25 << true
            << "Bellnote: %1 is not a schedule Bellnote can read: with no key does every line "
               "read as an entry. Nothing was added.";
        QTest::newRow("one line: too few")
            << QByteArray("908070605") << 1 << false
            << "Bellnote: %1 has too few entries to tell which computer's key wrote it. Nothing "
               "was added.";
    }
    void importSchedule() {
        QFETCH(QByteArray, key);
        QFETCH(int, lines);
        QFETCH(bool, damaged);
        QFETCH(QString, first);
        CliFixture f;
        f.writeLines({ThreeEntries[0]});
        const QByteArray before = f.file();
        QList<QByteArray> plain;
        QByteArray text;
        for (int i = 0; i < lines; ++i) {
            const QDate date = QDate(2026, 1, 1).addDays(i * 37 % 3000);
            plain << EntryLine::join(QStringLiteral("%1/%2/%3 %4:%5:%6")
                                         .arg(date.month())
                                         .arg(date.day())
                                         .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                                         .arg(i % 24, 2, 10, QLatin1Char('0'))
                                         .arg(i * 7 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(i * 13 % 60, 2, 10, QLatin1Char('0'))
                                         .toLatin1(),
                                     static_cast<Recurrence>(i % 6),
                                     QStringLiteral("Entry %1 ☕").arg(i).toUtf8(),
                                     i % 3 ? TaskKind::Message : TaskKind::Run);
            text += (damaged && i == lines / 2 ? QByteArray("\x02\x02")
                                               : LineCodec::encode(plain.last(), key)) +
                    "\r\n";
        }
        const QString path = f.folder.file(QStringLiteral("copied.rsf"));
        f.folder.write(QStringLiteral("copied.rsf"), text);
        CommandRequest request;
        request.action = CommandRequest::Action::ImportSchedule;
        request.path = path;
        const CommandOutcome outcome = f.run(request);
        QVERIFY(f.boxes.shown.isEmpty());
        QCOMPARE(f.folder.read(QStringLiteral("copied.rsf")), text); // never touched
        if (first.startsWith(QStringLiteral("Bellnote: "))) {
            QCOMPARE(outcome.code, CommandOutcome::Refused);
            QCOMPARE(outcome.err, first.arg(path) + "\n");
            QCOMPARE(f.file(), before);
            return;
        }
        QCOMPARE(outcome.code, CommandOutcome::Done);
        const QStringList out = outcome.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.value(0), first.arg(path));
        QCOMPARE(out.size(), 1 + lines);
        QCOMPARE(out.value(1),
                 QStringLiteral("Added: ") + EntryText::row(2, EntryLine::cut(plain[0])));
        QCOMPARE(f.lines(), QList<QByteArray>{ThreeEntries[0]} + plain);
        // Again: everything is there already.
        const QByteArray once = f.file();
        const CommandOutcome again = f.run(request);
        QCOMPARE(again.code, CommandOutcome::Done);
        QCOMPARE(again.out.count(QStringLiteral("Already in the schedule, not added: ")), lines);
        QVERIFY(again.out.endsWith(QStringLiteral("Nothing was added.\n")));
        QCOMPARE(f.file(), once);
    }

    void importScheduleThatCannotBeRead() {
        CliFixture f;
        CommandRequest request;
        request.action = CommandRequest::Action::ImportSchedule;
        request.path = f.folder.file(QStringLiteral("none.rsf"));
        const CommandOutcome outcome = f.run(request);
        QCOMPARE(outcome.code, CommandOutcome::Refused);
        QVERIFY2(outcome.err.startsWith(QStringLiteral("Bellnote: Cannot read ") + request.path +
                                        QStringLiteral(": Error 2: ")),
                 qPrintable(outcome.err));
        QVERIFY(!f.hasFile());
    }
};

QTEST_GUILESS_MAIN(TestScheduleCommands)
#include "tst_schedulecommands.moc"
