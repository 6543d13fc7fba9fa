#include "support/FakeSettings.h"

namespace {

const QString Store = QStringLiteral("memory");

} // namespace

QString FakeSettings::RegRead(const QString& path) const {
    partsOf(path); // failure 5 for a malformed path, as everywhere
    reads << path;
    if (unreachable || !values.contains(path))
        throw readFailure(path);
    return values.value(path);
}

void FakeSettings::RegWrite(const QString& path, const QString& data) {
    partsOf(path);
    if (unreachable)
        throw writeFailure(path, Store);
    if (failWith)
        throw writeFailure(path, Store, failWith);
    values.insert(path, data);
}

void FakeSettings::RegDelete(const QString& path) {
    partsOf(path);
    if (unreachable || !values.contains(path))
        throw deleteFailure(path);
    if (failWith)
        throw writeFailure(path, Store, failWith);
    values.remove(path);
}
