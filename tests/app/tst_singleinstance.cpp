#include "app/SingleInstance.h"
#include "platform/InstanceLock.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QRegularExpression>
#include <QTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void theFirstCopyRunsWithoutAWord() {
        TempFolder app;
        TempFolder locks;
        FakeMessageBoxes boxes;
        InstanceLock lock(app.path(), locks.path());
        QVERIFY(claimAppFolder(lock, boxes));
        QVERIFY(boxes.shown.isEmpty());
        // And it now holds the folder.
        InstanceLock other(app.path(), locks.path());
        QCOMPARE(other.tryLock(), InstanceLock::Result::HeldElsewhere);
    }

    void aSecondCopySaysSoAndEnds() {
        TempFolder app;
        TempFolder locks;
        InstanceLock running(app.path(), locks.path());
        QCOMPARE(running.tryLock(), InstanceLock::Result::Acquired);

        FakeMessageBoxes boxes;
        InstanceLock second(app.path(), locks.path());
        QVERIFY(!claimAppFolder(second, boxes));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("Bellnote is already running."));
        QCOMPARE(boxes.shown[0].icon, MsgIcon::Information);
        QCOMPARE(boxes.shown[0].buttons, MsgButtons::Ok);
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Bellnote"));
    }

    // A running copy that comes forward when asked: the second start ends
    // without a word; one that does not answer: the box as before.
    void aSecondCopyHandsOverToTheRunningOne_data() {
        QTest::addColumn<bool>("cameForward");
        QTest::addColumn<int>("boxes");
        QTest::newRow("came forward") << true << 0;
        QTest::newRow("no answer") << false << 1;
    }
    void aSecondCopyHandsOverToTheRunningOne() {
        QFETCH(bool, cameForward);
        QFETCH(int, boxes);
        TempFolder app;
        TempFolder locks;
        InstanceLock running(app.path(), locks.path());
        QCOMPARE(running.tryLock(), InstanceLock::Result::Acquired);
        FakeMessageBoxes shown;
        InstanceLock second(app.path(), locks.path());
        int asked = 0;
        QVERIFY(!claimAppFolder(second, shown, [&] {
            ++asked;
            return cameForward;
        }));
        QCOMPARE(asked, 1);
        QCOMPARE(shown.shown.size(), boxes);
    }

    void theFirstCopyAsksNobody() {
        TempFolder app;
        TempFolder locks;
        FakeMessageBoxes boxes;
        InstanceLock lock(app.path(), locks.path());
        int asked = 0;
        QVERIFY(claimAppFolder(lock, boxes, [&] { return ++asked > 0; }));
        QCOMPARE(asked, 0);
    }

    void aCopyOnAnotherFolderRuns() {
        TempFolder app1;
        TempFolder app2;
        TempFolder locks;
        InstanceLock running(app1.path(), locks.path());
        QCOMPARE(running.tryLock(), InstanceLock::Result::Acquired);
        FakeMessageBoxes boxes;
        InstanceLock other(app2.path(), locks.path());
        QVERIFY(claimAppFolder(other, boxes));
        QVERIFY(boxes.shown.isEmpty());
    }

    void withoutALockFileTheCopyStillRuns() {
        TempFolder app;
        TempFolder base;
        base.write(QStringLiteral("plain-file"), "x");
        FakeMessageBoxes boxes;
        InstanceLock lock(app.path(), base.file(QStringLiteral("plain-file/locks")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("cannot make the lock file")));
        QVERIFY(claimAppFolder(lock, boxes));
        QVERIFY(boxes.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
