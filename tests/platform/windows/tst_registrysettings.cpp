// The registry paths in the real (Wine's) registry: string values under the
// user's key, an absent value read as a failure, and a first start taking
// over what an earlier copy left under HKLM or its virtualised copy.

#include "RegistrySandbox.h"
#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/Settings.h"
#include "platform/windows/RegistrySettings.h"
#include "support/Failures.h"

#include <QSettings>
#include <QTest>

#include <windows.h>

namespace {

void addAllPaths() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("STARTUP") << ConfigKeys::Startup << "SOFTWARE\\BELLNOTE"
                             << "STARTUP";
    QTest::newRow("SOUND") << ConfigKeys::Sound << "SOFTWARE\\BELLNOTE"
                           << "SOUND";
    QTest::newRow("BAT_ALRM") << ConfigKeys::BatAlrm << "SOFTWARE\\BELLNOTE"
                              << "BAT_ALRM";
    QTest::newRow("BAT_ALRM_VAL") << ConfigKeys::BatAlrmVal << "SOFTWARE\\BELLNOTE"
                                  << "BAT_ALRM_VAL";
    QTest::newRow("Run value") << ConfigKeys::RunValue
                               << "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"
                               << "Bellnote";
}

// The value's type as the registry keeps it, read past QSettings.
DWORD typeOf(const QString& key, const QString& value) {
    const QString sub = key.section(QLatin1Char('\\'), 1);
    DWORD type = 0;
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(sub.utf16()),
        reinterpret_cast<const wchar_t*>(value.utf16()), RRF_RT_ANY, &type, nullptr, nullptr);
    return status == ERROR_SUCCESS ? type : REG_NONE;
}

} // namespace

class TestRegistrySettings : public QObject {
    Q_OBJECT

private slots:
    void valuesLiveUnderTheUsersKeyAsStrings_data() { addAllPaths(); }
    void valuesLiveUnderTheUsersKeyAsStrings() {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QString, value);
        RegistrySandbox box;
        RegistrySettings settings(box.root());
        settings.RegWrite(path, "1");
        QCOMPARE(settings.RegRead(path), QString("1"));
        QCOMPARE(QSettings(box.key(key), QSettings::NativeFormat).value(value).toString(),
                 QString("1"));
        QCOMPARE(typeOf(box.key(key), value), DWORD(REG_SZ));
        // Rewriting replaces; text with blanks and non-ASCII letters survives.
        settings.RegWrite(path, QString::fromUtf8("C:\\Sounds\\Glocke ä.wav"));
        QCOMPARE(settings.RegRead(path), QString::fromUtf8("C:\\Sounds\\Glocke ä.wav"));
    }

    void absentValueFailsToRead_data() { addAllPaths(); }
    void absentValueFailsToRead() {
        QFETCH(QString, path);
        RegistrySandbox box;
        RegistrySettings settings(box.root());
        auto failure = failureOf([&] { settings.RegRead(path); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), Settings::NotFound);
        QVERIFY2(failure->description().contains(path), qPrintable(failure->description()));
        // Another value of the same key being there changes nothing.
        settings.RegWrite(ConfigKeys::Startup == path ? ConfigKeys::Sound : ConfigKeys::Startup,
                          "x");
        QCOMPARE(failureNumber([&] { settings.RegRead(path); }), Settings::NotFound);
    }

    void deleteTakesTheValueOnly() {
        RegistrySandbox box;
        RegistrySettings settings(box.root());
        settings.RegWrite(ConfigKeys::Startup, "1");
        // A subkey of the same name is a different thing and stays.
        QSettings(box.key("SOFTWARE\\BELLNOTE\\STARTUP"), QSettings::NativeFormat)
            .setValue("inner", "kept");
        settings.RegDelete(ConfigKeys::Startup);
        QCOMPARE(failureNumber([&] { settings.RegRead(ConfigKeys::Startup); }), Settings::NotFound);
        QCOMPARE(QSettings(box.key("SOFTWARE\\BELLNOTE\\STARTUP"), QSettings::NativeFormat)
                     .value("inner")
                     .toString(),
                 QString("kept"));
        // Deleting what is not there is a failure, with or without the key.
        QCOMPARE(failureNumber([&] { settings.RegDelete(ConfigKeys::Startup); }),
                 Settings::NotFound);
        QCOMPARE(failureNumber([&] { settings.RegDelete(ConfigKeys::RunValue); }),
                 Settings::NotFound);
    }

    void malformedPathIsFailureFive_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("root only") << "HKLM";
        QTest::newRow("empty part") << "HKLM\\SOFTWARE\\\\STARTUP";
        QTest::newRow("slash in a part") << "HKLM\\SOFTWARE\\BELL/NOTE\\STARTUP";
    }
    void malformedPathIsFailureFive() {
        QFETCH(QString, path);
        RegistrySandbox box;
        RegistrySettings settings(box.root());
        QCOMPARE(failureNumber([&] { settings.RegRead(path); }), BellnoteError::InvalidArgument);
        QCOMPARE(failureNumber([&] { settings.RegWrite(path, "1"); }),
                 BellnoteError::InvalidArgument);
        QCOMPARE(failureNumber([&] { settings.RegDelete(path); }), BellnoteError::InvalidArgument);
    }

    void firstStartTakesOverEarlierValues() {
        RegistrySandbox box;
        const QString machine = box.key("MACHINE\\SOFTWARE\\BELLNOTE");
        const QString virtualised = box.key("VirtualStore\\MACHINE\\SOFTWARE\\BELLNOTE");
        {
            QSettings m(machine, QSettings::NativeFormat);
            m.setValue("STARTUP", "0");
            m.setValue("BAT_ALRM_VAL", "20");
            QSettings v(virtualised, QSettings::NativeFormat);
            v.setValue("STARTUP", "1");
            v.setValue("SOUND", "1");
        }
        const QList<RegistrySettings::Source> sources = {{machine, QSettings::NativeFormat},
                                                         {virtualised, QSettings::NativeFormat}};
        RegistrySettings settings(box.key("USER"));
        QCOMPARE(settings.importOnFirstStart(sources), 3);
        // The virtualised copy is what the earlier copy last wrote.
        QCOMPARE(settings.RegRead(ConfigKeys::Startup), QString("1"));
        QCOMPARE(settings.RegRead(ConfigKeys::Sound), QString("1"));
        QCOMPARE(settings.RegRead(ConfigKeys::BatAlrmVal), QString("20"));
        QCOMPARE(failureNumber([&] { settings.RegRead(ConfigKeys::BatAlrm); }), Settings::NotFound);

        // Once the user's key has values, they are the user's: nothing is taken again.
        settings.RegWrite(ConfigKeys::Startup, "0");
        QSettings(machine, QSettings::NativeFormat).setValue("BAT_ALRM", "1");
        QCOMPARE(settings.importOnFirstStart(sources), 0);
        QCOMPARE(settings.RegRead(ConfigKeys::Startup), QString("0"));
        QCOMPARE(failureNumber([&] { settings.RegRead(ConfigKeys::BatAlrm); }), Settings::NotFound);
    }

    void firstStartWithoutEarlierValuesTakesNothing() {
        RegistrySandbox box;
        RegistrySettings settings(box.key("USER"));
        QCOMPARE(settings.importOnFirstStart({{box.key("none"), QSettings::NativeFormat}}), 0);
        QCOMPARE(failureNumber([&] { settings.RegRead(ConfigKeys::Startup); }), Settings::NotFound);
    }

    void machineSourcesNameHklmAndItsVirtualisedCopy() {
        QStringList keys;
        for (const RegistrySettings::Source& source : RegistrySettings::machineSources())
            keys << source.key;
        QVERIFY(keys.contains("HKEY_LOCAL_MACHINE\\SOFTWARE\\BELLNOTE"));
        QVERIFY(keys.contains(
            "HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\BELLNOTE"));
        // The virtualised copy is read last, so it wins.
        QVERIFY(keys.last().contains("VirtualStore"));
    }
};

QTEST_GUILESS_MAIN(TestRegistrySettings)
#include "tst_registrysettings.moc"
