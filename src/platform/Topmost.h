#pragma once

class QWidget;

// Keep a window above all others, or stop doing so, without moving or resizing it.
void SetTopmost(QWidget* window);
void ClearTopmost(QWidget* window);
