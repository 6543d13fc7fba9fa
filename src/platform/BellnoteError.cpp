#include "platform/BellnoteError.h"

#include <QCoreApplication>
#include <cstring>

BellnoteError::BellnoteError(int number, QString description)
    : std::runtime_error(description.toStdString()), number_(number),
      description_(std::move(description)) {}

BellnoteError BellnoteError::invalidArgument() {
    return {InvalidArgument,
            QCoreApplication::translate("BellnoteError", "Invalid procedure call or argument")};
}

BellnoteError BellnoteError::typeMismatch() {
    return {TypeMismatch, QCoreApplication::translate("BellnoteError", "Type mismatch")};
}

BellnoteError BellnoteError::fileNotFound() {
    return {FileNotFound, QCoreApplication::translate("BellnoteError", "File not found")};
}

BellnoteError BellnoteError::fromErrno(int err) {
    return {err, QString::fromLocal8Bit(std::strerror(err))};
}

QString BellnoteError::numberedText() const {
    return QCoreApplication::translate("BellnoteError", "Error %1: %2")
        .arg(number_)
        .arg(description_);
}
