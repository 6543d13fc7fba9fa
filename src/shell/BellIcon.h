#pragma once

#include <QIcon>

// A small golden bell, drawn by our own code (the installed SVG is the same).
QIcon bellIcon();

// The program's window and tray icon: the painted bell, the same picture as
// the icon the launcher names in the theme. The desktop finds that one
// through the launcher (QGuiApplication::desktopFileName).
QIcon programIcon();
