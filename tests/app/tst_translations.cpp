#include "ShellFixture.h"

#include "about/AboutBox.h"
#include "alerts/AlertEngine.h"
#include "app/NoTrayNotice.h"
#include "app/Translations.h"
#include "platform/BellnoteError.h"
#include "status/StatusCells.h"
#include "store/DateTime.h"
#include "store/Recurrence.h"
#include "support/Controls.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

// Takes the catalogues and the default locale away again after each case.
struct Session {
    QLocale shown;
    explicit Session(const char* user)
        : shown(Translations::install(*QCoreApplication::instance(),
                                      QLocale(QString::fromLatin1(user)))) {}
    ~Session() {
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
        QLocale::setDefault(QLocale::c());
    }
};

QStringList menuCaptions(TrayMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.RTMenu()->actions())
        out << action->text();
    return out;
}

const QByteArray Due = "12/24/26 07:11:28\x01"
                       "1\x01"
                       "x\x01"
                       "0\r\n";

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void languageShown_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("qtCancel");
        QTest::addColumn<QString>("alertDate");
        QTest::addColumn<QString>("clock");
        const QStringList english{"A&bout Bellnote", "&Add New Bellnote", "&Display Status",
                                  "&Settings", "&Close Bellnote"};
        QTest::newRow("German") << "de_DE" << int(QLocale::German)
                                << QStringList{"Ü&ber Bellnote", "&Neue Erinnerung",
                                               "&Übersicht anzeigen", "&Einstellungen",
                                               "Bellnote &beenden"}
                                << "&OK"
                                << "Abbrechen"
                                << "24 Dez. 2026 07:11:28 AM"
                                << "24-Dez.-26 19:05:00";
        QTest::newRow("French") << "fr_FR" << int(QLocale::French)
                                << QStringList{"À &propos de Bellnote", "&Nouvelle alerte",
                                               "&Afficher l’état", "Para&mètres",
                                               "&Fermer Bellnote"}
                                << "&OK"
                                << "Annuler"
                                << "24 déc. 2026 07:11:28 AM"
                                << "24-déc.-26 19:05:00";
        // No catalogue for the language: all English, English month names too.
        QTest::newRow("Spanish") << "es_ES" << int(QLocale::English) << english << "&Ok"
                                 << "Cancel"
                                 << "24 Dec 2026 07:11:28 AM"
                                 << "24-Dec-26 19:05:00";
        QTest::newRow("C") << "C" << int(QLocale::English) << english << "&Ok"
                           << "Cancel"
                           << "24 Dec 2026 07:11:28 AM"
                           << "24-Dec-26 19:05:00";
    }
    void languageShown() {
        QFETCH(QString, user);
        Session session(user.toLatin1().constData());
        QTEST(int(session.shown.language()), "language");
        QCOMPARE(int(QLocale().language()), int(session.shown.language()));
        ShellFixture f;
        QTEST(menuCaptions(f.menu), "menu");
        QTEST(child<QPushButton>(&f.window, "OkCmd")->text(), "ok");
        QTEST(QCoreApplication::translate("QPlatformTheme", "Cancel"), "qtCancel");
        QTEST(DateTime(QDate(2026, 12, 24), QTime(7, 11, 28)).toAlertText(), "alertDate");
        QTEST(DateTime(QDate(2026, 12, 24), QTime(19, 5, 0)).toEditorClock(), "clock");
    }

    // Texts kept outside the windows' classes: the list's headings, the
    // editor's list items, the about box's line.
    void textsOutsideTheWindows() {
        Session session("de_DE");
        QCOMPARE(StatusCells::headings().value(0), QStringLiteral("Nr."));
        QCOMPARE(StatusCells::headings().value(1).trimmed(), QStringLiteral("Datum/Uhrzeit"));
        QCOMPARE(StatusCells::headings().size(), 3);
        QCOMPARE(QCoreApplication::translate("EntryForm", RecurrenceRows[1].caption.data()),
                 QStringLiteral("Jeden Tag"));
        QCOMPARE(AboutBox().accessibleDescription().split('\n').value(1),
                 QStringLiteral("Kontakt"));
    }

    // The boxes' and the tray's texts, and the failures they report.
    void messagesAndFailures_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("batteryLow");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("noTrayStart"); // the no-notification-area notice
        QTest::newRow("German") << "de_DE"
                                << "Akku schwach"
                                << "Fehler 53: Datei nicht gefunden"
                                << "Bellnote ist aktiv"
                                << "Es wurde kein Infobereich gefunden.";
        QTest::newRow("French") << "fr_FR"
                                << "Batterie faible"
                                << "Erreur 53 : Fichier introuvable"
                                << "Bellnote est actif"
                                << "Aucune zone de notification n'a été trouvée.";
        QTest::newRow("no catalogue") << "es_ES"
                                      << "Battery Low"
                                      << "Error 53: File not found"
                                      << "Bellnote is ON"
                                      << "No notification area was found.";
    }

    void messagesAndFailures() {
        QFETCH(QString, locale);
        Session session(locale.toLatin1().constData());
        QTEST(AlertEngine::batteryLowText(), "batteryLow");
        QTEST(BellnoteError::fileNotFound().numberedText(), "failure");
        QTEST(TrayMenu::tipText(), "tip");
        QFETCH(QString, noTrayStart);
        QVERIFY2(NoTrayNotice::text().startsWith(noTrayStart), qPrintable(NoTrayNotice::text()));
        QVERIFY(NoTrayNotice::text().endsWith(QStringLiteral("Bellnote --quit")));
    }

    // The afternoon's name follows the language too.
    void afternoon() {
        Session session("de_DE");
        QCOMPARE(DateTime(QDate(2026, 12, 24), QTime(13, 0, 0)).toAlertText(),
                 QStringLiteral("24 Dez. 2026 01:00:00 ") + QLocale().pmText());
    }

    // The schedule file's bytes never depend on the language shown: Ok and
    // Delay by write the same file under every locale.
    void scheduleFileIsTheSameInEveryLanguage_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("file");
        const QByteArray afterOk = "12/25/26 07:11:28\x01"
                                   "1\x01"
                                   "x\x01"
                                   "0\r\n";
        const QByteArray afterDelay = "12/24/26 07:21:28\x01"
                                      "1\x01"
                                      "x\x01"
                                      "0\r\n";
        for (const char* user : {"C", "de_DE", "fr_FR"}) {
            QTest::addRow("%s Ok", user) << user << "OkCmd" << afterOk;
            QTest::addRow("%s Delay", user) << user << "delaycmd" << afterDelay;
        }
    }
    void scheduleFileIsTheSameInEveryLanguage() {
        QFETCH(QString, user);
        QFETCH(QString, button);
        Session session(user.toLatin1().constData());
        ShellFixture f;
        f.configured();
        f.folder.write("Bellnote.rsf", Due);
        f.start();
        f.clock.current = QDateTime(QDate(2026, 12, 24), QTime(7, 11, 30));
        f.form.alerts().BellnoteTimer_Timer();
        QVERIFY(f.window.isVisible());
        child<QPushButton>(&f.window, button)->click();
        QTEST(f.folder.read("Bellnote.rsf"), "file");
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
