#pragma once

#include "platform/FileDialogs.h"

#include <QWidget>

class ScheduleStore;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Services;

// The entry form: puts together one new schedule entry and saves it.
// Closing it destroys it, so every opening starts from fresh defaults.
class EntryForm : public QWidget {
    Q_OBJECT
public:
    EntryForm(Services& services, ScheduleStore& store, QWidget* parent = nullptr);

    // The main window's one-second tick: the clock and battery displays.
    void refreshDisplays(int batteryPercent);

    void Form_Load();
    void Tasktypecbbx_Click();
    void BrwsCmd_Click();
    void ClearCmd_Click();
    void RetMenuCmd_Click();
    // From the form's load until its Return button; closing the form by its
    // title bar leaves it on. The clock display runs only while it is on.
    bool isClockRunning() const { return clockRunning_; }
    void SaveCmd_Click();

    static QString emptyTaskText() { return tr("Task cannot be empty"); }
    static QString controlCharacterText() { return tr("Task cannot contain control characters"); }
    // Windows keeps the schedule in its ANSI code page, which lacks some characters.
    static QString unstorableCharacterText() {
        return tr("Task contains characters that the schedule file cannot hold");
    }

private:
    void createControls();
    void layOutControls();
    void chainTabOrder();
    void setToday();
    QLineEdit* taskBox() const;

    Services& services_;
    ScheduleStore& store_;

    // The controls; each carries its form name as its object name.
    QLabel* taskKindLabel_ = nullptr;     // Label1(8)
    QComboBox* taskKindList_ = nullptr;   // Tasktypecbbx
    QGroupBox* messageFrame_ = nullptr;   // TaskFrame(0)
    QLabel* messageLabel_ = nullptr;      // Label1(0)
    QLineEdit* messageBox_ = nullptr;     // Text1(0)
    QGroupBox* fileFrame_ = nullptr;      // TaskFrame(1)
    QLabel* pathLabel_ = nullptr;         // Label1(9)
    QLineEdit* pathBox_ = nullptr;        // Text1(1)
    QPushButton* browseButton_ = nullptr; // BrwsCmd
    QLabel* timeHeading_ = nullptr;       // Label1(1)
    QLabel* hoursLabel_ = nullptr;        // Label1(2)
    QLabel* minutesLabel_ = nullptr;      // Label1(3)
    QLabel* secondsLabel_ = nullptr;      // Label1(4)
    QComboBox* hoursList_ = nullptr;      // HrsCbbx
    QComboBox* minutesList_ = nullptr;    // MinCbbx
    QComboBox* secondsList_ = nullptr;    // SecCbbx
    QLabel* clockHeading_ = nullptr;      // Label1(7)
    QLabel* clockDisplay_ = nullptr;      // Label2
    QLabel* batteryDisplay_ = nullptr;    // Label3
    QLabel* dateHeading_ = nullptr;       // Label1(5)
    QDateEdit* datePicker_ = nullptr;     // DTPicker1
    QLabel* recurrenceHeading_ = nullptr; // Label1(6)
    QComboBox* recurrenceList_ = nullptr; // BellnoteTypeCbbx
    QPushButton* saveButton_ = nullptr;   // SaveCmd
    QPushButton* returnButton_ = nullptr; // RetMenuCmd
    QPushButton* clearButton_ = nullptr;  // ClearCmd
    // The file-open dialog's settings (FilOpncdbx); it keeps its last file
    // name while the form lives.
    OpenFileRequest browseRequest_;
    bool clockRunning_ = false;
};
