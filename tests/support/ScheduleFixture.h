#pragma once

#include "store/ScheduleStore.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QList>

// Plain schedule lines for fixtures: due time, recurrence code, text and
// kind code between separators of code 1, byte for byte.
namespace ScheduleLines {

inline const QByteArray Soh("\x01");

// Any bytes in the code fields, so damaged lines can be written too.
inline QByteArray entry(const QByteArray& due, const QByteArray& text, const QByteArray& rec = "0",
                        const QByteArray& kind = "0") {
    return due + Soh + rec + Soh + text + Soh + kind;
}
inline QByteArray entry(const QByteArray& due, const QByteArray& text, char rec, char kind = '0') {
    return entry(due, text, QByteArray(1, rec), QByteArray(1, kind));
}
// The file's text: every line with its CR LF.
inline QByteArray fileOf(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace ScheduleLines

// A schedule store over a temporary application folder, with fakes for what
// it shows and how it ends the program.
struct ScheduleFixture {
    // Serial 10 gives the key "0": stored lines equal plain lines, so
    // fixtures stay readable.
    static constexpr qint32 IdentitySerial = 10;

    explicit ScheduleFixture(qint32 serialValue = IdentitySerial)
        : serial(serialValue), mod(folder.path(), serial, boxes, end) {}

    QByteArray file() const { return folder.read("Bellnote.rsf"); }
    bool hasFile() const { return folder.exists("Bellnote.rsf"); }
    // Writes these plain lines as the file and loads it.
    void load(const QList<QByteArray>& lines) {
        folder.write("Bellnote.rsf", ScheduleLines::fileOf(lines));
        mod.LoadSchedule();
    }

    TempFolder folder;
    FixedSerial serial;
    FakeMessageBoxes boxes;
    FakeProgramEnd end;
    ScheduleStore mod;
};
