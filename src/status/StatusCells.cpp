#include "status/StatusCells.h"

#include "platform/BellnoteError.h"
#include "store/EntryLine.h"

#include <QCoreApplication>

namespace StatusCells {

QString headingString() {
    return QCoreApplication::translate(
        "StatusCells", "Sr.No.|Date/Time                             |Message       "
                       "                                                            "
                       "           ");
}

QStringList headings() {
    return headingString().split(QLatin1Char('|'));
}

Row of(qint32 index, const QByteArray& line) {
    Row row;
    row.serial = QString::number(index);
    try {
        const Entry entry = EntryLine::cut(line);
        row.due = entry.due.toAlertText();
        row.message = EntryLine::toDisplay(entry.text);
    } catch (const BellnoteError&) {
        // Listed as it stands, so that the user can still delete it.
        row.due.clear();
        row.message = EntryLine::toDisplay(line);
    }
    return row;
}

} // namespace StatusCells
