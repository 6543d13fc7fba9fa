#include "shell/CommandLine.h"

#include "BellnoteConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

std::optional<int> answerCommandLine(int argc, char** argv) {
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

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    if (!parser.parse(QCoreApplication::arguments()))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    if (!error.isEmpty()) {
        err << "Bellnote: " << error << "\n\n" << parser.helpText();
        return 2;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        out << "Bellnote " << BELLNOTE_VERSION << "\n";
        return 0;
    }
    return std::nullopt;
}
