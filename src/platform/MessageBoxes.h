#pragma once

#include <QString>

// Modal message boxes, behind a seam: tests record them and script the answer.
enum class MsgIcon { None, Information, Warning, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the text as plain text and returns when the user has closed the box.
    // Escape or the close box count as Cancel (No in a Yes/No box).
    virtual MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons,
                           const QString& title = QStringLiteral("Bellnote")) = 0;
};

// Ends the program at once: no window's close handler runs. Never returns.
class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    [[noreturn]] virtual void endNow() = 0;
};
