#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Replaces a file's content as a whole: the bytes go to a temporary file
// beside it ("<name>.XXXXXX"), every write is checked, the data is synced, and
// only then is it renamed over the target. Until commit() succeeds the old
// file is untouched; a failure removes the temporary file and throws a
// BellnoteError with the platform's number (28 for a full disk).
//
// QSaveFile is not used: in Qt 6.4 its commit() returns true after a failed
// flush of a small buffered write and renames an empty file over the target.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    void commit();

private:
    struct Temporary; // the platform's open temporary file
    std::unique_ptr<Temporary> temporary_;
};
