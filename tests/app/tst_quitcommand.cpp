#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "app/QuitCommand.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QTest>
#include <QTextStream>

#include <chrono>
#include <future>
#include <memory>

using namespace std::chrono_literals;

// What "Bellnote --quit" prints and gives, against a listener in this
// process: the asking side runs on a thread of its own, as it blocks.
class TestQuitCommand : public QObject {
    Q_OBJECT
private slots:
    void answers_data() {
        QTest::addColumn<QString>("listener"); // none, ends, stays
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // %1: the folder
        QTest::newRow("no copy") << "none" << 1
                                 << "Bellnote: no copy of Bellnote is running on the folder %1.\n";
        QTest::newRow("the copy ends") << "ends" << 0 << "";
        QTest::newRow("the copy stays")
            << "stays" << 1
            << "Bellnote: the copy running on the folder %1 did not end within 1 seconds.\n";
        QTest::newRow("the copy refuses")
            << "refuses" << 1
            << "Bellnote: the copy running on the folder %1 refused to end: not now\n";
    }
    void answers() {
        QFETCH(QString, listener);
        QFETCH(int, status);
        QFETCH(QString, message);
        TempFolder app;
        TempFolder dir;
        InstanceLock lock(app.path(), dir.path());
        QCOMPARE(lock.tryLock(), InstanceLock::Result::Acquired);
        auto running = std::make_unique<InstanceChannel>(app.path(), dir.path());
        int requests = 0;
        if (listener != "none") {
            running->handle(InstanceChannel::Request::Quit, [&](const QJsonObject&) {
                ++requests;
                if (listener == "refuses")
                    return InstanceChannel::Reply::failure("later", "not now");
                // Ending closes the connection, as the process's end would.
                if (listener == "ends")
                    QMetaObject::invokeMethod(
                        this, [&] { running.reset(); }, Qt::QueuedConnection);
                return InstanceChannel::Reply::doneUntilExit();
            });
            QVERIFY(running->listen(lock));
        }
        const InstanceChannel asking(app.path(), dir.path());
        QString errors;
        auto done = std::async(std::launch::async, [&] {
            QTextStream err(&errors);
            return quitRunningCopy(asking, app.path(), err, 1s);
        });
        while (done.wait_for(10ms) != std::future_status::ready)
            QCoreApplication::processEvents();
        QCOMPARE(done.get(), status);
        QCOMPARE(errors, message.arg(QDir::toNativeSeparators(app.path())));
        QCOMPARE(requests, listener == "none" ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestQuitCommand)
#include "tst_quitcommand.moc"
