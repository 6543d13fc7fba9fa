#pragma once

#include "platform/FileDialogs.h"

#include <QWidget>

#include <array>

class BellnoteMod;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Services;

// The entry form: puts together one new schedule entry and saves it.
// Closing it destroys it, so every opening starts from fresh defaults.
class NewBellnotefrm : public QWidget {
    Q_OBJECT
public:
    NewBellnotefrm(Services& services, BellnoteMod& store, QWidget* parent = nullptr);

    // The main window's one-second tick: the clock and battery displays.
    void refreshDisplays(int batteryPercent);

    void Form_Load();
    void Tasktypecbbx_Click();
    void BrwsCmd_Click();
    void ClearCmd_Click();
    void RetMenuCmd_Click();
    void SaveCmd_Click();

    // The controls, under their form names.
    std::array<QLabel*, 10> Label1{};
    std::array<QGroupBox*, 2> TaskFrame{};
    std::array<QLineEdit*, 2> Text1{};
    QComboBox* Tasktypecbbx = nullptr;
    QPushButton* BrwsCmd = nullptr;
    QComboBox* HrsCbbx = nullptr;
    QComboBox* MinCbbx = nullptr;
    QComboBox* SecCbbx = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    QComboBox* BellnoteTypeCbbx = nullptr;
    QPushButton* SaveCmd = nullptr;
    QPushButton* RetMenuCmd = nullptr;
    QPushButton* ClearCmd = nullptr;
    // The file-open dialog's settings; it keeps its last file name while the form lives.
    OpenFileRequest FilOpncdbx;

    static QString emptyTaskText() { return QStringLiteral("Task cannot be empty"); }
    static QString controlCharacterText() {
        return QStringLiteral("Task cannot contain control characters");
    }

private:
    void createControls();
    void layOutControls();
    void chainTabOrder();
    void setToday();
    QLineEdit* taskBox() const;

    Services& services_;
    BellnoteMod& store_;
};
