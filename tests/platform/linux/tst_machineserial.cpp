#include "platform/linux/SystemMachineSerial.h"

#include <QTest>

#include <limits>

// The machine id's first 8 hex digits are an unsigned number, read back as
// the signed serial the schedule's key comes from: half of all machines have
// an id from 8 to f, and each must get its serial from the id, not elsewhere.
class TestMachineSerial : public QObject {
    Q_OBJECT
private slots:
    void fromMachineId_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("read");
        QTest::addColumn<qint32>("serial");
        constexpr qint32 Min = std::numeric_limits<qint32>::min();
        constexpr qint32 Max = std::numeric_limits<qint32>::max();
        QTest::newRow("zero") << QByteArray("00000000000000000000000000000000") << true << 0;
        QTest::newRow("small") << QByteArray("0000002a9f1c4e7d8b6a5f4e3d2c1b0a") << true << 42;
        QTest::newRow("largest positive")
            << QByteArray("7fffffff9f1c4e7d8b6a5f4e3d2c1b0a") << true << Max;
        QTest::newRow("8 first: most negative")
            << QByteArray("800000009f1c4e7d8b6a5f4e3d2c1b0a") << true << Min;
        QTest::newRow("all f") << QByteArray("ffffffff9f1c4e7d8b6a5f4e3d2c1b0a") << true << -1;
        QTest::newRow("c0ffee42") << QByteArray("c0ffee429f1c4e7d8b6a5f4e3d2c1b0a") << true
                                  << qint32(0xc0ffee42u);
        QTest::newRow("upper case, line end")
            << QByteArray("DEADBEEF9F1C4E7D8B6A5F4E3D2C1B0A\n") << true << qint32(0xdeadbeefu);
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("too short") << QByteArray("abc") << false << 0;
        QTest::newRow("not hex") << QByteArray("zzzzzzzz9f1c4e7d8b6a5f4e3d2c1b0a") << false << 0;
    }
    void fromMachineId() {
        QFETCH(QByteArray, id);
        QFETCH(bool, read);
        qint32 serial = 12345;
        QCOMPARE(serialFromMachineId(id, &serial), read);
        if (read)
            QTEST(serial, "serial");
        else
            QCOMPARE(serial, 12345);
    }

    // Read once and kept: the key must not change while the program runs.
    void systemSerialIsSteady() {
        SystemMachineSerial serial;
        const qint32 first = serial.serial();
        QCOMPARE(serial.serial(), first);
        QCOMPARE(SystemMachineSerial().serial(), first);
    }
};

QTEST_GUILESS_MAIN(TestMachineSerial)
#include "tst_machineserial.moc"
