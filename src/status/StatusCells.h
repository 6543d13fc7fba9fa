#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the status grid shows: its heading string and the cells of one entry.
namespace StatusCells {

// Split at "|" into the three column headings; each column is as wide as its
// heading, trailing blanks included.
QString headingString();
QStringList headings();

struct Row {
    QString serial;
    QString due;     // "dd mmm yyyy hh:nn:ss AM/PM"; the marker for a damaged line
    QString message; // the task text; the whole line, separators shown, for a damaged one
};

// What the time column shows for a line that is no entry.
QString damagedMarker();

Row of(qint32 index, const QByteArray& line);

} // namespace StatusCells
