#include "XvfbDisplay.h"
#include "platform/BellnoteError.h"
#include "platform/qt/DesktopLauncher.h"
#include "support/TempFolder.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int WaitMs = 10000;

void writeScript(const QString& path, const QByteArray& body, bool executable = true) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    if (executable)
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser));
}

// Shell text for a file name: single-quoted, so any name is safe in a script.
QByteArray quoted(const QString& path) {
    return "'" + QFile::encodeName(path).replace("'", "'\\''") + "'";
}

// Writes the marker whole or not at all, so a reader never sees half of it.
QByteArray recordTo(const QString& marker, const QByteArray& what) {
    return "printf '%s\\n' " + what + " > " + quoted(marker + ".part") + " && mv " +
           quoted(marker + ".part") + " " + quoted(marker) + "\n";
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void start(const QString& path) {
    try {
        DesktopLauncher().start(path);
    } catch (const BellnoteError& e) {
        QFAIL(qPrintable(QString("failure %1: %2").arg(e.number()).arg(e.description())));
    }
}

int failureOf(const std::function<void()>& f, QString* description = nullptr) {
    try {
        f();
    } catch (const BellnoteError& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

class TestDesktopLauncher : public QObject {
    Q_OBJECT

    TempFolder tmp_;
    QString bin_;    // first on PATH: the fake desktop opener and decoys
    QString decoys_; // where a decoy that ran leaves its name
    QString opened_; // what the fake xdg-open was given

    // Programs a wrong split of the path, or a shell, would run instead.
    void plantDecoy(const QString& path) {
        writeScript(path, recordTo(decoys_ + '/' + QFileInfo(path).fileName(), "ran"));
    }
    QStringList decoysThatRan() const { return QDir(decoys_).entryList(QDir::Files); }

private slots:
    void initTestCase() {
        bin_ = tmp_.file("bin");
        decoys_ = tmp_.file("decoys");
        opened_ = tmp_.file("opened.txt");
        QVERIFY(QDir().mkpath(bin_));
        QVERIFY(QDir().mkpath(decoys_));
        // Qt opens files on this desktop through xdg-open; this one only notes
        // its arguments. It must be on PATH before the first open.
        writeScript(bin_ + "/xdg-open", recordTo(opened_, "\"$#\" \"$@\""));
        for (const char* name : {"a", "b", "x", "my", "tool", "sh"})
            plantDecoy(bin_ + '/' + name);
        qputenv("PATH", QFile::encodeName(bin_) + ':' + qgetenv("PATH"));
        const QString runtime = tmp_.file("run");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
    }

    void init() {
        QFile::remove(opened_);
        for (const QString& name : decoysThatRan())
            QFile::remove(decoys_ + '/' + name);
    }

    void startsProgram_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "tools"
                               << "remind";
        QTest::newRow("blanks") << "my tools"
                                << "run me now";
        QTest::newRow("shell characters") << "a;b$(x)"
                                          << "a;b$(x)";
        QTest::newRow("quotes and globs") << "it's \"here\""
                                          << "*?[a] & `x` | b";
        QTest::newRow("leading dash") << "-x"
                                      << "--help";
    }
    void startsProgram() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const QString base = tmp_.file("progs");
        const QString dir = base + '/' + folder;
        QVERIFY(QDir().mkpath(dir));
        for (const char* decoy : {"a", "my", "it's"})
            plantDecoy(base + '/' + decoy);
        const QString program = dir + '/' + name;
        const QString marker = tmp_.file("started.txt");
        QFile::remove(marker);
        writeScript(program, recordTo(marker, "\"$(pwd)\" \"$#\""));

        start(program);

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), WaitMs);
        // Run in its own folder, with no arguments, and nothing else run.
        QCOMPARE(readFile(marker), QFile::encodeName(dir) + "\n0\n");
        QCOMPARE(decoysThatRan(), QStringList());
        QVERIFY(!QFile::exists(opened_));
    }

    void relativePathIsNotLookedUpOnPath() {
        const QString dir = tmp_.file("here");
        QVERIFY(QDir().mkpath(dir));
        const QString marker = tmp_.file("relative.txt");
        writeScript(dir + "/tool", recordTo(marker, "ran"));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir));
        start("tool");
        QDir::setCurrent(previous);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), WaitMs);
        QCOMPARE(decoysThatRan(), QStringList());
    }

    void missingFile_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("no such file") << tmp_.file("nothing here");
        QTest::newRow("no such folder") << tmp_.file("none/run");
        QTest::newRow("empty") << QString();
        // A command line is not a path, even when its first word is a program.
        QTest::newRow("program with argument") << bin_ + "/a --flag";
    }
    void missingFile() {
        QFETCH(QString, path);
        QString description;
        QCOMPARE(failureOf([&] { DesktopLauncher().start(path); }, &description), 53);
        QCOMPARE(description, QString("File not found"));
        QTest::qWait(100);
        QCOMPARE(decoysThatRan(), QStringList());
        QVERIFY(!QFile::exists(opened_));
    }

    void opensDocument_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("text") << "letter.txt" << false;
        QTest::newRow("blanks") << "my notes.txt" << false;
        QTest::newRow("shell characters") << "a;b$(x) #1.txt" << false;
        QTest::newRow("no extension") << "README" << false;
        QTest::newRow("folder") << "photos 2026" << true;
    }
    void opensDocument() {
        QFETCH(QString, name);
        QFETCH(bool, isFolder);
        const QString dir = tmp_.file("docs");
        QVERIFY(QDir().mkpath(dir));
        const QString doc = dir + '/' + name;
        const QString marker = tmp_.file("document-ran.txt");
        if (isFolder)
            QVERIFY(QDir().mkpath(doc));
        else // a script without the execute bit is a document, never run
            writeScript(doc, recordTo(marker, "ran"), false);

        start(doc);

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened_), WaitMs);
        const QList<QByteArray> args = readFile(opened_).split('\n');
        QCOMPARE(args.value(0), QByteArray("1"));
        const QUrl url = QUrl::fromEncoded(args.value(1));
        QCOMPARE(url.scheme(), QString("file"));
        QCOMPARE(url.toLocalFile(), doc);
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(decoysThatRan(), QStringList());
    }

    void refusedStartCarriesTheReason() {
        // Executable, but no program the system can run.
        const QString path = tmp_.file("broken program");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x7f"
                           "ELF garbage",
                           12));
        f.close();
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser));

        QString description;
        const int number = failureOf([&] { DesktopLauncher().start(path); }, &description);
        qInfo("refused: %d \"%s\"", number, qPrintable(description));
        QCOMPARE(number, BellnoteError::InvalidArgument);
        QVERIFY(!description.isEmpty());
        QVERIFY(description != "File not found");
        QVERIFY(!QFile::exists(opened_));
    }
};

// Opening a document goes through the desktop platform's services, which the
// offscreen platform lacks: this test runs on its own virtual X display.
int main(int argc, char** argv) {
    XvfbDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(display.error()));
        return 1;
    }
    QApplication app(argc, argv);
    TestDesktopLauncher test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktoplauncher.moc"
