#include "platform/Conversions.h"

#include "platform/BellnoteError.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace Conversions {

namespace {

// A decimal number with "." as the decimal point and an optional exponent;
// no group separators, no hexadecimal, no "inf" or "nan".
double toNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        throw BellnoteError::typeMismatch();
    bool ok = false;
    const double value = trimmed.toDouble(&ok); // always the C locale
    if (!ok || !std::isfinite(value))
        throw BellnoteError::typeMismatch();
    return value;
}

} // namespace

QByteArray toFileText(const QString& text) {
#ifdef Q_OS_WIN
    return text.toLocal8Bit();
#else
    return text.toUtf8();
#endif
}

bool fitsFileText(const QString& text) {
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(text.toLocal8Bit()) == text;
#else
    Q_UNUSED(text);
    return true;
#endif
}

QString fromFileText(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    // Every byte is a character of the ANSI code page.
    return QString::fromLocal8Bit(bytes);
#else
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
#endif
}

qint16 toInt16(const QString& text) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(toNumber(text));
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        throw BellnoteError::typeMismatch();
    return static_cast<qint16>(rounded);
}

bool equalsOne(const QString& text) {
    return toNumber(text) == 1.0;
}

} // namespace Conversions
