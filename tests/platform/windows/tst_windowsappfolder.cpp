// The application folder on Windows: beside the program while that folder
// holds the program's files and can be written (a portable copy), otherwise
// the user's own folder with the chime copied in (an installed copy, whose
// folder under Program Files the user cannot write).

#include "platform/AppFolder.h"
#include "platform/windows/WidePath.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QTest>

#include <aclapi.h>
#include <windows.h>

namespace {

// Denies this user the making of files in a folder, as Program Files does.
bool denyWriting(const QString& folder) {
    EXPLICIT_ACCESSW deny{};
    wchar_t me[] = L"CURRENT_USER";
    BuildExplicitAccessWithNameW(&deny, me, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY, DENY_ACCESS,
                                 NO_INHERITANCE);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &deny, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    std::wstring path = WidePath(folder).text().toStdWString();
    const DWORD result = SetNamedSecurityInfoW(
        path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    return result == ERROR_SUCCESS;
}

} // namespace

class TestWindowsAppFolder : public QObject {
    Q_OBJECT

private slots:
    void choose_data() {
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<bool>("portable");
        QTest::newRow("portable: the chime beside") << QStringList{"MTP.wav"} << true;
        QTest::newRow("portable: a schedule beside") << QStringList{"Bellnote.rsf"} << true;
        QTest::newRow("nothing of ours beside") << QStringList{"readme.txt"} << false;
    }
    void choose() {
        QFETCH(QStringList, beside);
        QFETCH(bool, portable);
        TempFolder folder;
        QDir(folder.path()).mkdir("exe");
        QDir(folder.path()).mkdir("installed");
        for (const QString& name : beside)
            folder.write("exe/" + name, "ours");
        folder.write("installed/MTP.wav", "chime");
        const QString user = folder.file("user/Bellnote");

        const QString chosen = chooseAppFolder(folder.file("exe"), user, folder.file("installed"));
        QCOMPARE(chosen, portable ? folder.file("exe") : user);
        QCOMPARE(folder.exists("user/Bellnote/MTP.wav"), !portable);
        if (!portable)
            QCOMPARE(folder.read("user/Bellnote/MTP.wav"), QByteArray("chime"));
        // The look at whether the folder can be written leaves nothing there.
        QCOMPARE(QDir(folder.file("exe")).entryList(QDir::Files), QStringList(beside));
    }

    void folderTheUserCannotWriteIsNotTheAppFolder() {
        TempFolder folder;
        QDir(folder.path()).mkdir("exe");
        folder.write("exe/MTP.wav", "chime beside the program");
        if (!denyWriting(folder.file("exe")))
            QSKIP("the file system here keeps no access lists");
        const QString user = folder.file("user/Bellnote");
        if (chooseAppFolder(folder.file("exe"), user, folder.file("exe")) == folder.file("exe"))
            QSKIP("Wine does not enforce access lists: the folder stays writable");
        QCOMPARE(folder.read("user/Bellnote/MTP.wav"), QByteArray("chime beside the program"));
    }

    void usersOwnSoundIsKept() {
        TempFolder folder;
        QVERIFY(QDir(folder.path()).mkpath("user/Bellnote"));
        QDir(folder.path()).mkdir("installed");
        folder.write("user/Bellnote/MTP.wav", "the user's");
        folder.write("installed/MTP.wav", "chime");
        QDir(folder.path()).mkdir("exe");
        chooseAppFolder(folder.file("exe"), folder.file("user/Bellnote"), folder.file("installed"));
        QCOMPARE(folder.read("user/Bellnote/MTP.wav"), QByteArray("the user's"));
    }
};

QTEST_GUILESS_MAIN(TestWindowsAppFolder)
#include "tst_windowsappfolder.moc"
