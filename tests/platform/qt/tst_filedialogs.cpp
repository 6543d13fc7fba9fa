#include "platform/qt/QtFileDialogs.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

struct Seen {
    bool found = false;
    QStringList filters;
    QString selectedFilter;
    QString directory;
    QString fileName; // as typed in the name box
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
};

QString openAndAct(const OpenFileRequest& request, Seen& seen,
                   const std::function<void(QFileDialog*)>& act) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen.found = true;
        seen.filters = dialog->nameFilters();
        seen.selectedFilter = dialog->selectedNameFilter();
        seen.directory = dialog->directory().absolutePath();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen.fileName = edit->text();
        seen.mode = dialog->fileMode();
        act(dialog);
    });
    poll.start(10);
    QtFileDialogs dialogs;
    return dialogs.getOpenFileName(request);
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void presetAndAccept_data() {
        QTest::addColumn<QString>("selectedFilter");
        QTest::newRow("first filter selected") << "Wave files (*.wav)";
        QTest::newRow("second filter selected") << "All files (*)";
    }
    void presetAndAccept() {
        QFETCH(QString, selectedFilter);
        TempFolder folder;
        folder.write("my chime.wav", "RIFF");
        const OpenFileRequest request{
            {"Wave files (*.wav)", "All files (*)"}, selectedFilter, folder.file("my chime.wav")};
        Seen seen;
        const QString chosen = openAndAct(
            request, seen, [](QFileDialog* d) { QMetaObject::invokeMethod(d, "accept"); });
        QVERIFY(seen.found);
        QCOMPARE(seen.filters, request.filters);
        QCOMPARE(seen.selectedFilter, selectedFilter);
        QCOMPARE(seen.directory, folder.path());
        QCOMPARE(seen.fileName, QStringLiteral("my chime.wav"));
        QCOMPARE(seen.mode, QFileDialog::ExistingFile);
        QCOMPARE(chosen, folder.file("my chime.wav"));
    }

    void cancelGivesEmptyText() {
        TempFolder folder;
        folder.write("a.wav", "RIFF");
        Seen seen;
        const QString chosen =
            openAndAct({{"All files (*)"}, "All files (*)", folder.file("a.wav")}, seen,
                       [](QFileDialog* d) { QMetaObject::invokeMethod(d, "reject"); });
        QVERIFY(seen.found);
        QVERIFY(chosen.isEmpty());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
