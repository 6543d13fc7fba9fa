#include "store/ScheduleConversion.h"

#include "platform/BellnoteError.h"
#include "platform/FileAccess.h"
#include "platform/MessageBoxes.h"
#include "store/EntryLine.h"
#include "store/KeyRecovery.h"
#include "store/LineCodec.h"
#include "store/ScheduleEdit.h"
#include "store/ScheduleStore.h"

namespace {

const QByteArray CrLf("\r\n");

// Decodes and cuts as the program's readers do.
bool readsAsOwn(const QByteArray& stored, const QByteArray& key) {
    try {
        EntryLine::cut(LineCodec::decode(stored + '\r', key));
        return true;
    } catch (const BellnoteError&) {
        return false;
    }
}

} // namespace

QList<QByteArray> ScheduleConversion::storedLines(const QByteArray& text, QByteArray* tail) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype at; (at = text.indexOf(CrLf, start)) >= 0; start = at + 2)
        lines << text.mid(start, at - start);
    if (tail)
        *tail = text.mid(start);
    return lines;
}

ScheduleConversion::Analysis ScheduleConversion::analyse(const QByteArray& text,
                                                         const QByteArray& ownKey, bool quick) {
    Analysis analysis;
    QByteArray tail;
    const QList<QByteArray> lines = storedLines(text, &tail);
    if (lines.isEmpty())
        return analysis;
    const auto decodedWith = [&lines](const QByteArray& key) {
        QList<QByteArray> plain;
        plain.reserve(lines.size());
        for (const QByteArray& line : lines)
            plain << LineCodec::decode(line + '\r', key);
        return plain;
    };
    if (quick ? readsAsOwn(lines.first(), ownKey) : KeyRecovery::readsWith(lines, ownKey)) {
        analysis.reading = Reading::Own;
        if (!quick)
            analysis.plain = decodedWith(ownKey);
        return analysis;
    }
    const KeyRecovery::Result found = KeyRecovery::recover(lines);
    if (found.status == KeyRecovery::Status::NotFound) {
        analysis.reading = Reading::Unreadable;
        return analysis;
    }
    if (found.status == KeyRecovery::Status::Ambiguous) {
        analysis.reading = Reading::Ambiguous;
        return analysis;
    }
    analysis.key = found.key;
    analysis.plain = decodedWith(found.key);
    try {
        for (const QByteArray& plain : analysis.plain) {
            const QByteArray stored = LineCodec::encode(plain, ownKey);
            if (stored.contains(CrLf))
                throw BellnoteError::invalidArgument();
            analysis.converted += stored + CrLf;
        }
    } catch (const BellnoteError&) {
        analysis.reading = Reading::Unwritable;
        analysis.converted.clear();
        return analysis;
    }
    // The bytes after the last line end are no entry; they stay as they are.
    analysis.converted += tail;
    analysis.reading = Reading::Foreign;
    return analysis;
}

QString ScheduleConversion::questionText(qsizetype entries) {
    return tr("This schedule was written on another computer. Convert its %n entries for this "
              "computer?",
              nullptr, static_cast<int>(entries));
}

bool ScheduleConversion::offerAtStart(ScheduleStore& store, MessageBoxes& boxes,
                                      const QByteArray& ownKey) {
    const QString path = store.schedulePath();
    QByteArray text;
    try {
        const FileAccess::ExclusiveLock lock(ScheduleEdit::lockedFolder(store));
        if (!FileAccess::exists(path))
            return false;
        text = FileAccess::readAll(path);
    } catch (const BellnoteError&) {
        // The load that follows meets the same failure and reports it.
        return false;
    }
    const Analysis analysis = analyse(text, ownKey, true);
    if (analysis.reading != Reading::Foreign)
        return false;
    if (boxes.show(questionText(analysis.plain.size()), MsgIcon::Warning, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return false;
    const FileAccess::ExclusiveLock lock(ScheduleEdit::lockedFolder(store));
    // Another writer may have been at it while the question was open: only
    // the file that was asked about is converted.
    if (!FileAccess::exists(path) || FileAccess::readAll(path) != text)
        return false;
    FileAccess::replaceAtomically(path + oldFileSuffix(), text);
    FileAccess::replaceAtomically(path, analysis.converted);
    return true;
}
