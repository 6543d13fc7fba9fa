#include "app/ScriptCommand.h"
#include "cli/CommandRequest.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"
#include "store/ScheduleStore.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

#include <future>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr qint32 Serial = 1234567890;

QByteArray line(const char* due, char recurrence, const QByteArray& text) {
    return QByteArray(due) + EntryLine::Soh + recurrence + EntryLine::Soh + text + EntryLine::Soh +
           '0';
}

QByteArray stored(const QList<QByteArray>& plain) {
    QByteArray text;
    for (const QByteArray& l : plain)
        text += LineCodec::encode(l, LineCodec::keyFor(Serial)) + "\r\n";
    return text;
}

const QList<QByteArray> Two{line("12/7/26 09:00:00", '0', "Later"),
                            line("12/6/26 11:00:00", '1', "Sooner")};

// An application folder, and the copy that may run on it: its store and
// its channel, in this process; the command runs on a thread of its own,
// as it blocks.
struct Setup {
    explicit Setup(bool running) : serial(Serial), store(app.path(), serial, boxes, end) {
        app.write(QStringLiteral("Bellnote.rsf"), stored(Two));
        app.write(QStringLiteral("cal.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\nBEGIN:VEVENT\r\n"
                  "UID:1\r\nDTSTART:20261206T103000\r\nSUMMARY:From the calendar\r\n"
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
        app.write(QStringLiteral("other.rsf"), [] {
            QByteArray text;
            // Texts of many lengths, so the lines tell the key.
            for (int i = 1; i <= 24; ++i)
                text += LineCodec::encode(line(QStringLiteral("%1/%2/27 %3:%4:%5")
                                                   .arg(i % 12 + 1)
                                                   .arg(i + 3)
                                                   .arg(i % 24, 2, 10, QLatin1Char('0'))
                                                   .arg(i * 7 % 60, 2, 10, QLatin1Char('0'))
                                                   .arg(i * 11 % 60, 2, 10, QLatin1Char('0'))
                                                   .toLatin1(),
                                               '0', "Old " + QByteArray(i, 'x')),
                                          "2000000001") +
                        "\r\n";
            return text;
        }());
        if (!running)
            return;
        lock = std::make_unique<InstanceLock>(app.path(), runtime.path());
        QCOMPARE(lock->tryLock(), InstanceLock::Result::Acquired);
        channel = std::make_unique<InstanceChannel>(app.path(), runtime.path());
        serveScriptCommands(*channel, store, serial, clock);
        QVERIFY(channel->listen(*lock));
        store.reload();
    }

    struct Result {
        int code;
        QString out;
        QString err;
    };
    Result run(CommandRequest request) {
        if (request.action == CommandRequest::Action::Import)
            request.path = app.file(QStringLiteral("cal.ics"));
        if (request.action == CommandRequest::Action::ImportSchedule)
            request.path = app.file(QStringLiteral("other.rsf"));
        const InstanceChannel asking(app.path(), runtime.path());
        Result result{};
        auto done = std::async(std::launch::async, [&] {
            QTextStream out(&result.out);
            QTextStream err(&result.err);
            FixedSerial clientSerial(Serial);
            FakeClock clientClock;
            return runScriptCommand(request, asking, app.path(), clientSerial, clientClock, out,
                                    err, 10s);
        });
        while (done.wait_for(5ms) != std::future_status::ready)
            QCoreApplication::processEvents();
        result.code = done.get();
        // The running copy's reload comes after its reply.
        QCoreApplication::processEvents();
        return result;
    }
    QByteArray file() const { return app.read(QStringLiteral("Bellnote.rsf")); }

    TempFolder app;
    TempFolder runtime;
    FixedSerial serial;
    FakeMessageBoxes boxes;
    FakeProgramEnd end;
    FakeClock clock; // 2026-12-06 10:00:00
    ScheduleStore store;
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<InstanceChannel> channel;
};

CommandRequest request(CommandRequest::Action action) {
    CommandRequest r;
    r.action = action;
    return r;
}

} // namespace

class TestScriptCommand : public QObject {
    Q_OBJECT
private slots:
    void sameEitherWay_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("due"); // Add: its time; Remove: the number
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("pending"); // the running copy's next entry after it
        using A = CommandRequest::Action;
        QTest::newRow("add") << int(A::Add) << "2026-12-06T10:00:05"
                             << "Tea" << 0 << "Tea";
        QTest::newRow("add refused") << int(A::Add) << "2026-12-06T10:00:05"
                                     << "" << 1 << "Sooner";
        QTest::newRow("remove") << int(A::Remove) << "2"
                                << "" << 0 << "Later";
        QTest::newRow("remove with its text") << int(A::Remove) << "2"
                                              << "Sooner" << 0 << "Later";
        QTest::newRow("remove, the text changed") << int(A::Remove) << "2"
                                                  << "Later" << 1 << "Sooner";
        QTest::newRow("remove past the end") << int(A::Remove) << "3"
                                             << "" << 1 << "Sooner";
        QTest::newRow("import") << int(A::Import) << ""
                                << "" << 0 << "From the calendar";
        QTest::newRow("import a schedule") << int(A::ImportSchedule) << ""
                                           << "" << 0 << "Sooner";
        QTest::newRow("list") << int(A::List) << ""
                              << "" << 0 << "Sooner";
    }
    void sameEitherWay() {
        QFETCH(int, action);
        QFETCH(QString, due);
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, pending);
        CommandRequest r = request(static_cast<CommandRequest::Action>(action));
        if (r.action == CommandRequest::Action::Add) {
            r.due = DateTime(QDate::fromString(due.left(10), Qt::ISODate),
                             QTime::fromString(due.mid(11), Qt::ISODate));
            r.text = text;
        }
        if (r.action == CommandRequest::Action::Remove) {
            r.number = due.toLongLong();
            if (!text.isEmpty())
                r.expectedText = text;
        }
        Setup alone(false);
        Setup running(true);
        QCOMPARE(running.store.nextDue().text, QByteArray("Sooner"));
        QSignalSpy loaded(&running.store, &ScheduleStore::scheduleLoaded);
        QSignalSpy scanned(&running.store, &ScheduleStore::nextDueScanned);

        Setup::Result here = alone.run(r);
        const Setup::Result there = running.run(r);
        QCOMPARE(here.code, code);
        QCOMPARE(there.code, here.code);
        QCOMPARE(there.out, here.out.replace(alone.app.path(), running.app.path()));
        QCOMPARE(there.err, here.err.replace(alone.app.path(), running.app.path()));
        QCOMPARE(running.file(), alone.file());
        // The running copy follows at once, and says nothing in a box.
        const bool changed = code == 0 && r.changesSchedule();
        QCOMPARE(loaded.size(), changed ? 1 : 0);
        QCOMPARE(scanned.size(), changed ? 1 : 0);
        QCOMPARE(running.store.nextDue().text, pending.toUtf8());
        QCOMPARE(running.store.entryCount(), running.store.lines().size());
        QVERIFY(running.boxes.shown.isEmpty());
        QVERIFY(alone.boxes.shown.isEmpty());
    }

    // A copy that does not take the request (an older one) is not gone
    // around: the file is left to it.
    void aCopyThatDoesNotKnowTheRequest() {
        Setup s(false);
        InstanceLock lock(s.app.path(), s.runtime.path());
        QCOMPARE(lock.tryLock(), InstanceLock::Result::Acquired);
        InstanceChannel old(s.app.path(), s.runtime.path());
        QVERIFY(old.listen(lock));
        const QByteArray before = s.file();
        CommandRequest r = request(CommandRequest::Action::Remove);
        r.number = 1;
        const Setup::Result result = s.run(r);
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.startsWith(
                     QStringLiteral("Bellnote: the Bellnote running on the folder %1 did not "
                                    "make the change (unknown-request")
                         .arg(QDir::toNativeSeparators(s.app.path()))),
                 qPrintable(result.err));
        QCOMPARE(s.file(), before);
    }
};

QTEST_GUILESS_MAIN(TestScriptCommand)
#include "tst_scriptcommand.moc"
