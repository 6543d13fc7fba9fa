#include "store/LineCodec.h"

#include "platform/BellnoteError.h"

#include <algorithm>

namespace LineCodec {

namespace {

// Lines are worked in blocks of a fixed length, with no early exit, so the
// compiler runs a block as one vector operation even without -O3.
constexpr qsizetype Block = 16;

bool anyBelow(const unsigned char* from, const unsigned char* digits, qsizetype n) {
    unsigned char below = 0;
    qsizetype j = 0;
    for (; j + Block <= n; j += Block) {
        for (qsizetype i = 0; i < Block; ++i)
            below |= from[j + i] < digits[j + i];
    }
    if (j < n && n >= Block) {
        // The rest as the last whole block, overlapping the one before: a
        // byte looked at twice changes nothing, and most lines are longer.
        j = n - Block;
        for (qsizetype i = 0; i < Block; ++i)
            below |= from[j + i] < digits[j + i];
        j = n;
    }
    for (; j < n; ++j)
        below |= from[j] < digits[j];
    return below != 0;
}

// to = from - digits over n characters; true when one went below code 0.
// `to` never overlaps the others, which lets the blocks be vectors.
bool subtract(const unsigned char* __restrict from, const unsigned char* __restrict digits,
              unsigned char* __restrict to, qsizetype n) {
    unsigned char below = 0;
    qsizetype j = 0;
    for (; j + Block <= n; j += Block) {
        for (qsizetype i = 0; i < Block; ++i) {
            below |= from[j + i] < digits[j + i];
            to[j + i] = static_cast<unsigned char>(from[j + i] - digits[j + i]);
        }
    }
    if (j < n && n >= Block) {
        // As in anyBelow; an overlapped byte gets the same value again.
        j = n - Block;
        for (qsizetype i = 0; i < Block; ++i) {
            below |= from[j + i] < digits[j + i];
            to[j + i] = static_cast<unsigned char>(from[j + i] - digits[j + i]);
        }
        j = n;
    }
    for (; j < n; ++j) {
        below |= from[j] < digits[j];
        to[j] = static_cast<unsigned char>(from[j] - digits[j]);
    }
    return below != 0;
}

} // namespace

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

const unsigned char* KeyPattern::digitsFor(qsizetype n) {
    if (key_.isEmpty())
        throw BellnoteError::typeMismatch();
    if (digits_.size() < n) {
        const qsizetype from = digits_.size();
        digits_.resize(std::max(n, 2 * from));
        for (qsizetype j = from; j < digits_.size(); ++j)
            digits_[j] = static_cast<char>(key_[j % key_.size()] - '0');
    }
    return reinterpret_cast<const unsigned char*>(digits_.constData());
}

void KeyPattern::check(QByteArrayView storedWithCr) {
    const qsizetype n = storedWithCr.size() - 1;
    if (n <= 0)
        return;
    const unsigned char* const digits = digitsFor(n);
    if (anyBelow(reinterpret_cast<const unsigned char*>(storedWithCr.data()), digits, n))
        throw BellnoteError::invalidArgument();
}

void KeyPattern::decodeInto(QByteArrayView storedWithCr, QByteArray& out) {
    const qsizetype n = storedWithCr.size() - 1;
    if (n <= 0) {
        out.clear();
        return;
    }
    digitsFor(n); // a key without digits fails before `out` changes
    out.resize(n);
    decodeInto(storedWithCr, out.data());
}

qsizetype KeyPattern::decodeInto(QByteArrayView storedWithCr, char* out) {
    const qsizetype n = storedWithCr.size() - 1;
    if (n <= 0)
        return 0;
    const unsigned char* const digits = digitsFor(n);
    if (subtract(reinterpret_cast<const unsigned char*>(storedWithCr.data()), digits,
                 reinterpret_cast<unsigned char*>(out), n))
        throw BellnoteError::invalidArgument();
    return n;
}

} // namespace LineCodec
