#include "platform/AppFolder.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <filesystem>

// The application folder of a copy in its build tree or a portable folder,
// and of an installed one.
class TestAppFolder : public QObject {
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
};

void TestAppFolder::choose_data() {
    QTest::addColumn<QStringList>("besideExe");
    QTest::addColumn<QByteArray>("userSound"); // null: the user's folder does not exist
    QTest::addColumn<bool>("chimeInstalled");
    QTest::addColumn<bool>("exeFolderChosen");
    QTest::addColumn<QByteArray>("soundAfter"); // in the user's folder; null: none there

    const QByteArray none;
    QTest::newRow("build tree: the chime beside")
        << QStringList{"MTP.wav"} << none << true << true << none;
    QTest::newRow("portable: a schedule beside")
        << QStringList{"Bellnote.rsf"} << none << true << true << none;
    QTest::newRow("installed, first start: the chime copied")
        << QStringList{} << none << true << false << QByteArray("chime");
    QTest::newRow("installed: the user's own sound kept")
        << QStringList{} << QByteArray("mine") << true << false << QByteArray("mine");
    QTest::newRow("installed without a chime: no sound")
        << QStringList{} << none << false << false << none;
    QTest::newRow("installed: other files beside do not count")
        << QStringList{"Bellnote", "README"} << none << true << false << QByteArray("chime");
}

void TestAppFolder::choose() {
    QFETCH(QStringList, besideExe);
    QFETCH(QByteArray, userSound);
    QFETCH(bool, chimeInstalled);
    QFETCH(bool, exeFolderChosen);
    QFETCH(QByteArray, soundAfter);

    TempFolder root;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    QDir(root.path()).mkpath(QStringLiteral("share/bellnote"));
    for (const QString& name : besideExe)
        root.write(QStringLiteral("bin/") + name, "x");
    if (chimeInstalled)
        root.write(QStringLiteral("share/bellnote/MTP.wav"), "chime");
    // The user's data folder, its parent not made yet on a fresh account.
    const QString user = root.file(QStringLiteral("home/.local/share/Bellnote"));
    if (!userSound.isNull()) {
        QDir().mkpath(user);
        root.write(QStringLiteral("home/.local/share/Bellnote/MTP.wav"), userSound);
    }

    const QString chosen = chooseAppFolder(root.file(QStringLiteral("bin")), user,
                                           root.file(QStringLiteral("share/bellnote")));

    if (exeFolderChosen) {
        QCOMPARE(chosen, root.file(QStringLiteral("bin")));
        QVERIFY2(!QFileInfo::exists(user), "an unused data folder was made");
        return;
    }
    QCOMPARE(chosen, user);
    QVERIFY(QFileInfo(user).isDir());
    if (userSound.isNull()) // made here: the user's alone
        QCOMPARE(std::filesystem::status(QFile::encodeName(user).toStdString()).permissions(),
                 std::filesystem::perms::owner_all);
    QCOMPARE(root.read(QStringLiteral("home/.local/share/Bellnote/MTP.wav")), soundAfter);
    QCOMPARE(root.exists(QStringLiteral("home/.local/share/Bellnote/MTP.wav")),
             !soundAfter.isNull());
    QVERIFY2(!root.exists(QStringLiteral("bin/MTP.wav")), "the chime went beside the program");
}

QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_appfolder.moc"
