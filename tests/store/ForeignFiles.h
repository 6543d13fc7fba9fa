#pragma once

#include "store/EntryLine.h"
#include "store/LineCodec.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

// Schedules as other machines wrote them: random entries in the program's
// own line layout, scrambled with a given key.
struct ForeignFiles {
    explicit ForeignFiles(quint32 seed) : random(seed) {}

    QByteArray entryLine() {
        const QDate date = QDate(2000, 1, 1).addDays(random.bounded(36524));
        const QTime time(random.bounded(24), random.bounded(60), random.bounded(60));
        QByteArray text;
        const int length = 1 + random.bounded(40);
        static const QByteArray alphabet =
            QByteArray("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789,.-/:!?") +
            QString::fromUtf8("äöüéß€☕").toUtf8();
        while (text.size() < length)
            text += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
        const QString due = QStringLiteral("%1/%2/%3 %4")
                                .arg(date.month())
                                .arg(date.day())
                                .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                                .arg(time.toString(QStringLiteral("HH:mm:ss")));
        return EntryLine::join(due.toLatin1(), static_cast<Recurrence>(random.bounded(6)), text,
                               random.bounded(2) ? TaskKind::Run : TaskKind::Message);
    }
    QList<QByteArray> entryLines(int count) {
        QList<QByteArray> lines;
        for (int i = 0; i < count; ++i)
            lines << entryLine();
        return lines;
    }
    static QList<QByteArray> scrambled(const QList<QByteArray>& plain, const QByteArray& key) {
        QList<QByteArray> stored;
        for (const QByteArray& line : plain)
            stored << LineCodec::encode(line, key);
        return stored;
    }
    static QByteArray file(const QList<QByteArray>& stored) {
        QByteArray text;
        for (const QByteArray& line : stored)
            text += line + "\r\n";
        return text;
    }

    QRandomGenerator random;
};
