#include "platform/BellnoteError.h"

#include <cstring>

BellnoteError::BellnoteError(int number, QString description)
    : std::runtime_error(description.toStdString()), number_(number),
      description_(std::move(description)) {}

BellnoteError BellnoteError::invalidArgument() {
    return {InvalidArgument, QStringLiteral("Invalid procedure call or argument")};
}

BellnoteError BellnoteError::typeMismatch() {
    return {TypeMismatch, QStringLiteral("Type mismatch")};
}

BellnoteError BellnoteError::fileNotFound() {
    return {FileNotFound, QStringLiteral("File not found")};
}

BellnoteError BellnoteError::fromErrno(int err) {
    return {err, QString::fromLocal8Bit(std::strerror(err))};
}

QString BellnoteError::numberedText() const {
    return QStringLiteral("Error %1: %2").arg(number_).arg(description_);
}
