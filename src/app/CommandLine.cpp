#include "app/CommandLine.h"

#include "BellnoteConfig.h"
#include "cli/ScheduleOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Qt's own options, which QApplication takes off the command line later: a
// session manager restarts the program with -session, a user may pick a
// -style. They pass through unmentioned in the usage.
void passQtOptions(QCommandLineParser& parser) {
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "session", "display", "geometry", "name", "title",
          "visual", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

std::optional<int> answerCommandLine(int argc, char** argv, const std::function<int()>& quit,
                                     const ScheduleCommand& schedule) {
    if (argc <= 1)
        return std::nullopt;
    // A core application only, so that this works without a display; it is
    // gone before the program's own application starts.
    int coreArgc = argc;
    QCoreApplication core(coreArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Bellnote"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BELLNOTE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A desktop reminder in the notification area. Without options it "
                       "starts, shows its icon in the notification area and alerts the "
                       "schedule's entries when they fall due."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption quitOption(
        QStringLiteral("quit"),
        QStringLiteral("End the Bellnote that runs on this program's application folder, as "
                       "\"Close Bellnote\" in its menu does, and wait until it has ended."));
    parser.addOption(quitOption);
    const ScheduleOptions scheduleOptions;
    scheduleOptions.addTo(parser);
    // Qt's options have one dash before a word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    passQtOptions(parser);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto usageError = [&](const QString& message) {
        err << "Bellnote: " << message << "\n\n" << parser.helpText();
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        out << "Bellnote " << BELLNOTE_VERSION << "\n";
        return 0;
    }
    const bool scheduling = scheduleOptions.anySet(parser);
    if (parser.isSet(quitOption) && scheduling)
        return usageError(QStringLiteral("--quit goes alone."));
    if (scheduling) {
        const ScheduleOptions::Reading reading =
            scheduleOptions.read(parser, QDateTime::currentDateTime(), QDir::currentPath());
        if (!reading.request)
            return usageError(reading.usageError);
        return schedule(*reading.request);
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    if (parser.isSet(quitOption))
        return quit();
    return std::nullopt;
}
