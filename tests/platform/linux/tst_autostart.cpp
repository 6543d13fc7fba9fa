#include "platform/BellnoteError.h"
#include "platform/linux/XdgAutostart.h"
#include "support/Failures.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

// moc of Qt 6.4 misreads raw string literals inside a class, so the texts
// there are written with escapes.
namespace {

// Reads Exec the way a desktop does: GLib's key file, the field codes expanded
// (only %% may occur), then GLib's shell splitting. Prints the argv as JSON.
const char* const ExecArgv = R"(
import json, sys
import gi
gi.require_version("GLib", "2.0")
from gi.repository import GLib
keys = GLib.KeyFile()
keys.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
line = keys.get_string("Desktop Entry", "Exec")
expanded, i = "", 0
while i < len(line):
    if line[i] == "%":
        if line[i + 1:i + 2] != "%":
            sys.exit("field code in Exec: " + line)
        expanded += "%"
        i += 2
    else:
        expanded += line[i]
        i += 1
ok, argv = GLib.shell_parse_argv(expanded)
print(json.dumps(argv))
)";

struct Run {
    int exitCode = -1;
    QByteArray out;
};

Run run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), p.readAll()};
}

QByteArray execLine(const QByteArray& entry) {
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return line;
    return {};
}

} // namespace

class TestAutostart : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> folder_;
    QString autostartDir() const { return folder_->file("config/autostart"); }

private slots:
    void init() { folder_ = std::make_unique<TempFolder>(); }
    void cleanup() { folder_.reset(); }

    void execValue_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/opt/Bellnote"
                               << "\"/opt/Bellnote\"";
        QTest::newRow("blanks") << "/my apps/Bellnote"
                                << "\"/my apps/Bellnote\"";
        QTest::newRow("double quote") << "/a\"b"
                                      << "\"/a\\\"b\"";
        QTest::newRow("backtick") << "/a`b"
                                  << "\"/a\\`b\"";
        QTest::newRow("dollar") << "/$HOME"
                                << "\"/\\$HOME\"";
        QTest::newRow("backslash") << "/a\\b"
                                   << "\"/a\\\\b\"";
        QTest::newRow("percent") << "/100%f"
                                 << "\"/100%%f\"";
        QTest::newRow("left alone") << "/a'b;c&d|e*f~g#h"
                                    << "\"/a'b;c&d|e*f~g#h\"";
    }
    void execValue() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(XdgAutostart::execValue(path), expected);
    }

    // In the file, each backslash of the Exec value is itself escaped.
    void execLineInFile_data() {
        QTest::addColumn<QString>("exeFolder");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("blanks") << "/my apps" << QByteArray("Exec=\"/my apps/Bellnote\"");
        QTest::newRow("backslash") << "/a\\b" << QByteArray("Exec=\"/a\\\\\\\\b/Bellnote\"");
        QTest::newRow("double quote") << "/a\"b" << QByteArray("Exec=\"/a\\\\\"b/Bellnote\"");
        QTest::newRow("dollar") << "/a$b" << QByteArray("Exec=\"/a\\\\$b/Bellnote\"");
        QTest::newRow("percent") << "/a%b" << QByteArray("Exec=\"/a%%b/Bellnote\"");
        QTest::newRow("tab") << "/a\tb" << QByteArray("Exec=\"/a\\tb/Bellnote\"");
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("/Grüße") << QByteArray("Exec=\"/Grüße/Bellnote\"");
    }
    void execLineInFile() {
        QFETCH(QString, exeFolder);
        QFETCH(QByteArray, expected);
        XdgAutostart autostart(autostartDir());
        autostart.write(exeFolder);
        QCOMPARE(execLine(folder_->read("config/autostart/Bellnote.desktop")), expected);
    }

    void entryIsValidAndNamesTheProgram_data() {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("plain") << "Bellnote";
        QTest::newRow("everything at once") << "my \"odd\" $HOME `tick` back\\slash 100% folder";
        QTest::newRow("field-code look-alikes") << "%f %U %% %";
        QTest::newRow("shell characters") << "a;b&c|d<e>f(g)h*i?j'k~l#m=n";
        QTest::newRow("escape look-alikes") << "\\n \\s \\\\ \\\" \\$";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Grüße ☺ 日本");
    }
    void entryIsValidAndNamesTheProgram() {
        QFETCH(QString, folderName);
        const QString exeFolder = folder_->file(folderName);
        QVERIFY(QDir().mkpath(exeFolder));
        XdgAutostart autostart(autostartDir());
        autostart.write(exeFolder);
        QCOMPARE(autostart.entryPath(), autostartDir() + "/Bellnote.desktop");

        const QByteArray entry = folder_->read("config/autostart/Bellnote.desktop");
        QVERIFY2(entry.startsWith("[Desktop Entry]\nType=Application\nName=Bellnote\n"),
                 entry.constData());
        // Shown in the desktop's list of programs started at login.
        QVERIFY2(entry.contains("\nIcon=org.example.Bellnote\n"), entry.constData());
        QVERIFY2(entry.contains("\nComment=Reminders to the second, with an alarm sound, from "
                                "the notification area\n"),
                 entry.constData());

        const Run validate = run(DESKTOP_FILE_VALIDATE, {autostart.entryPath()});
        QVERIFY2(validate.exitCode == 0 && validate.out.trimmed().isEmpty(),
                 validate.out.constData());

        const Run parsed = run(SYSTEM_PYTHON, {"-c", ExecArgv, autostart.entryPath()});
        QVERIFY2(parsed.exitCode == 0, parsed.out.constData());
        const QJsonArray argv = QJsonDocument::fromJson(parsed.out).array();
        QCOMPARE(argv.size(), 1);
        QCOMPARE(argv[0].toString(), exeFolder + "/Bellnote");
    }

    void writePresentRemoveCycle() {
        XdgAutostart autostart(autostartDir());
        QVERIFY(!autostart.present());
        autostart.write("/first");
        QVERIFY(autostart.present());
        // A new object sees the same entry; writing again replaces it.
        XdgAutostart again(autostartDir());
        QVERIFY(again.present());
        again.write("/second");
        QCOMPARE(execLine(folder_->read("config/autostart/Bellnote.desktop")),
                 QByteArray("Exec=\"/second/Bellnote\""));
        QCOMPARE(QDir(autostartDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Bellnote.desktop"});
        autostart.remove();
        QVERIFY(!autostart.present());
        QVERIFY(!again.present());
        QVERIFY(QDir(autostartDir()).exists());
    }

    void removeWithoutEntryFails() {
        XdgAutostart autostart(autostartDir());
        QCOMPARE(failureNumber([&] { autostart.remove(); }), BellnoteError::FileNotFound);
        autostart.write("/opt");
        autostart.remove();
        QCOMPARE(failureNumber([&] { autostart.remove(); }), BellnoteError::FileNotFound);
    }

    void writeFailureFails() {
        folder_->write("blocker", "x");
        XdgAutostart autostart(folder_->file("blocker/autostart"));
        QVERIFY(failureNumber([&] { autostart.write("/opt"); }) != 0);
        QVERIFY(!autostart.present());
    }

    void defaultDirFollowsXdgConfigHome_data() {
        QTest::addColumn<QByteArray>("xdgConfigHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_CONFIG_HOME set")
            << QByteArray("/nonexistent/cfg") << "/nonexistent/cfg/autostart";
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config/autostart";
        QTest::newRow("empty") << QByteArray("") << QDir::homePath() + "/.config/autostart";
        QTest::newRow("relative, ignored")
            << QByteArray("relative/cfg") << QDir::homePath() + "/.config/autostart";
    }
    void defaultDirFollowsXdgConfigHome() {
        QFETCH(QByteArray, xdgConfigHome);
        QFETCH(QString, expected);
        const ScopedEnv env("XDG_CONFIG_HOME", xdgConfigHome);
        QCOMPARE(XdgAutostart::defaultDir(), expected);
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
