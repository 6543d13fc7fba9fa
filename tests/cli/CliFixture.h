#pragma once

#include "cli/CommandRequest.h"
#include "cli/ScheduleCommands.h"
#include "store/EntryLine.h"
#include "store/LineCodec.h"
#include "store/ScheduleStore.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QList>

// A schedule in a temporary application folder under a key with every digit
// in use, and the commands on it. No box may ever be shown on this path.
struct CliFixture {
    static constexpr qint32 Serial = 1234567890; // the key "234567890"

    CliFixture()
        : serial(Serial), store(folder.path(), serial, boxes, end), commands(store, serial, clock) {
    }

    QByteArray key() const { return LineCodec::keyFor(Serial); }
    QByteArray file() const { return folder.read(QStringLiteral("Bellnote.rsf")); }
    bool hasFile() const { return folder.exists(QStringLiteral("Bellnote.rsf")); }
    // Writes plain lines as this machine stores them.
    void writeLines(const QList<QByteArray>& plain) const {
        QByteArray text;
        for (const QByteArray& line : plain)
            text += LineCodec::encode(line, key()) + "\r\n";
        folder.write(QStringLiteral("Bellnote.rsf"), text);
    }
    // The file's lines, decoded.
    QList<QByteArray> lines() const {
        QList<QByteArray> plain;
        const QByteArray text = file();
        qsizetype start = 0;
        for (qsizetype at; (at = text.indexOf("\r\n", start)) >= 0; start = at + 2)
            plain << LineCodec::decode(text.mid(start, at - start + 1), key());
        return plain;
    }
    CommandOutcome run(const CommandRequest& request) { return commands.run(request); }

    TempFolder folder;
    FixedSerial serial;
    FakeMessageBoxes boxes;
    FakeProgramEnd end;
    FakeClock clock;
    ScheduleStore store;
    ScheduleCommands commands;
};

inline QByteArray plainLine(const char* due, char recurrence, const QByteArray& text,
                            char kind = '0') {
    return QByteArray(due) + EntryLine::Soh + recurrence + EntryLine::Soh + text + EntryLine::Soh +
           kind;
}
