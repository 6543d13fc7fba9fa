#include "platform/BellnoteError.h"
#include "platform/Conversions.h"

#include "support/Failures.h"
#include <QLocale>

#include <QTest>

#include <functional>

namespace {

// What is not a number for both readers.
void addNonNumbers() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString("");
    QTest::newRow("blanks only") << QString("   ");
    QTest::newRow("letters") << QString("abc");
    QTest::newRow("number then letters") << QString("10abc");
    QTest::newRow("exponent without digits") << QString("1e");
    QTest::newRow("hexadecimal") << QString("0x10");
    QTest::newRow("group separator") << QString("1,000");
    QTest::newRow("decimal comma") << QString("15,5");
    QTest::newRow("blank inside") << QString("1 0");
    QTest::newRow("two points") << QString("1.2.3");
    QTest::newRow("point only") << QString(".");
    QTest::newRow("sign only") << QString("-");
    QTest::newRow("two signs") << QString("--1");
    QTest::newRow("infinity") << QString("inf");
    QTest::newRow("not a number") << QString("nan");
    QTest::newRow("overflowing double") << QString("1e400");
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٠");
}

} // namespace

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    // The readers must not follow the user's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void toInt16_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole") << QString("10") << 10;
        QTest::newRow("zero") << QString("0") << 0;
        QTest::newRow("negative") << QString("-7") << -7;
        QTest::newRow("plus sign") << QString("+7") << 7;
        QTest::newRow("leading zeros") << QString("007") << 7;
        QTest::newRow("blanks around") << QString("  42  ") << 42;
        QTest::newRow("tab around") << QString("\t42\t") << 42;
        QTest::newRow("15.5 to even 16") << QString("15.5") << 16;
        QTest::newRow("14.5 to even 14") << QString("14.5") << 14;
        QTest::newRow("7.5 to even 8") << QString("7.5") << 8;
        QTest::newRow("0.5 to even 0") << QString("0.5") << 0;
        QTest::newRow("-2.5 to even -2") << QString("-2.5") << -2;
        QTest::newRow("-3.5 to even -4") << QString("-3.5") << -4;
        QTest::newRow("below half") << QString("14.49") << 14;
        QTest::newRow("above half") << QString("14.51") << 15;
        QTest::newRow("point without decimals") << QString("5.") << 5;
        QTest::newRow("decimals without whole part") << QString(".6") << 1;
        QTest::newRow("exponent") << QString("1e3") << 1000;
        QTest::newRow("negative exponent") << QString("25E-1") << 2;
        QTest::newRow("maximum") << QString("32767") << 32767;
        QTest::newRow("minimum") << QString("-32768") << -32768;
        QTest::newRow("just below maximum half") << QString("32767.4") << 32767;
        QTest::newRow("minimum half rounds to even -32768") << QString("-32768.5") << -32768;
    }
    void toInt16() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(int(Conversions::toInt16(text)), expected);
    }

    void toInt16OutOfRangeFails_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("40000") << QString("40000");
        QTest::newRow("32768") << QString("32768");
        QTest::newRow("32767.5 rounds to 32768") << QString("32767.5");
        QTest::newRow("-32769") << QString("-32769");
        QTest::newRow("-32768.51") << QString("-32768.51");
        QTest::newRow("huge exponent") << QString("1e300");
    }
    void toInt16OutOfRangeFails() {
        QFETCH(QString, text);
        QCOMPARE(failureNumber([&] { Conversions::toInt16(text); }), BellnoteError::TypeMismatch);
    }

    void toInt16NonNumberFails_data() { addNonNumbers(); }
    void toInt16NonNumberFails() {
        QFETCH(QString, text);
        QCOMPARE(failureNumber([&] { Conversions::toInt16(text); }), BellnoteError::TypeMismatch);
    }

    void equalsOne_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QString("1") << true;
        QTest::newRow("01") << QString("01") << true;
        QTest::newRow("blanks around") << QString(" 1 ") << true;
        QTest::newRow("1.0") << QString("1.0") << true;
        QTest::newRow("+1") << QString("+1") << true;
        QTest::newRow("exponent") << QString("0.1e1") << true;
        QTest::newRow("0") << QString("0") << false;
        QTest::newRow("2") << QString("2") << false;
        QTest::newRow("-1") << QString("-1") << false;
        QTest::newRow("rounds to 1 but is not 1") << QString("1.4") << false;
    }
    void equalsOne() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Conversions::equalsOne(text), expected);
    }

    void equalsOneNonNumberFails_data() { addNonNumbers(); }
    void equalsOneNonNumberFails() {
        QFETCH(QString, text);
        QCOMPARE(failureNumber([&] { Conversions::equalsOne(text); }), BellnoteError::TypeMismatch);
    }

    // The schedule's text in this system's code page. Under the Windows
    // tests the ANSI code page is 1252 (Wine in an English locale).
    void fileTextInTheSystemsCodePage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QString("Call the office") << QByteArray("Call the office");
#ifdef Q_OS_WIN
        QTest::newRow("a-umlaut") << QString::fromUtf8("Zahnarzt: Bär")
                                  << QByteArray("Zahnarzt: B\xe4r");
        QTest::newRow("euro sign") << QString::fromUtf8("50 €") << QByteArray("50 \x80");
#else
        QTest::newRow("a-umlaut") << QString::fromUtf8("Zahnarzt: Bär")
                                  << QByteArray("Zahnarzt: B\xc3\xa4r");
        QTest::newRow("euro sign") << QString::fromUtf8("50 €") << QByteArray("50 \xe2\x82\xac");
#endif
    }
    void fileTextInTheSystemsCodePage() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Conversions::toFileText(text), bytes);
        QCOMPARE(Conversions::fromFileText(bytes), text);
    }

#ifndef Q_OS_WIN
    void fileTextNotUtf8IsReadAsLatin1() {
        QCOMPARE(Conversions::fromFileText(QByteArray("B\xe4r")), QString::fromUtf8("Bär"));
    }
#endif
};

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
