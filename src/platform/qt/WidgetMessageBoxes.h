#pragma once

#include "platform/MessageBoxes.h"

#include <QIcon>
#include <QMessageBox>

#include <map>

class QPushButton;

// Message boxes as QMessageBox: plain text, kept above always-on-top windows.
class WidgetMessageBoxes : public MessageBoxes {
public:
    MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons,
                   const QString& title = QStringLiteral("Bellnote")) override;

private:
    QPushButton* addButton(QMessageBox& box, QMessageBox::StandardButton which);

    // One icon per kind of button for the whole run. Qt keeps the pixmaps of
    // every icon it has painted, so an icon of its own for each box's button
    // (what QMessageBox gives) grew the program by 2 KB with every box.
    std::map<QMessageBox::StandardButton, QIcon> buttonIcons_;
};
