#include "platform/ProcessLimits.h"

#include <QTest>

#include <sys/resource.h>

class TestProcessLimits : public QObject {
    Q_OBJECT
private slots:
    void theSoftLimitOfOpenFilesRisesToTheHardOne_data() {
        QTest::addColumn<int>("soft"); // set before; 0: as it is
        QTest::newRow("the usual 1,024") << 1024;
        QTest::newRow("a low one") << 64;
        QTest::newRow("already at the hard limit") << 0;
    }
    void theSoftLimitOfOpenFilesRisesToTheHardOne() {
        QFETCH(int, soft);
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlim_t hard = limit.rlim_max;
        if (soft > 0) {
            if (rlim_t(soft) > hard)
                QSKIP("the hard limit is below this row's soft one");
            limit.rlim_cur = rlim_t(soft);
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        }
        const qint64 raised = raiseOpenFileLimit();
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        QCOMPARE(limit.rlim_cur, hard);
        QCOMPARE(limit.rlim_max, hard);
        if (hard != RLIM_INFINITY)
            QCOMPARE(raised, qint64(hard));
    }
};

QTEST_GUILESS_MAIN(TestProcessLimits)
#include "tst_processlimits.moc"
