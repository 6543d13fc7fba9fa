// Start with Windows: the per-user Run value, present exactly while asked for.

#include "RegistrySandbox.h"
#include "platform/Settings.h"
#include "platform/windows/RunKeyAutostart.h"
#include "support/Failures.h"

#include <QSettings>
#include <QTest>

class TestRunKeyAutostart : public QObject {
    Q_OBJECT

private slots:
    void valueNamesTheProgramUnquoted_data() {
        QTest::addColumn<QString>("exeFolder");
        QTest::addColumn<QString>("command");
        QTest::newRow("plain") << "C:/Tools/Bellnote"
                               << "C:\\Tools\\Bellnote\\Bellnote.exe";
        QTest::newRow("blanks stay unquoted") << "C:/Program Files/Bellnote"
                                              << "C:\\Program Files\\Bellnote\\Bellnote.exe";
        QTest::newRow("backslashes, trailing one") << "D:\\Apps\\"
                                                   << "D:\\Apps\\Bellnote.exe";
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("C:/Users/Jürgen/Bellnote")
            << QString::fromUtf8("C:\\Users\\Jürgen\\Bellnote\\Bellnote.exe");
    }
    void valueNamesTheProgramUnquoted() {
        QFETCH(QString, exeFolder);
        QFETCH(QString, command);
        RegistrySandbox box;
        const QString run = box.key("Run");
        RunKeyAutostart autostart(run);
        QVERIFY(!autostart.present());
        autostart.write(exeFolder);
        QVERIFY(autostart.present());
        QCOMPARE(QSettings(run, QSettings::NativeFormat).value("Bellnote").toString(), command);
    }

    void removeTakesItAwayAndFailsWhenAbsent() {
        RegistrySandbox box;
        const QString run = box.key("Run");
        // Another program's value in the same key is not touched.
        QSettings(run, QSettings::NativeFormat).setValue("Other", "C:\\other.exe");
        RunKeyAutostart autostart(run);
        autostart.write("C:/Tools");
        autostart.remove();
        QVERIFY(!autostart.present());
        QCOMPARE(QSettings(run, QSettings::NativeFormat).value("Other").toString(),
                 QString("C:\\other.exe"));
        QCOMPARE(failureNumber([&] { autostart.remove(); }), Settings::NotFound);
        QCOMPARE(failureNumber([&] { RunKeyAutostart(box.key("NoSuchKey")).remove(); }),
                 Settings::NotFound);
    }

    void defaultIsTheUsersRunKey() {
        QCOMPARE(RunKeyAutostart::defaultKey(),
                 QString("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
    }
};

QTEST_GUILESS_MAIN(TestRunKeyAutostart)
#include "tst_runkeyautostart.moc"
