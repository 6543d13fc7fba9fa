#include "cli/IsoTime.h"

#include <QRegularExpression>

namespace IsoTime {

QString format(const DateTime& due) {
    const QDate d = due.date();
    return QStringLiteral("%1-%2-%3T%4")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(due.time().toString(QStringLiteral("HH:mm:ss")));
}

std::optional<DateTime> parse(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return DateTime(date, time);
}

} // namespace IsoTime
