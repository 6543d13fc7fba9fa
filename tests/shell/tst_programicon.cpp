#include "shell/BellIcon.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

// The program's icon is the painted bell, whatever the icon theme holds: the
// desktop finds the theme's copy through the launcher, and a lookup here
// would cost every start.
class TestProgramIcon : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QIcon::setThemeName(QStringLiteral("hicolor"));
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    }

    void paintedBellAtTheTraySizes() {
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 22, 24, 32, 48})
            QCOMPARE(icon.pixmap(size).toImage(), bellIcon().pixmap(size).toImage());
    }

    void themeIconIsNotLookedUp() {
        // A hicolor theme holding the 32 px icon the build makes.
        TempFolder icons;
        QVERIFY(QDir(icons.path()).mkpath(QStringLiteral("hicolor/32x32/apps")));
        icons.write(QStringLiteral("hicolor/index.theme"),
                    "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                    "[32x32/apps]\nSize=32\nContext=Applications\nType=Fixed\n");
        QVERIFY(
            QFile::copy(QStringLiteral(THEME_PNG_32),
                        icons.file(QStringLiteral("hicolor/32x32/apps/org.example.Bellnote.png"))));
        QIcon::setThemeSearchPaths({icons.path()});
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("org.example.Bellnote")));

        const QIcon icon = programIcon();
        QVERIFY2(icon.name().isEmpty(), qPrintable(icon.name()));
        QCOMPARE(icon.pixmap(32).toImage(), bellIcon().pixmap(32).toImage());
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
