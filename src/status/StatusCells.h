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
    QString due;     // "dd mmm yyyy hh:nn:ss AM/PM"; empty for a line without the layout
    QString message; // the task text; the whole line for a line without the layout
};

Row of(qint32 index, const QByteArray& line);

} // namespace StatusCells
