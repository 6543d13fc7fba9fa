#pragma once

#include "platform/MessageBoxes.h"

// Message boxes as QMessageBox: plain text, kept above always-on-top windows.
class WidgetMessageBoxes : public MessageBoxes {
public:
    MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons,
                   const QString& title = QStringLiteral("Bellnote")) override;
};
