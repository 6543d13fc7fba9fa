#pragma once

#include <QString>

// Replaces the alarm sound with a copy of another file. The copy goes to a
// temporary file beside the target and is renamed over it, so a failed copy
// leaves the old sound whole. Copying the target onto itself changes nothing.
// A source that is not a file changes nothing; a failure to read or write
// throws a BellnoteError.
void replaceWithCopy(const QString& source, const QString& target);

// Removes the temporary files of copies that were cut off (the program
// killed half way), the same way the schedule's are. Only while no copy to
// `target` is at work.
void removeInterruptedCopies(const QString& target);
