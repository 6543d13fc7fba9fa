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
    const qsizetype n = storedWithCr.size() - 1;
    if (n <= 0)
        return {};
    QByteArray out(n, Qt::Uninitialized);
    const qsizetype keyLength = key.size();
    for (qsizetype j = 0; j < n; ++j) {
        if (keyLength == 0)
            throw BellnoteError::typeMismatch();
        const int code = static_cast<unsigned char>(storedWithCr[j]) - (key[j % keyLength] - '0');
        if (code < 0)
            throw BellnoteError::invalidArgument();
        out[j] = static_cast<char>(code);
    }
    return out;
}

} // namespace LineCodec
