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

QString damagedMarker() {
    return QCoreApplication::translate("StatusCells", "Damaged line");
}

Row of(qint32 index, const QByteArray& line) {
    Row row;
    row.serial = QString::number(index);
    try {
        const Entry entry = EntryLine::cut(line);
        row.due = entry.due.toAlertText();
        row.message = EntryLine::toDisplay(entry.text);
    } catch (const BellnoteError&) {
        // Listed as it stands, marked, so that the user can find and delete it.
        row.due = damagedMarker();
        row.message = EntryLine::toDisplayRaw(line);
    }
    return row;
}

} // namespace StatusCells
