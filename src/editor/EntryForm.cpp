#include "editor/EntryForm.h"

#include "editor/NewEntryLine.h"
#include "platform/BellnoteError.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "store/DateTime.h"
#include "store/Recurrence.h"
#include "store/ScheduleStore.h"
#include "store/TaskKind.h"
#include "ui/Mnemonic.h"
#include "ui/ScreenCentre.h"
#include "ui/TwipLayout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using TwipLayout::Anchor;
using TwipLayout::toPixels;

namespace {

// A list's position is the row of its table, so the code saved is that row's.
template <typename Rows> QStringList captionsOf(const Rows& rows) {
    QStringList captions;
    for (const auto& row : rows)
        captions << QString(row.caption);
    return captions;
}

const QStringList TaskKinds = captionsOf(TaskKindRows);
const QStringList Recurrences = captionsOf(RecurrenceRows);

// The dialog's own two entries, then one that lets a Linux program be chosen at all.
const QStringList BrowseFilters{QStringLiteral(" Application (*.exe)"),
                                QStringLiteral(" Batch files (*.bat)"),
                                QCoreApplication::translate("FileDialogs", "All files (*)")};
const QString AllFilesFilter = BrowseFilters.last();

QFont controlFont() {
    return QFont(QStringLiteral("Verdana"), 9, QFont::Bold);
}

QLabel* makeLabel(QWidget* parent, int index, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("Label1_%1").arg(index));
    label->setTextFormat(Qt::PlainText);
    label->setFont(controlFont());
    label->setAccessibleName(caption);
    return label;
}

void underline(QLabel* label) {
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
}

QComboBox* makeList(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->setFont(controlFont());
    list->setAccessibleName(accessibleName);
    return list;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(controlFont());
    // Outside a dialog Qt clicks a focused button on Space only; Return too, as in any dialog.
    button->setAutoDefault(true);
    button->setAccessibleName(withoutMnemonic(caption));
    return button;
}

// Green on black, as a small instrument display.
QLabel* makeDisplay(QWidget* parent, const QString& name, const QString& accessibleName,
                    Qt::Alignment alignment) {
    auto* display = new QLabel(parent);
    display->setObjectName(name);
    display->setTextFormat(Qt::PlainText);
    display->setFont(controlFont());
    display->setAlignment(alignment | Qt::AlignVCenter);
    display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    display->setAutoFillBackground(true);
    QPalette palette = display->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::green);
    display->setPalette(palette);
    display->setAccessibleName(accessibleName);
    return display;
}

QGroupBox* makeFrame(QWidget* parent, int index, const QString& accessibleName) {
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QStringLiteral("TaskFrame_%1").arg(index));
    frame->setAccessibleName(accessibleName);
    return frame;
}

QLineEdit* makeTextBox(QWidget* parent, int index, const QString& accessibleName) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Text1_%1").arg(index));
    box->setFont(controlFont());
    box->setAccessibleName(accessibleName);
    return box;
}

void selectFirst(QComboBox* list) {
    list->setCurrentIndex(0);
}

// Right edge of the battery display, which grows to the left with its text.
const QRect BatteryDisplayRect = toPixels(6420, 2520, 135, 270);

} // namespace

EntryForm::EntryForm(Services& services, ScheduleStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(services), store_(store) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NewBellnotefrm"));
    setWindowTitle(tr("New Bellnote"));
    setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    createControls();
    connect(taskKindList_, &QComboBox::currentIndexChanged, this, &EntryForm::Tasktypecbbx_Click);
    connect(browseButton_, &QPushButton::clicked, this, &EntryForm::BrwsCmd_Click);
    connect(clearButton_, &QPushButton::clicked, this, &EntryForm::ClearCmd_Click);
    connect(returnButton_, &QPushButton::clicked, this, &EntryForm::RetMenuCmd_Click);
    connect(saveButton_, &QPushButton::clicked, this, &EntryForm::SaveCmd_Click);
    Form_Load();
    // Laid out once the lists hold their items, so they are sized to them.
    layOutControls();
    chainTabOrder();
    centreOnScreen(*this);
}

void EntryForm::createControls() {
    taskKindLabel_ = makeLabel(this, 8, tr("Type of Task :"));
    taskKindList_ = makeList(this, QStringLiteral("Tasktypecbbx"), tr("Type of Task"));
    for (const QString& caption : TaskKinds)
        taskKindList_->addItem(tr(caption.toLatin1().constData()));
    taskKindLabel_->setBuddy(taskKindList_);

    messageFrame_ = makeFrame(this, 0, tr("Message"));
    messageLabel_ = makeLabel(messageFrame_, 0, tr("Task :"));
    messageBox_ = makeTextBox(messageFrame_, 0, tr("Task"));
    messageLabel_->setBuddy(messageBox_);

    fileFrame_ = makeFrame(this, 1, tr("File"));
    pathLabel_ = makeLabel(fileFrame_, 9, tr("File Path:"));
    pathBox_ = makeTextBox(fileFrame_, 1, tr("File Path"));
    // Browse is the only way to fill the path.
    pathBox_->setEnabled(false);
    pathLabel_->setBuddy(pathBox_);
    browseButton_ = makeButton(fileFrame_, QStringLiteral("BrwsCmd"), tr("&Browse"));

    timeHeading_ = makeLabel(this, 1, tr("Time at which to bellnote"));
    underline(timeHeading_);
    hoursLabel_ = makeLabel(this, 2, tr("Hrs"));
    minutesLabel_ = makeLabel(this, 3, tr("Mins"));
    secondsLabel_ = makeLabel(this, 4, tr("Sec"));
    hoursList_ = makeList(this, QStringLiteral("HrsCbbx"), tr("Hrs"));
    minutesList_ = makeList(this, QStringLiteral("MinCbbx"), tr("Mins"));
    secondsList_ = makeList(this, QStringLiteral("SecCbbx"), tr("Sec"));
    hoursLabel_->setBuddy(hoursList_);
    minutesLabel_->setBuddy(minutesList_);
    secondsLabel_->setBuddy(secondsList_);

    clockHeading_ = makeLabel(this, 7, tr("Current Time"));
    clockDisplay_ = makeDisplay(this, QStringLiteral("Label2"), tr("Clock"), Qt::AlignHCenter);
    batteryDisplay_ = makeDisplay(this, QStringLiteral("Label3"), tr("Battery"), Qt::AlignRight);

    dateHeading_ = makeLabel(this, 5, tr("Date of Bellnote"));
    dateHeading_->setAlignment(Qt::AlignCenter);
    underline(dateHeading_);
    datePicker_ = new QDateEdit(this);
    datePicker_->setObjectName(QStringLiteral("DTPicker1"));
    datePicker_->setFont(controlFont());
    datePicker_->setCalendarPopup(true);
    datePicker_->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    // The years that the schedule file's two-digit year can hold.
    datePicker_->setDateRange(DateTime::fileRangeFirst().date(), DateTime::fileRangeLast().date());
    datePicker_->setAccessibleName(tr("Date of Bellnote"));
    dateHeading_->setBuddy(datePicker_);

    recurrenceHeading_ = makeLabel(this, 6, tr("Type of Bellnote"));
    recurrenceHeading_->setAlignment(Qt::AlignCenter);
    underline(recurrenceHeading_);
    recurrenceList_ = makeList(this, QStringLiteral("BellnoteTypeCbbx"), tr("Type of Bellnote"));
    for (const QString& caption : Recurrences)
        recurrenceList_->addItem(tr(caption.toLatin1().constData()));
    recurrenceHeading_->setBuddy(recurrenceList_);

    saveButton_ = makeButton(this, QStringLiteral("SaveCmd"), tr("&Save Bellnote"));
    returnButton_ = makeButton(this, QStringLiteral("RetMenuCmd"), tr("&Return to Bellnote"));
    clearButton_ = makeButton(this, QStringLiteral("ClearCmd"), tr("&Clear"));
}

void EntryForm::layOutControls() {
    using TwipLayout::place;
    setFixedSize(toPixels(6705, 4995));

    place(taskKindLabel_, toPixels(120, 180, 1395, 210));
    place(taskKindList_, toPixels(1680, 120, 4695, 330));
    TwipLayout::keepClearOf(taskKindLabel_, taskKindList_);

    // Both groups share one rectangle; only one is ever visible.
    for (QGroupBox* frame : {messageFrame_, fileFrame_})
        frame->setGeometry(toPixels(120, 600, 6375, 735));
    place(messageLabel_, toPixels(120, 300, 600, 210));
    place(messageBox_, toPixels(840, 240, 5415, 330));
    TwipLayout::keepClearOf(messageLabel_, messageBox_);
    place(pathLabel_, toPixels(120, 300, 945, 210));
    place(pathBox_, toPixels(1080, 240, 3975, 330));
    place(browseButton_, toPixels(5160, 240, 1095, 375), Anchor::Right);
    TwipLayout::keepClearOf(pathLabel_, pathBox_);

    place(timeHeading_, toPixels(2160, 1560, 2385, 210));
    place(hoursLabel_, toPixels(945, 1920, 345, 210));
    place(minutesLabel_, toPixels(2115, 1920, 450, 210));
    place(secondsLabel_, toPixels(3360, 1920, 360, 210));
    place(hoursList_, toPixels(742, 2160, 735, 330));
    place(minutesList_, toPixels(1957, 2160, 735, 330));
    place(secondsList_, toPixels(3172, 2160, 735, 330));

    place(clockHeading_, toPixels(4545, 1920, 1290, 210));
    clockDisplay_->setGeometry(toPixels(4005, 2190, 2550, 285));
    batteryDisplay_->setGeometry(BatteryDisplayRect);

    place(dateHeading_, toPixels(2482, 2640, 1740, 210), Anchor::Centre);
    place(datePicker_, toPixels(1245, 2880, 4215, 375));
    place(recurrenceHeading_, toPixels(2482, 3480, 1740, 210), Anchor::Centre);
    place(recurrenceList_, toPixels(1245, 3720, 4215, 330));

    place(saveButton_, toPixels(165, 4440, 2175, 495));
    place(returnButton_, toPixels(4320, 4440, 2175, 495), Anchor::Right);
    place(clearButton_, toPixels(2655, 4440, 1335, 495), Anchor::Centre);
}

void EntryForm::chainTabOrder() {
    // Labels and frames take no focus; these are the rest in the form's tab order.
    QWidget* const order[] = {taskKindList_, hoursList_,      minutesList_, secondsList_,
                              datePicker_,   recurrenceList_, saveButton_,  returnButton_,
                              clearButton_,  messageBox_,     pathBox_,     browseButton_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void EntryForm::setToday() {
    datePicker_->setDate(DateTime::fromQDateTime(services_.clock.now()).date());
}

void EntryForm::Form_Load() {
    clockRunning_ = true;
    hoursList_->clear();
    minutesList_->clear();
    secondsList_->clear();
    for (int n = 0; n <= 59; ++n) {
        const QString text = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (n < 24)
            hoursList_->addItem(text);
        minutesList_->addItem(text);
        secondsList_->addItem(text);
    }
    selectFirst(hoursList_);
    selectFirst(minutesList_);
    selectFirst(secondsList_);
    selectFirst(recurrenceList_);
    // Selecting runs the click handler only on a change; the frames follow either way.
    if (taskKindList_->currentIndex() == 0)
        Tasktypecbbx_Click();
    else
        selectFirst(taskKindList_);
    setToday();
}

void EntryForm::Tasktypecbbx_Click() {
    if (taskKindList_->currentIndex() == 0) {
        messageFrame_->setVisible(true);
        fileFrame_->setVisible(false);
    } else {
        fileFrame_->setVisible(true);
        messageFrame_->setVisible(false);
    }
}

void EntryForm::BrwsCmd_Click() {
    browseRequest_.filters = BrowseFilters;
    browseRequest_.selectedFilter = AllFilesFilter;
    const QString chosen = services_.dialogs.getOpenFileName(browseRequest_);
    if (chosen.isEmpty() || chosen == QStringLiteral("*.*"))
        return;
    browseRequest_.initialName = chosen;
    pathBox_->setText(chosen);
}

void EntryForm::ClearCmd_Click() {
    for (QLineEdit* box : {messageBox_, pathBox_})
        box->setText(QString());
    selectFirst(hoursList_);
    selectFirst(minutesList_);
    selectFirst(secondsList_);
    selectFirst(recurrenceList_);
    setToday();
}

void EntryForm::RetMenuCmd_Click() {
    clockRunning_ = false;
    close();
}

QLineEdit* EntryForm::taskBox() const {
    return messageFrame_->isHidden() ? pathBox_ : messageBox_;
}

void EntryForm::SaveCmd_Click() {
    const QString task = taskBox()->text();
    if (task.isEmpty()) {
        services_.boxes.show(emptyTaskText(), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (NewEntryLine::hasControlCharacters(task)) {
        services_.boxes.show(controlCharacterText(), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // Saved as it is, such a character would come back as "?".
    if (!Conversions::fitsFileText(task)) {
        services_.boxes.show(unstorableCharacterText(), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    NewEntryLine::FormValues values;
    values.date = datePicker_->date();
    values.hours = hoursList_->currentText();
    values.minutes = minutesList_->currentText();
    values.seconds = secondsList_->currentText();
    values.recurrence = recurrenceList_->currentIndex();
    values.taskText = task;
    values.taskKind = taskKindList_->currentIndex();
    const QByteArray line = NewEntryLine::compose(values);
    try {
        store_.AppendEntry(line);
        store_.LoadSchedule();
    } catch (const BellnoteError& error) {
        // The file is rewritten atomically: it holds the old schedule or the whole new line.
        services_.boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    store_.FindNextDue();
}

void EntryForm::refreshDisplays(int batteryPercent) {
    if (clockRunning_)
        clockDisplay_->setText(DateTime::fromQDateTime(services_.clock.now()).toEditorClock());
    batteryDisplay_->setText(QString::number(batteryPercent) + QLatin1Char('%'));
    TwipLayout::fitToTextFromRight(batteryDisplay_, BatteryDisplayRect.right());
}
