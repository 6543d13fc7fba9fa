#include "cli/IsoTime.h"
#include "cli/ScheduleOptions.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// 2026-12-06 10:00:00 local time.
const QDateTime Now(QDate(2026, 12, 6), QTime(10, 0, 0));
const QString Here = QStringLiteral("/home/u/work");

struct Read {
    std::optional<CommandRequest> request;
    QString usage;
};

Read readArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    const ScheduleOptions options;
    options.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("Bellnote")} + arguments))
        return {std::nullopt, parser.errorText()};
    const ScheduleOptions::Reading reading = options.read(parser, Now, Here);
    return {reading.request, reading.usageError};
}

} // namespace

class TestScheduleOptions : public QObject {
    Q_OBJECT
private slots:
    void when_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("due"); // ISO; empty: not a time
        QTest::newRow("minutes") << "2026-03-07 09:05"
                                 << "2026-03-07T09:05:00";
        QTest::newRow("seconds") << "2026-03-07 09:05:30"
                                 << "2026-03-07T09:05:30";
        QTest::newRow("ISO T") << "2026-03-07T09:05"
                               << "2026-03-07T09:05:00";
        QTest::newRow("leap day") << "2028-02-29 00:00"
                                  << "2028-02-29T00:00:00";
        QTest::newRow("+5s") << "+5s"
                             << "2026-12-06T10:00:05";
        QTest::newRow("+0s") << "+0s"
                             << "2026-12-06T10:00:00";
        QTest::newRow("+90m") << "+90m"
                              << "2026-12-06T11:30:00";
        QTest::newRow("+25h") << "+25h"
                              << "2026-12-07T11:00:00";
        QTest::newRow("+30d") << "+30d"
                              << "2027-01-05T10:00:00";
        QTest::newRow("no leap day") << "2027-02-29 00:00"
                                     << "";
        QTest::newRow("hour 24") << "2026-03-07 24:00"
                                 << "";
        QTest::newRow("second 60") << "2026-03-07 09:05:60"
                                   << "";
        QTest::newRow("no time") << "2026-03-07"
                                 << "";
        QTest::newRow("day first") << "07-03-2026 09:05"
                                   << "";
        QTest::newRow("no unit") << "+5"
                                 << "";
        QTest::newRow("minus") << "-5s"
                               << "";
        QTest::newRow("unit w") << "+2w"
                                << "";
        QTest::newRow("text") << "tomorrow"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void when() {
        QFETCH(QString, when);
        QFETCH(QString, due);
        const std::optional<DateTime> parsed = ScheduleOptions::parseWhen(when, Now);
        QCOMPARE(parsed ? IsoTime::format(*parsed) : QString(), due);
    }

    void arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("request"); // its JSON, compact; empty: bad usage
        QTest::addColumn<QString>("usage");   // the start of the usage error

        QTest::newRow("add")
            << QStringList{"--add", "2026-03-07 09:05", "Call the office"}
            << R"({"action":"add","due":"2026-03-07T09:05:00","kind":48,"recurrence":0,"text":"Call the office"})"
            << "";
        QTest::newRow("add every fortnight")
            << QStringList{"--add", "+1h", "--every", "fortnight", "Bins"}
            << R"({"action":"add","due":"2026-12-06T11:00:00","kind":48,"recurrence":3,"text":"Bins"})"
            << "";
        QTest::newRow("a text that starts with a dash, after --")
            << QStringList{"--add", "+1m", "--", "-5 degrees"}
            << R"({"action":"add","due":"2026-12-06T10:01:00","kind":48,"recurrence":0,"text":"-5 degrees"})"
            << "";
        QTest::newRow("run: the path from the working folder")
            << QStringList{"--add", "+1m", "--run", "bin/../tool.sh"}
            << R"({"action":"add","due":"2026-12-06T10:01:00","kind":49,"recurrence":0,"text":"/home/u/work/tool.sh"})"
            << "";
        QTest::newRow("run: an empty path stays empty")
            << QStringList{"--add", "+1m", "--run", ""}
            << R"({"action":"add","due":"2026-12-06T10:01:00","kind":49,"recurrence":0,"text":""})"
            << "";
        QTest::newRow("list") << QStringList{"--list"} << R"({"action":"list","json":false})"
                              << "";
        QTest::newRow("list json")
            << QStringList{"--list", "--json"} << R"({"action":"list","json":true})"
            << "";
        QTest::newRow("remove") << QStringList{"--remove", "3"}
                                << R"({"action":"remove","number":3})"
                                << "";
        QTest::newRow("remove with text") << QStringList{"--remove", "3", "--text", "Tea"}
                                          << R"({"action":"remove","number":3,"text":"Tea"})"
                                          << "";
        QTest::newRow("export to standard output")
            << QStringList{"--export", "-"} << R"({"action":"export","path":"-"})"
            << "";
        QTest::newRow("export") << QStringList{"--export", "out.ics"}
                                << R"({"action":"export","path":"/home/u/work/out.ics"})"
                                << "";
        QTest::newRow("import") << QStringList{"--import", "/tmp/a.ics"}
                                << R"({"action":"import","path":"/tmp/a.ics"})"
                                << "";
        QTest::newRow("import-schedule")
            << QStringList{"--import-schedule", "old/Bellnote.rsf"}
            << R"({"action":"import-schedule","path":"/home/u/work/old/Bellnote.rsf"})"
            << "";

        QTest::newRow("add without text") << QStringList{"--add", "+5s"} << ""
                                          << "--add needs the entry's TEXT";
        QTest::newRow("add with two texts") << QStringList{"--add", "+5s", "Tea", "time"} << ""
                                            << "--add takes one TEXT";
        QTest::newRow("add with a bad time") << QStringList{"--add", "soon", "Tea"} << ""
                                             << "WHEN must be";
        QTest::newRow("add every fortnite")
            << QStringList{"--add", "+5s", "--every", "fortnite", "Tea"} << ""
            << "--every takes day, week, fortnight, month or year, not 'fortnite'";
        QTest::newRow("every alone") << QStringList{"--every", "day"} << ""
                                     << "--every, --run, --json and --text go with";
        QTest::newRow("json with remove") << QStringList{"--remove", "1", "--json"} << ""
                                          << "--json goes with --list";
        QTest::newRow("text with list") << QStringList{"--list", "--text", "x"} << ""
                                        << "--text goes with --remove";
        QTest::newRow("run with list") << QStringList{"--list", "--run"} << ""
                                       << "--every and --run go with --add";
        QTest::newRow("two actions") << QStringList{"--list", "--remove", "1"} << ""
                                     << "--list and --remove cannot be used together";
        QTest::newRow("list with an argument") << QStringList{"--list", "extra"} << ""
                                               << "Unexpected argument 'extra'";
        QTest::newRow("remove zero") << QStringList{"--remove", "0"} << ""
                                     << "--remove takes an entry number";
        QTest::newRow("remove a word") << QStringList{"--remove", "two"} << ""
                                       << "--remove takes an entry number";
        QTest::newRow("export without name") << QStringList{"--export", ""} << ""
                                             << "--export needs a file name";
        QTest::newRow("add without WHEN") << QStringList{"--add"} << ""
                                          << "Missing value after '--add'";
    }
    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, request);
        QFETCH(QString, usage);
        const Read read = readArguments(arguments);
        if (request.isEmpty()) {
            QVERIFY(!read.request);
            QVERIFY2(read.usage.startsWith(usage), qPrintable(read.usage));
            return;
        }
        QVERIFY2(read.request, qPrintable(read.usage));
        QCOMPARE(
            QString::fromUtf8(QJsonDocument(read.request->toJson()).toJson(QJsonDocument::Compact)),
            request);
        // What goes over the instance channel comes back the same.
        const std::optional<CommandRequest> back = CommandRequest::fromJson(read.request->toJson());
        QVERIFY(back);
        QCOMPARE(back->toJson(), read.request->toJson());
    }

    void requestsThatAreNone_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no action") << QByteArray(R"({"number":1})");
        QTest::newRow("unknown action") << QByteArray(R"({"action":"format-disk"})");
        QTest::newRow("add without text") << QByteArray(
            R"({"action":"add","due":"2026-03-07T09:05:00","kind":48,"recurrence":0})");
        QTest::newRow("add with a bad time") << QByteArray(
            R"({"action":"add","due":"2026-02-30T09:05:00","kind":48,"recurrence":0,"text":"x"})");
        QTest::newRow("add with recurrence 9") << QByteArray(
            R"({"action":"add","due":"2026-03-07T09:05:00","kind":48,"recurrence":9,"text":"x"})");
        QTest::newRow("add with kind 7") << QByteArray(
            R"({"action":"add","due":"2026-03-07T09:05:00","kind":55,"recurrence":0,"text":"x"})");
        QTest::newRow("remove without number") << QByteArray(R"({"action":"remove"})");
        QTest::newRow("import without path") << QByteArray(R"({"action":"import"})");
    }
    void requestsThatAreNone() {
        QFETCH(QByteArray, json);
        QVERIFY(!CommandRequest::fromJson(QJsonDocument::fromJson(json).object()));
    }
};

QTEST_GUILESS_MAIN(TestScheduleOptions)
#include "tst_scheduleoptions.moc"
