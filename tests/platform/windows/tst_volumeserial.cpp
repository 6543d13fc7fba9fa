// The key comes from drive C:'s volume serial number, read as a signed
// 32-bit number. Wine takes a drive's serial from the file .windows-serial in
// its root, so the test sets one and reads it back through the system call.

#include "platform/windows/VolumeSerial.h"
#include "store/LineCodec.h"
#include "support/Failures.h"

#include <QFile>
#include <QTest>

#include <windows.h>

namespace {

// Whether this runs under Wine, which alone reads the serial from a file.
bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

class TestVolumeSerial : public QObject {
    Q_OBJECT

private slots:
    void serialOfDriveC_data() {
        QTest::addColumn<QByteArray>("serialFile");
        QTest::addColumn<qint32>("serial");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("positive") << QByteArray("1234abcd") << qint32(0x1234abcd)
                                  << QByteArray("05441741");
        // The high bit set: the number is negative, and its key drops the minus.
        QTest::newRow("negative") << QByteArray("89ABCDEF") << qint32(0x89abcdef)
                                  << QByteArray("1985229329");
    }
    void serialOfDriveC() {
        QFETCH(QByteArray, serialFile);
        QFETCH(qint32, serial);
        QFETCH(QByteArray, key);
        if (!underWine())
            QSKIP("sets the serial through Wine's .windows-serial file");
        QFile file("C:/.windows-serial");
        const bool had = file.exists();
        const QByteArray before = had && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(serialFile + "\n");
        file.close();

        VolumeSerial volume;
        const qint32 got = volume.serial();
        if (had) {
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(before);
        } else {
            file.remove();
        }
        QCOMPARE(got, serial);
        QCOMPARE(LineCodec::keyFor(got), key);
        // Read once: the value stays for the process's life.
        QCOMPARE(volume.serial(), serial);
    }

    void missingDriveIsAFailure() {
        VolumeSerial volume(QStringLiteral("Q:\\"));
        QVERIFY(failureNumber([&] { volume.serial(); }) != 0);
    }
};

QTEST_GUILESS_MAIN(TestVolumeSerial)
#include "tst_volumeserial.moc"
