#pragma once

#include <QString>
#include <stdexcept>

// The one failure type of the program: an error number and its description,
// as the platform would report them.
class BellnoteError : public std::runtime_error {
public:
    BellnoteError(int number, QString description);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    // "Error 53: File not found", for boxes that report a failure.
    QString numberedText() const;

    static BellnoteError invalidArgument(); // 5
    static BellnoteError typeMismatch();    // 13
    static BellnoteError fileNotFound();    // 53
    // A failure of the operating system, from an errno value.
    static BellnoteError fromErrno(int err);

    static constexpr int InvalidArgument = 5;
    static constexpr int TypeMismatch = 13;
    static constexpr int FileNotFound = 53;

private:
    int number_;
    QString description_;
};
