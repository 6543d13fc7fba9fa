#pragma once

#include <QtGlobal>

// -1 from the entry form's load until its Return button, 0 otherwise; closing
// the form by its title bar leaves it at -1. The form's clock display runs only
// while it is -1.
inline qint16 EditorOpen = 0;
