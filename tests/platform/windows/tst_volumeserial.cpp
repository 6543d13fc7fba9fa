// The key comes from drive C:'s volume serial number, read as a signed
// 32-bit number. Wine takes a drive's serial from the file .windows-serial in
// its root when the prefix starts; the test run's prefix has one
// (cmake/MakeWinePrefix.cmake) whose number has the high bit set.

#include "platform/windows/VolumeSerial.h"
#include "store/LineCodec.h"
#include "support/Failures.h"

#include <QFile>
#include <QTest>

#include <windows.h>

namespace {

bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

class TestVolumeSerial : public QObject {
    Q_OBJECT

private slots:
    void serialOfDriveC() {
        if (!underWine())
            QSKIP("the serial is known beforehand only under Wine");
        QFile file("C:/.windows-serial");
        QVERIFY2(file.open(QIODevice::ReadOnly), "the test prefix sets the serial");
        bool ok = false;
        const quint32 written = file.readAll().trimmed().toUInt(&ok, 16);
        QVERIFY(ok);
        QCOMPARE(written, 0x89abcdefu);

        VolumeSerial volume;
        QCOMPARE(volume.serial(), qint32(-1985229329));
        // The key is the decimal number without its first character: the minus.
        QCOMPARE(LineCodec::keyFor(volume.serial()), QByteArray("1985229329"));
        // Read once: the value stays for the process's life.
        QCOMPARE(volume.serial(), qint32(-1985229329));
    }

    void missingDriveIsAFailure() {
        VolumeSerial volume(QStringLiteral("Q:\\"));
        QVERIFY(failureNumber([&] { volume.serial(); }) != 0);
    }
};

QTEST_GUILESS_MAIN(TestVolumeSerial)
#include "tst_volumeserial.moc"
