// Starting a task's program or file through the shell: a path that is not
// there is failure 53 before the shell is asked; a program that is there starts.

#include "platform/BellnoteError.h"
#include "platform/windows/ShellLauncher.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QTest>

class TestShellLauncher : public QObject {
    Q_OBJECT

private slots:
    void missingIsFileNotFound_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("no such file") << QString("C:/no/such/program.exe");
        QTest::newRow("a command line is no path") << QString("C:/windows/notepad.exe readme.txt");
    }
    void missingIsFileNotFound() {
        QFETCH(QString, path);
        ShellLauncher launcher;
        QCOMPARE(failureNumber([&] { launcher.start(path); }), BellnoteError::FileNotFound);
    }

    void programThatIsThereStarts() {
        // A batch file that leaves a mark: the shell ran it.
        TempFolder folder;
        const QString mark = folder.file("started.txt");
        folder.write("mark.cmd",
                     "@echo started> \"" + QFile::encodeName(mark).replace('/', '\\') + "\"\r\n");
        ShellLauncher launcher;
        QCOMPARE(failureNumber([&] { launcher.start(folder.file("mark.cmd")); }), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
    }
};

QTEST_GUILESS_MAIN(TestShellLauncher)
#include "tst_shelllauncher.moc"
