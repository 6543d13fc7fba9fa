#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

class MessageBoxes;
class ScheduleStore;

// A schedule written under another machine's key (a reinstall gives the
// machine a new id; a copied home folder moves it to new hardware): its key
// found from the file itself (KeyRecovery), its lines re-encoded with this
// machine's key.
class ScheduleConversion {
    Q_DECLARE_TR_FUNCTIONS(ScheduleConversion)
public:
    enum class Reading {
        Empty,      // no file, or no line in it
        Own,        // written with this machine's key
        Foreign,    // written with another key, which was found
        Unreadable, // no key reads every line (damaged lines, or no schedule)
        Ambiguous,  // too few lines to tell the key
        Unwritable, // found, but a line cannot be stored with this machine's key
    };

    struct Analysis {
        Reading reading = Reading::Empty;
        QByteArray key;          // the key it was written with, when found
        QList<QByteArray> plain; // its plain lines, when found (or own)
        QByteArray converted;    // Foreign: the file as this machine writes it
    };

    // Splits a schedule file's text into its stored lines, without CR LF;
    // bytes after the last CR LF go to `tail`.
    static QList<QByteArray> storedLines(const QByteArray& text, QByteArray* tail = nullptr);

    // `quick`: the file counts as this machine's as soon as its first line
    // reads with this machine's key, as at every start-up; otherwise every
    // line must.
    static Analysis analyse(const QByteArray& text, const QByteArray& ownKey, bool quick);

    // At start-up, before the load: a schedule written under another key
    // is offered for conversion, once; Yes keeps the old file as
    // "Bellnote.rsf.old" and rewrites the schedule atomically; No leaves
    // everything as it is. True when it converted. Failures pass on.
    static bool offerAtStart(ScheduleStore& store, MessageBoxes& boxes, const QByteArray& ownKey);

    static QString questionText(qsizetype entries);
    static QString oldFileSuffix() { return QStringLiteral(".old"); }
};
