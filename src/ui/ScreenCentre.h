#pragma once

class QWidget;

// Moves a top-level window so that its middle is the middle of the primary
// screen's available area; without a screen it stays where it is.
void centreOnScreen(QWidget& window);
