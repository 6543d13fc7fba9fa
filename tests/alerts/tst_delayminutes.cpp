#include "alerts/DelayMinutes.h"

#include <QLocale>
#include <QTest>

class TestDelayMinutes : public QObject {
    Q_OBJECT
private slots:
    void keyFilter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("kept");
        QTest::newRow("0") << int('0') << true;
        QTest::newRow("9") << int('9') << true;
        QTest::newRow("backspace") << 8 << true;
        QTest::newRow("a") << int('a') << false;
        QTest::newRow("minus") << int('-') << false;
        QTest::newRow("point") << int('.') << false;
        QTest::newRow("space") << int(' ') << false;
        QTest::newRow("ctrl-v") << 22 << false;
        QTest::newRow("colon, just past 9") << int(':') << false;
        QTest::newRow("slash, just before 0") << int('/') << false;
    }
    void keyFilter() {
        QFETCH(int, key);
        QFETCH(bool, kept);
        qint16 code = static_cast<qint16>(key);
        DelayMinutes::filterKey(code);
        QCOMPARE(code, qint16(kept ? key : 0));
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("minutes"); // 0: nothing
        QTest::newRow("10") << "10" << qint64(10);
        QTest::newRow("blanks") << " 7 " << qint64(7);
        QTest::newRow("half to even down") << "2.5" << qint64(2);
        QTest::newRow("half to even up") << "3.5" << qint64(4);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("half rounds to zero") << "0.5" << qint64(0);
        QTest::newRow("letters") << "1a" << qint64(0);
        QTest::newRow("comma decimal") << "1,5" << qint64(0);
        QTest::newRow("group separator") << "1.000" << qint64(1);
        QTest::newRow("comma group") << "1,000" << qint64(1000);
        QTest::newRow("infinite") << "inf" << qint64(0);
        QTest::newRow("huge digits") << QString(400, '9') << qint64(0);
    }
    // The box reads the same whatever the user's language: this process runs
    // in a German session (main below), and the default locale changes too.
    void parse() {
        QFETCH(QString, text);
        QFETCH(qint64, minutes);
        QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
        for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::French, QLocale::France), QLocale::c()}) {
            QLocale::setDefault(locale);
            const std::optional<qint64> parsed = DelayMinutes::parse(text);
            QVERIFY2(parsed.value_or(0) == minutes, qPrintable(locale.name()));
        }
    }
};

int main(int argc, char** argv) {
    // Before Qt reads the session's locale.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    TestDelayMinutes test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_delayminutes.moc"
