#include "BellnoteConfig.h"
#include "app/BellnoteApplication.h"
#include "app/CommandLine.h"
#include "app/DisplayPlatform.h"
#include "app/NoTrayNotice.h"
#include "app/QuitCommand.h"
#include "app/ScriptCommand.h"
#include "app/SingleInstance.h"
#include "app/Translations.h"
#include "cli/CommandRequest.h"
#include "platform/AppFolder.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "platform/ProcessLimits.h"
#include "platform/SystemServices.h"
#include "platform/TrayPresence.h"
#include "shell/MainWindow.h"
#include "store/ScheduleStore.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>
#include <memory>

namespace {

// How long a second start waits for the running copy to answer.
constexpr std::chrono::seconds HandOverWait{3};

// The application folder: beside the program in a build tree or a portable
// copy, the user's data folder for an installed one. Needs a core application.
QString applicationFolder() {
    const QString exeFolder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%\Bellnote: the schedule is bound to this machine, so it does not roam.
    const auto userData = QStandardPaths::AppLocalDataLocation;
#else
    const auto userData = QStandardPaths::AppDataLocation;
#endif
    return chooseAppFolder(exeFolder, QStandardPaths::writableLocation(userData),
                           QDir(exeFolder).filePath(QStringLiteral(BELLNOTE_DATA_FROM_BIN)));
}

} // namespace

int main(int argc, char** argv) {
    raiseOpenFileLimit();
    // --help, --version, --quit, the scripting commands and mistakes are
    // answered before any window.
    const auto quit = [] {
        QTextStream err(stderr);
        const QString folder = applicationFolder();
        return quitRunningCopy(InstanceChannel(folder), folder, err);
    };
    // The scripting commands need the machine's serial and the clock only;
    // nothing on their way shows a window.
    const auto schedule = [](const CommandRequest& request) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        const QString folder = applicationFolder();
        const std::unique_ptr<SystemServices> system =
            makeSystemServices(userPlaces(folder, QCoreApplication::applicationDirPath()));
        Services& services = system->services();
        return runScriptCommand(request, InstanceChannel(folder), folder, services.serial,
                                services.clock, out, err);
    };
    if (const std::optional<int> code = answerCommandLine(argc, argv, quit, schedule))
        return *code;

    // On Wayland through XWayland where it is there, so the alert can stay on
    // top. Only for this process: programs the alerts start choose their own.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QByteArray platform =
        chooseDisplayPlatform(QProcessEnvironment::systemEnvironment(), arguments);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    BellnoteApplication app(argc, argv);
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    BellnoteApplication::takeProgramIdentity();

    const QString exeFolder = BellnoteApplication::applicationDirPath();
    const QString appFolder = applicationFolder();
    Translations::install(app);

    const std::unique_ptr<SystemServices> system =
        makeSystemServices(userPlaces(appFolder, exeFolder));
    Services& services = system->services();
    // Before any window or tray icon: a second copy on this folder ends here.
    // The lock is held until main() returns.
    InstanceLock lock(appFolder);
    const auto comeForward = [&appFolder] {
        return InstanceChannel(appFolder)
            .ask(InstanceChannel::Request::Show, {}, HandOverWait)
            .ok();
    };
    if (!claimAppFolder(lock, services.boxes, comeForward))
        return 0;
    app.setFailureServices(&services.boxes, &services.end);

    ScheduleStore store(services.appFolder, services.serial, services.boxes, services.end);
    MainWindow form(services, store);
    // Bellnote --quit, and the session's end, take the tray menu's way out;
    // queued, so the reply goes out first.
    InstanceChannel channel(appFolder);
    channel.handle(InstanceChannel::Request::Quit, [&form](const QJsonObject&) {
        QMetaObject::invokeMethod(
            &form, [&form] { form.trayMenu().endProgram(); }, Qt::QueuedConnection);
        return InstanceChannel::Reply::doneUntilExit();
    });
    // A second start: the running copy comes forward with the menu's choices.
    channel.handle(InstanceChannel::Request::Show, [&form](const QJsonObject&) {
        QMetaObject::invokeMethod(
            &form, [&form] { form.trayMenu().showChoices(); }, Qt::QueuedConnection);
        return InstanceChannel::Reply::done();
    });
    // Bellnote --add, --remove and --import from a terminal change the
    // schedule through this copy, so it follows at once.
    serveScriptCommands(channel, store, services.serial, services.clock);
    if (!channel.listen(lock))
        qWarning("Bellnote: cannot listen on %s; Bellnote --quit will not reach this copy",
                 qPrintable(channel.socketPath()));
    app.setQuitHandler([&form] { form.trayMenu().endProgram(); });
    form.Form_Load();
    QTextStream err(stderr);
    // Not the toolkit's own check: its first answer would settle which kind of
    // notification area the icon uses, before one has had time to start.
    NoTrayNotice noTray(
        services.boxes, [&services] { return services.tray.available(); }, err,
        [&form] { return form.alertWindow().isVisible(); });
    noTray.start();
    return BellnoteApplication::exec();
}
