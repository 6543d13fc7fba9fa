#include "ForeignFiles.h"

#include "store/KeyRecovery.h"

#include <QTest>

namespace {

// The same reading of every position up to `length`.
bool sameKey(const QByteArray& a, const QByteArray& b, qsizetype length = 200) {
    for (qsizetype p = 0; p < length; ++p) {
        if (a[p % a.size()] != b[p % b.size()])
            return false;
    }
    return true;
}

const QList<QByteArray> Keys{
    "7",          "0",         "05",       "909",        "0000",      "12345",
    "000001",     "9999999",   "10203040", "147483647",  "234567890", "2147483648",
    "1000000009", "908070605", "99990000", "0123456789",
};

} // namespace

class TestKeyRecovery : public QObject {
    Q_OBJECT
private slots:
    void keys_data() {
        QTest::addColumn<QByteArray>("key");
        for (const QByteArray& key : Keys)
            QTest::newRow(key.constData()) << key;
    }

    // A thousand lines tell every key.
    void aThousandLinesTellTheKey_data() { keys_data(); }
    void aThousandLinesTellTheKey() {
        QFETCH(QByteArray, key);
        ForeignFiles files(qHash(key));
        const QList<QByteArray> stored = ForeignFiles::scrambled(files.entryLines(1000), key);
        const KeyRecovery::Result result = KeyRecovery::recover(stored);
        QCOMPARE(result.status, KeyRecovery::Status::Found);
        QVERIFY2(sameKey(result.key, key), result.key.constData());
        QVERIFY(result.key.size() <= key.size());
        QVERIFY(KeyRecovery::readsWith(stored, result.key));
    }

    // Few lines may leave the key open; then it is refused, never guessed wrong.
    void fewLinesTellTheKeyOrAreRefused_data() { keys_data(); }
    void fewLinesTellTheKeyOrAreRefused() {
        QFETCH(QByteArray, key);
        for (const int count : {1, 2, 3, 5, 10}) {
            ForeignFiles files(qHash(key) + count);
            for (int round = 0; round < 20; ++round) {
                const QList<QByteArray> stored =
                    ForeignFiles::scrambled(files.entryLines(count), key);
                const KeyRecovery::Result result = KeyRecovery::recover(stored);
                QVERIFY(result.status != KeyRecovery::Status::NotFound);
                if (result.status == KeyRecovery::Status::Found)
                    QVERIFY2(sameKey(result.key, key), result.key.constData());
            }
        }
    }

    // One line that no key reads makes the whole file unreadable.
    void damagedLinesAreRefused_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<int>("at");
        const QByteArray otherKey = "3141592653";
        QTest::newRow("random bytes first")
            << QByteArray("909") << QByteArray("\x07\xff garbage") << 0;
        QTest::newRow("empty line in the middle") << QByteArray("12345") << QByteArray() << 500;
        QTest::newRow("cut-off line last")
            << QByteArray("2147483648") << LineCodec::encode("3/7/26 09:05", "2147483648") << 999;
        QTest::newRow("plain line") << QByteArray("000001")
                                    << QByteArray("3/7/26 09:05:00\x01"
                                                  "0\x01Tea\x01"
                                                  "0")
                                    << 10;
        QTest::newRow("another key's line") << QByteArray("234567890")
                                            << LineCodec::encode("3/7/26 09:05:00\x01"
                                                                 "0\x01Tea\x01"
                                                                 "0",
                                                                 otherKey)
                                            << 400;
        QTest::newRow("recurrence 7") << QByteArray("0")
                                      << QByteArray("3/7/26 09:05:00\x01"
                                                    "7\x01Tea\x01"
                                                    "0")
                                      << 3;
    }
    void damagedLinesAreRefused() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, damage);
        QFETCH(int, at);
        ForeignFiles files(qHash(key) ^ qHash(damage));
        QList<QByteArray> stored = ForeignFiles::scrambled(files.entryLines(1000), key);
        stored.insert(at, damage);
        const KeyRecovery::Result result = KeyRecovery::recover(stored);
        QCOMPARE(result.status, KeyRecovery::Status::NotFound);
        QVERIFY(!KeyRecovery::readsWith(stored, key));
    }

    void noLinesNoKey() {
        QCOMPARE(KeyRecovery::recover({}).status, KeyRecovery::Status::NotFound);
    }

    // The lines of a schedule are the program's: a text the program would
    // refuse (a control character) or a date that is no date does not read.
    void readsWithChecksTheWrittenForm_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<bool>("reads");
        QTest::newRow("entry") << QByteArray("3/7/26 09:05:00\x01"
                                             "0\x01Tea\x01"
                                             "0")
                               << true;
        QTest::newRow("two-digit month and day") << QByteArray("12/31/99 23:59:59\x01"
                                                               "5\x01/usr/bin/x\x01"
                                                               "1")
                                                 << true;
        QTest::newRow("SOH in the text") << QByteArray("3/7/26 09:05:00\x01"
                                                       "0\x01T\x01a\x01"
                                                       "0")
                                         << false;
        QTest::newRow("no text") << QByteArray("3/7/26 09:05:00\x01"
                                               "0\x01\x01"
                                               "0")
                                 << false;
        QTest::newRow("30 February") << QByteArray("2/30/26 09:05:00\x01"
                                                   "0\x01Tea\x01"
                                                   "0")
                                     << false;
        QTest::newRow("leading zero month") << QByteArray("03/7/26 09:05:00\x01"
                                                          "0\x01Tea\x01"
                                                          "0")
                                            << false;
        QTest::newRow("hour 24") << QByteArray("3/7/26 24:05:00\x01"
                                               "0\x01Tea\x01"
                                               "0")
                                 << false;
        QTest::newRow("kind 2") << QByteArray("3/7/26 09:05:00\x01"
                                              "0\x01Tea\x01"
                                              "2")
                                << false;
        QTest::newRow("four-digit year") << QByteArray("3/7/2026 09:05:00\x01"
                                                       "0\x01Tea\x01"
                                                       "0")
                                         << false;
    }
    void readsWithChecksTheWrittenForm() {
        QFETCH(QByteArray, plain);
        QTEST(KeyRecovery::readsWith({LineCodec::encode(plain, "5301")}, "5301"), "reads");
    }
};

QTEST_GUILESS_MAIN(TestKeyRecovery)
#include "tst_keyrecovery.moc"
