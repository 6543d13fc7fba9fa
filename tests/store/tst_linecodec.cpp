#include "platform/BellnoteError.h"
#include "store/LineCodec.h"

#include "support/Failures.h"

#include <QTest>

class TestLineCodec : public QObject {
    Q_OBJECT
private slots:
    void key_data() {
        QTest::addColumn<qint32>("serial");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("positive drops first digit") << 1234567890 << QByteArray("234567890");
        QTest::newRow("negative drops only the sign") << -1234 << QByteArray("1234");
        QTest::newRow("single digit gives no key") << 7 << QByteArray("");
        QTest::newRow("zero gives no key") << 0 << QByteArray("");
        QTest::newRow("minimum") << std::numeric_limits<qint32>::min() << QByteArray("2147483648");
    }
    void key() {
        QFETCH(qint32, serial);
        QTEST(LineCodec::keyFor(serial), "key");
    }

    void encodesDigitByDigitAndCycles() {
        // key "203": +2 +0 +3 +2 +0 ...
        const QByteArray plain("AAAAA");
        QCOMPARE(LineCodec::encode(plain, "203"), QByteArray("CADCA"));
    }

    void decodeDropsLastCharacterAndInverts() {
        const QByteArray plain = QByteArray("3/7/26 09:05:00\x01"
                                            "0\x01"
                                            "Call, the office\x01"
                                            "0");
        const QByteArray key = LineCodec::keyFor(-987654321);
        const QByteArray stored = LineCodec::encode(plain, key);
        QCOMPARE(stored.size(), plain.size());
        QCOMPARE(LineCodec::decode(stored + '\r', key), plain);
    }

    void utf8TextRoundTrips() {
        const QByteArray plain = QStringLiteral("Zahnarzt – Müller ☎").toUtf8();
        const QByteArray key("987654321");
        QCOMPARE(LineCodec::decode(LineCodec::encode(plain, key) + '\r', key), plain);
    }

    void shortArguments() {
        QCOMPARE(LineCodec::decode("\r", "123"), QByteArray());
        QCOMPARE(LineCodec::encode("", "123"), QByteArray());
        // Nothing is processed, so even a key without digits does not fail.
        QCOMPARE(LineCodec::decode("\r", ""), QByteArray());
    }

    void failures_data() {
        QTest::addColumn<bool>("encode");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("number");
        QTest::newRow("code 255 plus digit") << true << QByteArray("\xff") << QByteArray("1") << 5;
        QTest::newRow("code 247 plus 9") << true << QByteArray("\xf7") << QByteArray("9") << 5;
        QTest::newRow("below zero") << false << QByteArray("\x02\r") << QByteArray("3") << 5;
        QTest::newRow("encode without key") << true << QByteArray("x") << QByteArray("") << 13;
        QTest::newRow("decode without key") << false << QByteArray("x\r") << QByteArray("") << 13;
    }
    void failures() {
        QFETCH(bool, encode);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(int, number);
        QCOMPARE(failureNumber([&] {
                     if (encode)
                         LineCodec::encode(text, key);
                     else
                         LineCodec::decode(text, key);
                 }),
                 number);
    }

    void edgeCodesThatFit() {
        QCOMPARE(LineCodec::encode("\xf6", "9"), QByteArray("\xff"));
        QCOMPARE(LineCodec::decode(QByteArray("\x03\r"), "3"), QByteArray(1, '\0'));
    }

    // The pattern works lines in blocks with a last block that may overlap
    // the one before: every length around the block sizes, with the one code
    // that goes below 0 at each place or nowhere, must agree with decode.
    void patternAgreesWithDecodeAtEveryLengthAndPlace() {
        const QByteArray key("7304");
        LineCodec::KeyPattern pattern(key);
        for (qsizetype n = 1; n <= 70; ++n) {
            for (qsizetype bad = -1; bad < n; ++bad) {
                QByteArray stored(n, '\0');
                for (qsizetype j = 0; j < n; ++j)
                    stored[j] = static_cast<char>('a' + (j * 7) % 26);
                if (bad >= 0 && key[bad % key.size()] == '0')
                    continue; // nothing goes below a digit 0
                if (bad >= 0)
                    stored[bad] = 0; // below the digit there
                stored += '\r';
                const int expected = failureNumber([&] { LineCodec::decode(stored, key); });
                QCOMPARE(failureNumber([&] { pattern.check(stored); }), expected);
                QByteArray out;
                QCOMPARE(failureNumber([&] { pattern.decodeInto(stored, out); }), expected);
                if (expected == 0)
                    QCOMPARE(out, LineCodec::decode(stored, key));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLineCodec)
#include "tst_linecodec.moc"
