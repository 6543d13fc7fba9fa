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
// The failures decode would have, without its result.
void check(QByteArrayView storedWithCr, const QByteArray& key);

} // namespace LineCodec
