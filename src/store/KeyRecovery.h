#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Finds the key that a schedule's lines were written with, from the lines
// alone. Every line the program writes starts with "m/d/yy hh:nn:ss", SOH,
// a recurrence digit, SOH, and ends with SOH and a kind digit; a stored
// character is the plain one plus a key digit, so each known or digit-only
// position bounds the key digit that scrambled it. The key is taken only
// when every line then decodes to an entry as the program writes it, and
// when no other key gives another reading of the file.
namespace KeyRecovery {

// A schedule key has 1 to 10 digits: the decimal serial of 32 bits less
// its first character.
constexpr int LongestKey = 10;

enum class Status {
    Found,     // one reading; key holds the shortest key that gives it
    NotFound,  // no key makes every line an entry (a damaged line, not a schedule)
    Ambiguous, // the lines allow more than one reading: too few to tell
};

struct Result {
    Status status = Status::NotFound;
    QByteArray key;
};

// `lines` are the stored lines without their CR LF.
Result recover(const QList<QByteArray>& lines);

// Whether every line decodes with `key` to an entry as the program writes it.
bool readsWith(const QList<QByteArray>& lines, const QByteArray& key);

} // namespace KeyRecovery
