#include "app/BellnoteApplication.h"

#include <QFile>
#include <QTest>

// What the desktop learns about the program from the application object.
class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void identity() {
        BellnoteApplication::takeProgramIdentity();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Bellnote"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.30"));
        // The launcher's name without ".desktop": Wayland compositors find the icon by it.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.Bellnote"));
        QVERIFY(QFile::exists(QStringLiteral(LAUNCHER_DIR "/") +
                              QGuiApplication::desktopFileName() + ".desktop"));
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(!QGuiApplication::windowIcon().isNull());
    }
};

int main(int argc, char** argv) {
    BellnoteApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
