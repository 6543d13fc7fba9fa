#include "app/DisplayPlatform.h"

#include <QTest>

class TestDisplayPlatform : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QStringList>("arguments");   // after the program's name
        QTest::addColumn<QByteArray>("platform");     // empty: Qt's own choice
        const QStringList none;
        QTest::newRow("Wayland with XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << none
            << QByteArray("xcb;wayland");
        QTest::newRow("Wayland session type with XWayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << none
            << QByteArray("xcb;wayland");
        QTest::newRow("native Wayland only")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << none
            << QByteArray("wayland");
        QTest::newRow("empty DISPLAY is no X server")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="} << none
            << QByteArray("wayland");
        QTest::newRow("QT_QPA_PLATFORM set")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}
            << none << QByteArray();
        QTest::newRow("-platform given") << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
                                         << QStringList{"-platform", "wayland"} << QByteArray();
        QTest::newRow("--platform given") << QStringList{"WAYLAND_DISPLAY=wayland-0"}
                                          << QStringList{"--platform", "offscreen"} << QByteArray();
        QTest::newRow("X11") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << none
                             << QByteArray();
        QTest::newRow("X11, other arguments")
            << QStringList{"DISPLAY=:0"} << QStringList{"-style", "fusion"} << QByteArray();
        QTest::newRow("no display at all") << QStringList() << none << QByteArray();
    }
    void choice() {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QProcessEnvironment env;
        for (const QString& pair : environment) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            env.insert(pair.left(eq), pair.mid(eq + 1));
        }
        QTEST(chooseDisplayPlatform(env, QStringList{"Bellnote"} + arguments), "platform");
    }
};

QTEST_APPLESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
