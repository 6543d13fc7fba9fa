#pragma once

#include <QByteArray>
#include <QString>

// Byte-exact file access for the schedule file. Every failure is a
// BellnoteError carrying the platform's number and description.
namespace FileAccess {

bool exists(const QString& path);
qint64 size(const QString& path);
// Reads the whole file in one piece.
QByteArray readAll(const QString& path);
// Replaces the file's content through a temporary file and a rename, so a
// crash or a full disk leaves either the old or the new content.
void replaceAtomically(const QString& path, const QByteArray& content);
void remove(const QString& path);

} // namespace FileAccess
