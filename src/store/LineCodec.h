#pragma once

#include <QByteArray>
#include <QByteArrayView>

class MachineSerial;

// The scrambling of schedule lines with the machine's key: the decimal text
// of the machine serial without its first character.
namespace LineCodec {

QByteArray keyFor(qint32 serial);
// Adds the key digits; failure 5 past code 255, failure 13 for a key without digits.
QByteArray encode(const QByteArray& plain, const QByteArray& key);
// Subtracts the key digits from all but the last character (the stored CR),
// which is dropped; failure 5 below code 0, failure 13 for a key without digits.
QByteArray decode(const QByteArray& storedWithCr, const QByteArray& key);
// decode into `out`, reusing its buffer; the same failures.
void decodeInto(QByteArrayView storedWithCr, const QByteArray& key, QByteArray& out);

// The key's digit values laid end to end over a line's length, so that a
// whole table is checked and decoded without a modulo per character.
class KeyPattern {
public:
    explicit KeyPattern(QByteArray key = {}) : key_(std::move(key)) {}
    const QByteArray& key() const { return key_; }
    // The same failures as check and decodeInto.
    void check(QByteArrayView storedWithCr);
    void decodeInto(QByteArrayView storedWithCr, QByteArray& out);
    // The same into a buffer of storedWithCr.size() - 1 characters; returns
    // how many it wrote.
    qsizetype decodeInto(QByteArrayView storedWithCr, char* out);

private:
    const unsigned char* digitsFor(qsizetype n);

    QByteArray key_;
    QByteArray digits_;
};

} // namespace LineCodec
