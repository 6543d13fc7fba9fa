// The battery charge as Windows reports it: 0..100, else unknown.

#include "platform/Battery.h"
#include "platform/windows/PowerStatusBattery.h"

#include <QTest>

class TestPowerStatus : public QObject {
    Q_OBJECT

private slots:
    void percentFromTheReport_data() {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("percent");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("half") << 50 << 50;
        QTest::newRow("full") << 100 << 100;
        QTest::newRow("cannot tell") << 255 << Battery::Unknown;
        QTest::newRow("out of range") << 101 << Battery::Unknown;
    }
    void percentFromTheReport() {
        QFETCH(int, reported);
        QFETCH(int, percent);
        QCOMPARE(batteryPercentFrom(static_cast<unsigned char>(reported)), percent);
    }

    void systemReportIsInRange() {
        const int percent = PowerStatusBattery().percent();
        QVERIFY2((percent >= 0 && percent <= 100) || percent == Battery::Unknown,
                 qPrintable(QString::number(percent)));
    }
};

QTEST_GUILESS_MAIN(TestPowerStatus)
#include "tst_powerstatus.moc"
