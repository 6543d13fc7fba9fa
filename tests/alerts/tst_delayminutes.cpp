#include "alerts/DelayMinutes.h"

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
        QTest::newRow("infinite") << "inf" << qint64(0);
        QTest::newRow("huge digits") << QString(400, '9') << qint64(0);
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(qint64, minutes);
        const std::optional<qint64> parsed = DelayMinutes::parse(text);
        QCOMPARE(parsed.value_or(0), minutes);
    }
};

QTEST_GUILESS_MAIN(TestDelayMinutes)
#include "tst_delayminutes.moc"
