#pragma once

#include "ui/Twips.h"

#include <QRect>

class QLabel;
class QWidget;

// Window geometry in twips, 15 to a pixel at 96 dots per inch.
namespace TwipLayout {

using Twips::toPixels;

// Where the fitted widget keeps its place when the platform's font needs more
// room than the design font did.
enum class Anchor { Left, Centre, Right };

// Places the widget at its twip rectangle, grown (never shrunk) so that its
// caption or content is not clipped. Heights grow about the middle.
void place(QWidget* widget, const QRect& pixels, Anchor anchor = Anchor::Left);

// The room the widget's caption or content needs.
QSize need(const QWidget* widget);

// Sizes a label to its text, keeping its right edge where it is.
void fitToTextFromRight(QLabel* label, int rightEdge);

// Moves the left edge of `buddy` clear of `label` where the grown label
// would run into it, keeping the buddy's right edge.
void keepClearOf(const QWidget* label, QWidget* buddy);

} // namespace TwipLayout
