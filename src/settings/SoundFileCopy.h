#pragma once

#include <QString>

// Replaces the alarm sound with a copy of another file. The copy goes to a
// temporary file beside the target and is renamed over it, so a failed copy
// leaves the old sound whole. Copying the target onto itself changes nothing.
// Returns false on any failure.
bool replaceWithCopy(const QString& source, const QString& target);
