#pragma once

#include <QIcon>

// A small golden bell, drawn by our own code (the installed SVG is the same).
QIcon bellIcon();

// The program's window and tray icon: the icon theme's by the program's
// desktop name, the painted bell where the theme has none.
QIcon programIcon();
