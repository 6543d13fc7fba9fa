#include "platform/Autostart.h"
#include "platform/ConfigKeys.h"
#include "platform/Settings.h"
#include "platform/SystemServices.h"
#include "platform/common/UserConfig.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QTest>

// The factory hands each folder to the service that needs it: the schedule
// and sound to the application folder, the program's own folder to start
// at login. An installed copy has the two apart.
class TestLinuxServices : public QObject {
    Q_OBJECT
private slots:
    void foldersReachTheirServices() {
        TempFolder home;
        const SystemPlaces places{
            QStringLiteral("/home/u/.local/share/Bellnote"), QStringLiteral("/opt/bellnote/bin"),
            home.file("config/Bellnote/registry.ini"), home.file("config/autostart")};
        const std::unique_ptr<SystemServices> system = makeSystemServices(places);
        Services& services = system->services();
        QCOMPARE(services.appFolder, places.appFolder);
        QCOMPARE(services.exeFolder, places.exeFolder);

        services.settings.RegWrite(ConfigKeys::Startup, QStringLiteral("1"));
        QVERIFY(QFile::exists(places.settings));
        services.autostart.write(services.exeFolder);
        QVERIFY(services.autostart.present());
        QVERIFY(home.read("config/autostart/Bellnote.desktop")
                    .contains("\nExec=\"/opt/bellnote/bin/Bellnote\"\n"));
    }

    void userPlacesKeepTheFoldersApart() {
        const SystemPlaces places =
            userPlaces(QStringLiteral("/data/Bellnote"), QStringLiteral("/opt/bellnote/bin"));
        QCOMPARE(places.appFolder, QStringLiteral("/data/Bellnote"));
        QCOMPARE(places.exeFolder, QStringLiteral("/opt/bellnote/bin"));
        const QString config = userConfigDir();
        QCOMPARE(places.settings, config + QStringLiteral("/Bellnote/registry.ini"));
        QCOMPARE(places.autostart, config + QStringLiteral("/autostart"));
    }
};

QTEST_MAIN(TestLinuxServices)
#include "tst_linuxservices.moc"
