#include <QProcess>
#include <QTest>

class TestProgramEnd : public QObject {
    Q_OBJECT
private slots:
    void endsAtOnceWithOutputFlushed() {
        QProcess helper;
        helper.start(PROGRAMEND_HELPER, {});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        // Exactly what was written before the end: no close handler, no exit
        // handler, nothing after the event loop.
        QCOMPARE(helper.readAllStandardOutput(), QByteArray("buffered on stdout and on cout"));
        QVERIFY(helper.readAllStandardError().endsWith("on cerr"));
    }
};

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_programend.moc"
