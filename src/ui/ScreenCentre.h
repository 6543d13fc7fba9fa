#pragma once

class QWidget;

// Moves a top-level window so that its middle, frame included, is the middle
// of the primary screen's available area, and keeps it there while the window
// manager adds the frame (until the window is moved); without a screen it
// stays where it is.
void centreOnScreen(QWidget& window);

// Moves `window` off `keep` when the two overlap: below it, else above it,
// else beside it, within the screen's available area (on a screen too small,
// where it covers least). A window that a menu opens while an alert is up
// must not cover the alert.
void moveClearOf(QWidget& window, const QWidget& keep);
