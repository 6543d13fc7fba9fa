#pragma once

#include <QtGlobal>

// True (-1) while the entry form is open through its own load; the main
// window's tick reads it to decide whether to refresh the editor's clock.
inline qint16 EditorOpen = 0;
