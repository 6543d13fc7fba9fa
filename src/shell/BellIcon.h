#pragma once

#include <QIcon>

// The program's icon: a small golden bell, drawn by our own code.
QIcon bellIcon();
