#pragma once

#include "platform/MessageBoxes.h"

#include <QTextStream>

// The store's boxes and end where there is no display: a box becomes a line
// on standard error that answers Cancel (or No), and the end is an exit.
// The commands show nothing, so these only catch a box that was not meant.
class ConsoleBoxes : public MessageBoxes {
public:
    MsgAnswer show(const QString& text, MsgIcon, MsgButtons buttons, const QString&) override {
        QTextStream(stderr) << "Bellnote: " << text << "\n";
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
};

class ConsoleEnd : public ProgramEnd {
public:
    [[noreturn]] void endNow() override;
};
