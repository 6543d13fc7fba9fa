#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// Which of Qt's display platforms the program asks for, decided from the
// environment and the command line before the application is made. On a
// Wayland session with XWayland it is "xcb": a Wayland client cannot keep a
// window above the others, an X client under XWayland can, so the alert stays
// on top, centred and active there ("xcb;wayland": natively should the X
// server not answer). With native Wayland only it is "wayland".
// Empty: leave Qt's own choice (an X session, or the user chose with
// QT_QPA_PLATFORM or -platform).
QByteArray chooseDisplayPlatform(const QProcessEnvironment& environment,
                                 const QStringList& arguments);
