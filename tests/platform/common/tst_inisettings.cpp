#include "platform/BellnoteError.h"
#include "platform/ConfigKeys.h"
#include "platform/common/IniSettings.h"
#include "support/Failures.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int RegistryNotFound = -2147024894;

void addAllPaths() {
    QTest::addColumn<QString>("path");
    QTest::newRow("STARTUP") << ConfigKeys::Startup;
    QTest::newRow("SOUND") << ConfigKeys::Sound;
    QTest::newRow("BAT_ALRM") << ConfigKeys::BatAlrm;
    QTest::newRow("BAT_ALRM_VAL") << ConfigKeys::BatAlrmVal;
    QTest::newRow("Run value") << ConfigKeys::RunValue;
}

} // namespace

class TestIniSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> folder_;
    // In a folder that does not exist yet: the first write has to create it.
    QString ini() const { return folder_->file("config/Bellnote/registry.ini"); }

    // A copy under a new name has no in-process QSettings cache: what it reads
    // is what reached the disk.
    QString copyOfFile() const {
        const QString copy = folder_->file("copy.ini");
        QFile::remove(copy);
        if (!QFile::copy(ini(), copy))
            qFatal("cannot copy the registry file");
        return copy;
    }

private slots:
    void init() { folder_ = std::make_unique<TempFolder>(); }
    void cleanup() { folder_.reset(); }

    void absentValueFailsToRead_data() { addAllPaths(); }
    void absentValueFailsToRead() {
        QFETCH(QString, path);
        // No file at all, then a file that holds only other values.
        auto failure = failureOf([&] { IniSettings(ini()).RegRead(path); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), RegistryNotFound);
        QVERIFY2(failure->description().contains(path), qPrintable(failure->description()));

        IniSettings(ini()).RegWrite(QStringLiteral("HKLM\\SOFTWARE\\OTHER\\X"),
                                    QStringLiteral("1"));
        failure = failureOf([&] { IniSettings(ini()).RegRead(path); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), RegistryNotFound);
    }

    void writeCreatesKeysAndFile_data() { addAllPaths(); }
    void writeCreatesKeysAndFile() {
        QFETCH(QString, path);
        QVERIFY(!QFile::exists(ini()));
        IniSettings(ini()).RegWrite(path, QStringLiteral("10"));
        QVERIFY(QFile::exists(ini()));
        QCOMPARE(IniSettings(ini()).RegRead(path), QStringLiteral("10"));
        QCOMPARE(IniSettings(copyOfFile()).RegRead(path), QStringLiteral("10"));
    }

    void writeReplacesValue() {
        IniSettings(ini()).RegWrite(ConfigKeys::BatAlrmVal, QStringLiteral("10"));
        IniSettings(ini()).RegWrite(ConfigKeys::BatAlrmVal, QStringLiteral("25"));
        QCOMPARE(IniSettings(copyOfFile()).RegRead(ConfigKeys::BatAlrmVal), QStringLiteral("25"));
    }

    void fivePathsStayApart() {
        const QStringList paths{ConfigKeys::Startup, ConfigKeys::Sound, ConfigKeys::BatAlrm,
                                ConfigKeys::BatAlrmVal, ConfigKeys::RunValue};
        for (const QString& path : paths)
            IniSettings(ini()).RegWrite(path, QStringLiteral("value of ") + path);
        const QString copy = copyOfFile();
        for (const QString& path : paths)
            QCOMPARE(IniSettings(copy).RegRead(path), QStringLiteral("value of ") + path);
    }

    // The documented layout: key parts are groups, the value name the key.
    void pathMapsToSettingsKey_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("settingsKey");
        QTest::newRow("STARTUP") << ConfigKeys::Startup << "HKLM/SOFTWARE/BELLNOTE/STARTUP";
        QTest::newRow("BAT_ALRM_VAL")
            << ConfigKeys::BatAlrmVal << "HKLM/SOFTWARE/BELLNOTE/BAT_ALRM_VAL";
        QTest::newRow("Run value") << ConfigKeys::RunValue
                                   << "HKLM/SOFTWARE/Microsoft/Windows/CurrentVersion/Run/Bellnote";
        QTest::newRow("slash in a part") << "HKLM\\A/B\\C"
                                         << "HKLM/A%2FB/C";
        QTest::newRow("percent in a part") << "HKLM\\A%2FB\\C"
                                           << "HKLM/A%252FB/C";
    }
    void pathMapsToSettingsKey() {
        QFETCH(QString, path);
        QFETCH(QString, settingsKey);
        IniSettings(ini()).RegWrite(path, QStringLiteral("x"));
        const QSettings settings(copyOfFile(), QSettings::IniFormat);
        QCOMPARE(settings.allKeys(), QStringList{settingsKey});
    }

    void slashInPartIsNotASeparator() {
        const QString plain = QStringLiteral("HKLM\\A\\B\\C");
        const QString slashed = QStringLiteral("HKLM\\A/B\\C");
        const QString encoded = QStringLiteral("HKLM\\A%2FB\\C");
        IniSettings(ini()).RegWrite(plain, QStringLiteral("plain"));
        IniSettings(ini()).RegWrite(slashed, QStringLiteral("slashed"));
        IniSettings(ini()).RegWrite(encoded, QStringLiteral("encoded"));
        const QString copy = copyOfFile();
        QCOMPARE(IniSettings(copy).RegRead(plain), QStringLiteral("plain"));
        QCOMPARE(IniSettings(copy).RegRead(slashed), QStringLiteral("slashed"));
        QCOMPARE(IniSettings(copy).RegRead(encoded), QStringLiteral("encoded"));
    }

    void trickyValueRoundTrips_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString("");
        QTest::newRow("blanks inside") << QString("a b  c");
        QTest::newRow("leading and trailing blanks") << QString("  10  ");
        QTest::newRow("only a blank") << QString(" ");
        QTest::newRow("percent") << QString("100% and %20 and %U0041");
        QTest::newRow("equals") << QString("a=b");
        QTest::newRow("leading equals") << QString("=a");
        QTest::newRow("semicolon") << QString("x;y");
        QTest::newRow("leading semicolon") << QString(";comment?");
        QTest::newRow("hash") << QString("#not a comment");
        QTest::newRow("comma") << QString("a,b");
        QTest::newRow("comma and blank") << QString("a, b");
        QTest::newRow("double quotes") << QString("\"quoted\"");
        QTest::newRow("lone quote") << QString("\"");
        QTest::newRow("single quotes") << QString("'x'");
        QTest::newRow("backslashes") << QString("C:\\Program Files\\Bellnote\\Bellnote.exe");
        QTest::newRow("drive root twice") << QString("C:\\\\Bellnote.exe");
        QTest::newRow("trailing backslash") << QString("ends\\");
        QTest::newRow("backslash escapes") << QString("\\n\\t\\x41\\0");
        QTest::newRow("slashes") << QString("/home/u/My Apps/Bellnote.exe");
        QTest::newRow("at sign first") << QString("@Variant(\\0\\0\\0\\x7f)");
        QTest::newRow("two at signs") << QString("@@");
        QTest::newRow("section-like") << QString("[General]");
        QTest::newRow("tab and newline") << QString("a\tb\nc\r\n");
        QTest::newRow("non-ASCII") << QString::fromUtf8("Grüße, ☺ 日本 €");
        QTest::newRow("looks like a list") << QString("1, 2, 3");
        QTest::newRow("looks like a bool") << QString("true");
    }
    void trickyValueRoundTrips() {
        QFETCH(QString, value);
        IniSettings(ini()).RegWrite(ConfigKeys::BatAlrmVal, value);
        QCOMPARE(IniSettings(ini()).RegRead(ConfigKeys::BatAlrmVal), value);
        QCOMPARE(IniSettings(copyOfFile()).RegRead(ConfigKeys::BatAlrmVal), value);
    }

    void deleteRemovesValue_data() { addAllPaths(); }
    void deleteRemovesValue() {
        QFETCH(QString, path);
        const QString neighbour = QStringLiteral("HKLM\\SOFTWARE\\BELLNOTE\\NEIGHBOUR");
        IniSettings(ini()).RegWrite(path, QStringLiteral("1"));
        IniSettings(ini()).RegWrite(neighbour, QStringLiteral("kept"));
        IniSettings(ini()).RegDelete(path);
        const QString copy = copyOfFile();
        QVERIFY(failureOf([&] { IniSettings(copy).RegRead(path); }));
        QCOMPARE(IniSettings(copy).RegRead(neighbour), QStringLiteral("kept"));
    }

    void deleteOfAbsentValueFails_data() { addAllPaths(); }
    void deleteOfAbsentValueFails() {
        QFETCH(QString, path);
        // Without a file, then with the value deleted once already.
        auto failure = failureOf([&] { IniSettings(ini()).RegDelete(path); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), RegistryNotFound);
        QVERIFY2(failure->description().contains(path), qPrintable(failure->description()));
        QVERIFY(!QFile::exists(ini()));

        IniSettings(ini()).RegWrite(path, QStringLiteral("1"));
        IniSettings(ini()).RegDelete(path);
        failure = failureOf([&] { IniSettings(ini()).RegDelete(path); });
        QVERIFY(failure);
        QCOMPARE(failure->number(), RegistryNotFound);
    }

    // A value and a subkey of the same name are different things.
    void deleteKeepsSubkeyOfSameName() {
        const QString value = QStringLiteral("HKLM\\SOFTWARE\\BELLNOTE");
        IniSettings(ini()).RegWrite(value, QStringLiteral("value"));
        IniSettings(ini()).RegWrite(ConfigKeys::Startup, QStringLiteral("1"));
        IniSettings(ini()).RegDelete(value);
        const QString copy = copyOfFile();
        QVERIFY(failureOf([&] { IniSettings(copy).RegRead(value); }));
        QCOMPARE(IniSettings(copy).RegRead(ConfigKeys::Startup), QStringLiteral("1"));
    }

    void failedWriteFails() {
        // The registry file's folder cannot be created under a plain file.
        folder_->write("blocker", "x");
        const QString blocked = folder_->file("blocker/registry.ini");
        const auto failure =
            failureOf([&] { IniSettings(blocked).RegWrite(ConfigKeys::Startup, "1"); });
        QVERIFY(failure);
        QVERIFY(failure->number() != 0);
        QVERIFY2(failure->description().contains(ConfigKeys::Startup),
                 qPrintable(failure->description()));
        // Nothing of the failed write lingers for a later reader in this process.
        QVERIFY(failureOf([&] { IniSettings(blocked).RegRead(ConfigKeys::Startup); }));
    }

    void malformedPathFails_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("root only") << QString("HKLM");
        QTest::newRow("key, no value name") << QString("HKLM\\SOFTWARE\\BELLNOTE\\");
        QTest::newRow("leading backslash") << QString("\\HKLM\\SOFTWARE\\X");
        QTest::newRow("empty part") << QString("HKLM\\SOFTWARE\\\\X");
    }
    void malformedPathFails() {
        QFETCH(QString, path);
        IniSettings registry(ini());
        const auto read = failureOf([&] { registry.RegRead(path); });
        const auto write = failureOf([&] { registry.RegWrite(path, "1"); });
        const auto remove = failureOf([&] { registry.RegDelete(path); });
        QVERIFY(read && write && remove);
        QCOMPARE(read->number(), BellnoteError::InvalidArgument);
        QCOMPARE(write->number(), BellnoteError::InvalidArgument);
        QCOMPARE(remove->number(), BellnoteError::InvalidArgument);
        QVERIFY(!QFile::exists(ini()));
    }

    void defaultFileIsInUserConfig_data() {
        QTest::addColumn<QByteArray>("xdgConfigHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_CONFIG_HOME set")
            << QByteArray("/nonexistent/cfg") << "/nonexistent/cfg/Bellnote/registry.ini";
        QTest::newRow("unset") << QByteArray()
                               << QDir::homePath() + "/.config/Bellnote/registry.ini";
        QTest::newRow("empty") << QByteArray("")
                               << QDir::homePath() + "/.config/Bellnote/registry.ini";
        QTest::newRow("relative, ignored")
            << QByteArray("relative/cfg") << QDir::homePath() + "/.config/Bellnote/registry.ini";
    }
    void defaultFileIsInUserConfig() {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QString, expected);
        const ScopedEnv env("XDG_CONFIG_HOME", xdgConfigHome);
        QCOMPARE(IniSettings::defaultFile(), expected);
    }
};

QTEST_GUILESS_MAIN(TestIniSettings)
#include "tst_inisettings.moc"
