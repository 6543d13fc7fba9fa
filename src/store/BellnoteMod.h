#pragma once

#include "store/DateTime.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class MachineSerial;
class MessageBoxes;
class ProgramEnd;

// The schedule store: the schedule file beside the executable, the schedule
// table rebuilt from it, and the next-due record.
class BellnoteMod : public QObject {
    Q_OBJECT
public:
    BellnoteMod(QString appFolder, MachineSerial& serial, MessageBoxes& boxes, ProgramEnd& end,
                QObject* parent = nullptr);

    QString schedulePath() const;
    // Every read-modify-write of the schedule holds an exclusive lock on this file.
    QString lockPath() const;
    // Clears temporary files that a killed write left beside the schedule.
    void removeStaleTemporaries();

    // The schedule table: index 0 is always empty; entries are 1..EntryCount-1.
    QList<QByteArray> EntryLines{QByteArray()};
    QList<QByteArray> EntrySpans{QByteArray()};
    qint32 EntryCount = 0; // entries + 1, or 0 when there is no file

    // The next-due record; an empty NextDueText means nothing is pending.
    DateTime NextDueTime;
    qint16 NextDueRecurrence = 0;
    QByteArray NextDueText;
    QByteArray NextDueTask;
    qint32 NextDueIndex = 0;

    void LoadSchedule();
    void AppendEntry(const QByteArray& line);
    // Cuts entry `index` of the last load out of the file. Returns false, and
    // changes nothing, when the file no longer holds that entry.
    bool RemoveEntry(qint32 index);
    // Throws what AppendEntry would throw for this line, touching nothing.
    void CheckEntry(const QByteArray& line);
    // RemoveEntry and AppendEntry in one atomic rewrite, so the entry is never
    // lost between the two. Returns false, and writes nothing, when the file
    // no longer holds entry `index`; otherwise shows "Bellnote updated".
    bool MoveEntry(qint32 index, const QByteArray& line);
    QByteArray EncodeLine(const QByteArray& line);
    QByteArray DecodeLine(const QByteArray& storedWithCr);
    void FindNextDue();

    static QString updatedText() { return QStringLiteral("Bellnote updated"); }
    static QString corruptText() {
        return QStringLiteral("Corrupt Installation, Uninstall Bellnote and Reinstall the same !");
    }

signals:
    // After every successful LoadSchedule.
    void scheduleLoaded();
    // After every FindNextDue that ran to its end or stopped at a failure.
    void nextDueScanned();

private:
    QByteArray key();
    QByteArray storedForm(const QByteArray& line);
    // Cuts entry `index` out of the file text; false when the text lacks it.
    bool cutEntry(QByteArray& text, qint32 index) const;
    // The file's text without entry `index`; false when there is no file or no such entry.
    bool readWithout(qint32 index, QByteArray& text);
    static void appendStored(QByteArray& text, const QByteArray& stored);
    void writeSchedule(const QByteArray& text);

    QString appFolder_;
    MachineSerial& serial_;
    MessageBoxes& boxes_;
    ProgramEnd& end_;
    QList<QByteArray> storedLines_{QByteArray()}; // as in the file, with CR LF
};
