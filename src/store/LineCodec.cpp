#include "store/LineCodec.h"

#include "platform/BellnoteError.h"

namespace LineCodec {

QByteArray keyFor(qint32 serial) {
    return QByteArray::number(serial).mid(1);
}

QByteArray encode(const QByteArray& plain, const QByteArray& key) {
    QByteArray out(plain.size(), Qt::Uninitialized);
    const qsizetype keyLength = key.size();
    for (qsizetype j = 0; j < plain.size(); ++j) {
        if (keyLength == 0)
            throw BellnoteError::typeMismatch();
        const int code = static_cast<unsigned char>(plain[j]) + (key[j % keyLength] - '0');
        if (code > 255)
            throw BellnoteError::invalidArgument();
        out[j] = static_cast<char>(code);
    }
    return out;
}

QByteArray decode(const QByteArray& storedWithCr, const QByteArray& key) {
    QByteArray out;
    decodeInto(storedWithCr, key, out);
    return out;
}

void decodeInto(QByteArrayView storedWithCr, const QByteArray& key, QByteArray& out) {
    const qsizetype n = storedWithCr.size() - 1;
    if (n <= 0) {
        out.clear();
        return;
    }
    const qsizetype keyLength = key.size();
    if (keyLength == 0)
        throw BellnoteError::typeMismatch();
    out.resize(n);
    char* const to = out.data();
    const char* const from = storedWithCr.data();
    const char* const digits = key.constData();
    for (qsizetype j = 0, k = 0; j < n; ++j) {
        const int code = static_cast<unsigned char>(from[j]) - (digits[k] - '0');
        if (code < 0)
            throw BellnoteError::invalidArgument();
        to[j] = static_cast<char>(code);
        if (++k == keyLength)
            k = 0;
    }
}

void check(QByteArrayView storedWithCr, const QByteArray& key) {
    const qsizetype n = storedWithCr.size() - 1;
    if (n <= 0)
        return;
    const qsizetype keyLength = key.size();
    if (keyLength == 0)
        throw BellnoteError::typeMismatch();
    const auto* const from = reinterpret_cast<const unsigned char*>(storedWithCr.data());
    // Only a byte below 9 can fall under its key digit; those are rare (the
    // stored separators), so the digit is looked up for them alone.
    for (qsizetype j = 0; j < n; ++j) {
        if (from[j] < 9 && from[j] < key[j % keyLength] - '0')
            throw BellnoteError::invalidArgument();
    }
}

} // namespace LineCodec
