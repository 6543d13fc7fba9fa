#pragma once

#include <QString>

// A tooltip that shows the text exactly as written: tooltips take text that
// looks like markup as rich text, so such text is escaped.
QString plainToolTip(const QString& text);
