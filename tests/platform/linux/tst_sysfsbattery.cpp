#include "platform/linux/SysfsBattery.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

enum class Capacity { File, Absent, Unreadable };

// One power_supply device as the kernel lays it out: a folder (or, as in the
// real tree, a link to one) with a `type` and a `capacity` file, and any other
// attributes (`scope`, `energy_now`, ...) as name/value pairs.
struct Device {
    QString name;
    QByteArray type;
    QByteArray capacity;
    Capacity how = Capacity::File;
    bool linked = false;
    QList<QPair<QString, QByteArray>> more = {};
};

using Attributes = QList<QPair<QString, QByteArray>>;

Device battery(const QString& name, const QByteArray& capacity, const Attributes& more = {}) {
    return {name, "Battery\n", capacity, Capacity::File, false, more};
}

Device batteryWithout(const QString& name, const Attributes& more) {
    return {name, "Battery\n", {}, Capacity::Absent, false, more};
}

Device mouse(const QByteArray& capacity) {
    return battery("hidpp_battery_0", capacity, {{"scope", "Device\n"}});
}

Device unreadable(const QString& name) {
    return {name, "Battery\n", {}, Capacity::Unreadable};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

void build(const QString& root, const QList<Device>& devices) {
    QVERIFY(QDir().mkpath(root));
    for (const Device& d : devices) {
        QString folder = root + '/' + d.name;
        if (d.linked) {
            const QString real = root + "/../devices/" + d.name;
            QVERIFY(QDir().mkpath(real));
            QVERIFY(QFile::link(real, folder));
            folder = real;
        } else {
            QVERIFY(QDir().mkpath(folder));
        }
        writeFile(folder + "/type", d.type);
        // Root reads past any permission bits, so a folder in the file's
        // place stands for a charge the driver fails to report.
        if (d.how == Capacity::File)
            writeFile(folder + "/capacity", d.capacity);
        else if (d.how == Capacity::Unreadable)
            QVERIFY(QDir().mkpath(folder + "/capacity"));
        for (const auto& [attribute, value] : d.more)
            writeFile(folder + '/' + attribute, value);
    }
}

} // namespace

class TestSysfsBattery : public QObject {
    Q_OBJECT
private slots:
    void percent_data() {
        QTest::addColumn<QList<Device>>("devices");
        QTest::addColumn<int>("expected");
        const Device ac{"AC", "Mains\n", {}, Capacity::Absent};
        QTest::newRow("one battery") << QList<Device>{{"BAT0", "Battery\n", "85\n"}} << 85;
        QTest::newRow("blanks around") << QList<Device>{{"BAT0", " Battery \n", "  42 \n"}} << 42;
        QTest::newRow("empty") << QList<Device>{{"BAT0", "Battery\n", "0\n"}} << 0;
        QTest::newRow("full") << QList<Device>{{"BAT0", "Battery\n", "100\n"}} << 100;
        QTest::newRow("linked device")
            << QList<Device>{{"BAT1", "Battery\n", "77\n", Capacity::File, true}} << 77;
        QTest::newRow("mains only") << QList<Device>{ac} << 255;
        QTest::newRow("no devices") << QList<Device>{} << 255;
        QTest::newRow("garbage") << QList<Device>{{"BAT0", "Battery\n", "abc\n"}} << 255;
        QTest::newRow("empty capacity") << QList<Device>{{"BAT0", "Battery\n", ""}} << 255;
        QTest::newRow("over 100") << QList<Device>{{"BAT0", "Battery\n", "150\n"}} << 255;
        QTest::newRow("negative") << QList<Device>{{"BAT0", "Battery\n", "-1\n"}} << 255;
        QTest::newRow("no capacity")
            << QList<Device>{{"BAT0", "Battery\n", {}, Capacity::Absent}} << 255;
        QTest::newRow("unreadable") << QList<Device>{unreadable("BAT0")} << 255;
        QTest::newRow("ups is not ours") << QList<Device>{{"ups", "UPS\n", "50\n"}} << 255;
        QTest::newRow("mains and battery")
            << QList<Device>{ac, {"BAT0", "Battery\n", "64\n"}} << 64;
        QTest::newRow("first readable")
            << QList<Device>{unreadable("BAT0"), {"BAT1", "Battery\n", "60\n"}} << 60;
        QTest::newRow("hid battery without charge")
            << QList<Device>{{"hid-mouse", "Battery\n", {}, Capacity::Absent},
                             {"BAT0", "Battery\n", "12\n"}}
            << 12;
        // A wireless mouse or keyboard reports scope Device: never the machine's.
        QTest::newRow("mouse only") << QList<Device>{mouse("5\n")} << 255;
        QTest::newRow("mains and mouse") << QList<Device>{ac, mouse("5\n")} << 255;
        QTest::newRow("mouse before laptop battery")
            << QList<Device>{battery("BAT0", "80\n"), mouse("5\n")} << 80;
        QTest::newRow("scope system")
            << QList<Device>{battery("BAT0", "33\n", {{"scope", "System\n"}})} << 33;
        QTest::newRow("scope unknown")
            << QList<Device>{battery("BAT0", "33\n", {{"scope", "Unknown\n"}})} << 255;
        // Several batteries: what they hold together over what they hold full.
        QTest::newRow("two batteries by energy")
            << QList<Device>{battery("BAT0", "100\n",
                                     {{"energy_now", "50000000\n"}, {"energy_full", "50000000\n"}}),
                             battery("BAT1", "0\n",
                                     {{"energy_now", "0\n"}, {"energy_full", "20000000\n"}})}
            << 71;
        QTest::newRow("two batteries by charge")
            << QList<Device>{battery("BAT0", "25\n",
                                     {{"charge_now", "1000000\n"}, {"charge_full", "4000000\n"}}),
                             battery("BAT1", "75\n",
                                     {{"charge_now", "3000000\n"}, {"charge_full", "4000000\n"}})}
            << 50;
        QTest::newRow("two batteries by capacity")
            << QList<Device>{battery("BAT1", "90\n"), battery("BAT0", "30\n")} << 60;
        QTest::newRow("two batteries, one without charge")
            << QList<Device>{batteryWithout("BAT0", {}), battery("BAT1", "40\n")} << 40;
        QTest::newRow("two batteries and a mouse")
            << QList<Device>{battery("BAT0", "40\n",
                                     {{"energy_now", "20000000\n"}, {"energy_full", "50000000\n"}}),
                             battery("BAT1", "60\n",
                                     {{"energy_now", "30000000\n"}, {"energy_full", "50000000\n"}}),
                             mouse("1\n")}
            << 50;
        QTest::newRow("energy only, no capacity")
            << QList<Device>{batteryWithout(
                   "BAT0", {{"energy_now", "30000000\n"}, {"energy_full", "40000000\n"}})}
            << 75;
        QTest::newRow("battery without capacity or energy")
            << QList<Device>{batteryWithout("BAT0", {{"status", "Unknown\n"}})} << 255;
        QTest::newRow("energy now above full")
            << QList<Device>{batteryWithout(
                   "BAT0", {{"energy_now", "41000000\n"}, {"energy_full", "40000000\n"}})}
            << 100;
    }
    void percent() {
        QFETCH(QList<Device>, devices);
        QFETCH(int, expected);
        TempFolder tmp;
        const QString root = tmp.file("class/power_supply");
        build(root, devices);
        SysfsBattery battery(root);
        QCOMPARE(battery.percent(), expected);
    }

    void missingRoot() {
        TempFolder tmp;
        SysfsBattery battery(tmp.file("no/such/power_supply"));
        QCOMPARE(battery.percent(), Battery::Unknown);
    }

    void readsFreshOnEveryCall() {
        TempFolder tmp;
        const QString root = tmp.file("power_supply");
        build(root, {{"BAT0", "Battery\n", "50\n"}});
        SysfsBattery battery(root);
        QCOMPARE(battery.percent(), 50);
        writeFile(root + "/BAT0/capacity", "49\n");
        QCOMPARE(battery.percent(), 49);
        QVERIFY(QFile::remove(root + "/BAT0/capacity"));
        QCOMPARE(battery.percent(), Battery::Unknown);
        build(root, {{"BAT1", "Battery\n", "7\n"}});
        QCOMPARE(battery.percent(), 7);
    }

    // The devices are kept between calls; a failed read or the relist period lists them again.
    void keepsTheDeviceList_data() {
        QTest::addColumn<int>("relistMs");
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<int>("expected");
        QTest::newRow("kept") << 3600000 << false << 50;
        QTest::newRow("period over") << 0 << false << 35; // both, combined
        QTest::newRow("read fails") << 3600000 << true << 20;
    }
    void keepsTheDeviceList() {
        QFETCH(int, relistMs);
        QFETCH(bool, firstFails);
        QFETCH(int, expected);
        TempFolder tmp;
        const QString root = tmp.file("power_supply");
        build(root, {{"BAT1", "Battery\n", "50\n"}});
        SysfsBattery battery(root, std::chrono::milliseconds(relistMs));
        QCOMPARE(battery.percent(), 50);
        // A second battery appears between two calls.
        build(root, {{"BAT0", "Battery\n", "20\n"}});
        if (firstFails)
            QVERIFY(QFile::remove(root + "/BAT1/capacity"));
        QCOMPARE(battery.percent(), expected);
    }
};

QTEST_GUILESS_MAIN(TestSysfsBattery)
#include "tst_sysfsbattery.moc"
