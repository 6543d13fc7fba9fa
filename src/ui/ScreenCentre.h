#pragma once

class QWidget;

// Moves a top-level window so that its middle, frame included, is the middle
// of the primary screen's available area, and keeps it there while the window
// manager adds the frame (until the window is moved); without a screen it
// stays where it is.
void centreOnScreen(QWidget& window);
