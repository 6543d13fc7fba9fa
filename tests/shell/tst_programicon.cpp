#include "shell/BellIcon.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

// The program's icon comes from the icon theme by the program's desktop
// name; without it, the painted bell stands in.
class TestProgramIcon : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QIcon::setThemeName(QStringLiteral("hicolor"));
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    }

    void paintedBellWithoutThemeIcon() {
        TempFolder empty;
        QIcon::setThemeSearchPaths({empty.path()});
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        QVERIFY2(icon.name().isEmpty(), qPrintable(icon.name()));
        QCOMPARE(icon.pixmap(32).toImage(), bellIcon().pixmap(32).toImage());
    }

    void themeIconWhenInstalled() {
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

        const QIcon icon = programIcon();
        QCOMPARE(icon.name(), QStringLiteral("org.example.Bellnote"));
        const QImage expected = QImage(QStringLiteral(THEME_PNG_32))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected);
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
