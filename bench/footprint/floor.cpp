// The floor for the footprint comparison: the least a Qt tray program does,
// an icon in the notification area and a one-second timer, nothing else.
// Given a schedule file, it first reads it and finds every CR LF with memchr
// (the load floor), keeping the bytes and the line ends as a table would.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QByteArray bytes;
    std::vector<qsizetype> lineEnds;
    if (const QStringList args = QApplication::arguments(); args.size() > 1) {
        QFile file(args.at(1));
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        const char* const begin = bytes.constData();
        const char* const end = begin + bytes.size();
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
             ++p) {
            if (p > begin && p[-1] == '\r')
                lineEnds.push_back(p - begin);
        }
    }

    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(2, 2, 28, 28);
    painter.end();

    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip(QStringLiteral("Floor is ON"));
    tray.show();

    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1000);
    return app.exec();
}
