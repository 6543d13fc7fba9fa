#include "editor/NewBellnotefrm.h"

#include "editor/EditorOpen.h"
#include "editor/NewEntryLine.h"
#include "editor/TwipLayout.h"
#include "platform/BellnoteError.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "store/BellnoteMod.h"
#include "store/DateTime.h"
#include "store/Recurrence.h"
#include "store/TaskKind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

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
                                QStringLiteral("All files (*)")};
const QString AllFilesFilter = BrowseFilters.last();

QFont controlFont() {
    return QFont(QStringLiteral("Verdana"), 9, QFont::Bold);
}

QString withoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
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
    button->setAutoDefault(false);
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
const QRect Label3Rect = toPixels(6420, 2520, 135, 270);

} // namespace

NewBellnotefrm::NewBellnotefrm(Services& services, BellnoteMod& store, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(services), store_(store) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NewBellnotefrm"));
    setWindowTitle(QStringLiteral("New Bellnote"));
    setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    createControls();
    connect(Tasktypecbbx, &QComboBox::currentIndexChanged, this,
            &NewBellnotefrm::Tasktypecbbx_Click);
    connect(BrwsCmd, &QPushButton::clicked, this, &NewBellnotefrm::BrwsCmd_Click);
    connect(ClearCmd, &QPushButton::clicked, this, &NewBellnotefrm::ClearCmd_Click);
    connect(RetMenuCmd, &QPushButton::clicked, this, &NewBellnotefrm::RetMenuCmd_Click);
    connect(SaveCmd, &QPushButton::clicked, this, &NewBellnotefrm::SaveCmd_Click);
    Form_Load();
    // Laid out once the lists hold their items, so they are sized to them.
    layOutControls();
    chainTabOrder();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void NewBellnotefrm::createControls() {
    Label1[8] = makeLabel(this, 8, QStringLiteral("Type of Task :"));
    Tasktypecbbx = makeList(this, QStringLiteral("Tasktypecbbx"), QStringLiteral("Type of Task"));
    Tasktypecbbx->addItems(TaskKinds);

    TaskFrame[0] = makeFrame(this, 0, QStringLiteral("Message"));
    Label1[0] = makeLabel(TaskFrame[0], 0, QStringLiteral("Task :"));
    Text1[0] = makeTextBox(TaskFrame[0], 0, QStringLiteral("Task"));
    Label1[0]->setBuddy(Text1[0]);

    TaskFrame[1] = makeFrame(this, 1, QStringLiteral("File"));
    Label1[9] = makeLabel(TaskFrame[1], 9, QStringLiteral("File Path:"));
    Text1[1] = makeTextBox(TaskFrame[1], 1, QStringLiteral("File Path"));
    // Browse is the only way to fill the path.
    Text1[1]->setEnabled(false);
    Label1[9]->setBuddy(Text1[1]);
    BrwsCmd = makeButton(TaskFrame[1], QStringLiteral("BrwsCmd"), QStringLiteral("&Browse"));

    Label1[1] = makeLabel(this, 1, QStringLiteral("Time at which to bellnote"));
    underline(Label1[1]);
    Label1[2] = makeLabel(this, 2, QStringLiteral("Hrs"));
    Label1[3] = makeLabel(this, 3, QStringLiteral("Mins"));
    Label1[4] = makeLabel(this, 4, QStringLiteral("Sec"));
    HrsCbbx = makeList(this, QStringLiteral("HrsCbbx"), QStringLiteral("Hrs"));
    MinCbbx = makeList(this, QStringLiteral("MinCbbx"), QStringLiteral("Mins"));
    SecCbbx = makeList(this, QStringLiteral("SecCbbx"), QStringLiteral("Sec"));
    Label1[2]->setBuddy(HrsCbbx);
    Label1[3]->setBuddy(MinCbbx);
    Label1[4]->setBuddy(SecCbbx);

    Label1[7] = makeLabel(this, 7, QStringLiteral("Current Time"));
    Label2 = makeDisplay(this, QStringLiteral("Label2"), QStringLiteral("Clock"), Qt::AlignHCenter);
    Label3 = makeDisplay(this, QStringLiteral("Label3"), QStringLiteral("Battery"), Qt::AlignRight);

    Label1[5] = makeLabel(this, 5, QStringLiteral("Date of Bellnote"));
    Label1[5]->setAlignment(Qt::AlignCenter);
    underline(Label1[5]);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setFont(controlFont());
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    // The years that the schedule file's two-digit year can hold.
    DTPicker1->setDateRange(DateTime::fileRangeFirst().date(), DateTime::fileRangeLast().date());
    DTPicker1->setAccessibleName(QStringLiteral("Date of Bellnote"));
    Label1[5]->setBuddy(DTPicker1);

    Label1[6] = makeLabel(this, 6, QStringLiteral("Type of Bellnote"));
    Label1[6]->setAlignment(Qt::AlignCenter);
    underline(Label1[6]);
    BellnoteTypeCbbx =
        makeList(this, QStringLiteral("BellnoteTypeCbbx"), QStringLiteral("Type of Bellnote"));
    BellnoteTypeCbbx->addItems(Recurrences);
    Label1[6]->setBuddy(BellnoteTypeCbbx);

    SaveCmd = makeButton(this, QStringLiteral("SaveCmd"), QStringLiteral("&Save Bellnote"));
    RetMenuCmd =
        makeButton(this, QStringLiteral("RetMenuCmd"), QStringLiteral("&Return to Bellnote"));
    ClearCmd = makeButton(this, QStringLiteral("ClearCmd"), QStringLiteral("&Clear"));
}

void NewBellnotefrm::layOutControls() {
    using TwipLayout::place;
    setFixedSize(toPixels(6705, 4995));

    place(Label1[8], toPixels(120, 180, 1395, 210));
    place(Tasktypecbbx, toPixels(1680, 120, 4695, 330));
    TwipLayout::keepClearOf(Label1[8], Tasktypecbbx);

    // Both groups share one rectangle; only one is ever visible.
    for (QGroupBox* frame : TaskFrame)
        frame->setGeometry(toPixels(120, 600, 6375, 735));
    place(Label1[0], toPixels(120, 300, 600, 210));
    place(Text1[0], toPixels(840, 240, 5415, 330));
    TwipLayout::keepClearOf(Label1[0], Text1[0]);
    place(Label1[9], toPixels(120, 300, 945, 210));
    place(Text1[1], toPixels(1080, 240, 3975, 330));
    place(BrwsCmd, toPixels(5160, 240, 1095, 375), Anchor::Right);
    TwipLayout::keepClearOf(Label1[9], Text1[1]);

    place(Label1[1], toPixels(2160, 1560, 2385, 210));
    place(Label1[2], toPixels(945, 1920, 345, 210));
    place(Label1[3], toPixels(2115, 1920, 450, 210));
    place(Label1[4], toPixels(3360, 1920, 360, 210));
    place(HrsCbbx, toPixels(742, 2160, 735, 330));
    place(MinCbbx, toPixels(1957, 2160, 735, 330));
    place(SecCbbx, toPixels(3172, 2160, 735, 330));

    place(Label1[7], toPixels(4545, 1920, 1290, 210));
    Label2->setGeometry(toPixels(4005, 2190, 2550, 285));
    Label3->setGeometry(Label3Rect);

    place(Label1[5], toPixels(2482, 2640, 1740, 210), Anchor::Centre);
    place(DTPicker1, toPixels(1245, 2880, 4215, 375));
    place(Label1[6], toPixels(2482, 3480, 1740, 210), Anchor::Centre);
    place(BellnoteTypeCbbx, toPixels(1245, 3720, 4215, 330));

    place(SaveCmd, toPixels(165, 4440, 2175, 495));
    place(RetMenuCmd, toPixels(4320, 4440, 2175, 495), Anchor::Right);
    place(ClearCmd, toPixels(2655, 4440, 1335, 495), Anchor::Centre);
}

void NewBellnotefrm::chainTabOrder() {
    // Labels and frames take no focus; these are the rest in the form's tab order.
    QWidget* const order[] = {Tasktypecbbx, HrsCbbx,          MinCbbx,  SecCbbx,
                              DTPicker1,    BellnoteTypeCbbx, SaveCmd,  RetMenuCmd,
                              ClearCmd,     Text1[0],         Text1[1], BrwsCmd};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void NewBellnotefrm::setToday() {
    DTPicker1->setDate(DateTime::fromQDateTime(services_.clock.now()).date());
}

void NewBellnotefrm::Form_Load() {
    EditorOpen = -1;
    HrsCbbx->clear();
    MinCbbx->clear();
    SecCbbx->clear();
    for (int n = 0; n <= 59; ++n) {
        const QString text = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (n < 24)
            HrsCbbx->addItem(text);
        MinCbbx->addItem(text);
        SecCbbx->addItem(text);
    }
    selectFirst(HrsCbbx);
    selectFirst(MinCbbx);
    selectFirst(SecCbbx);
    selectFirst(BellnoteTypeCbbx);
    // Selecting runs the click handler only on a change; the frames follow either way.
    if (Tasktypecbbx->currentIndex() == 0)
        Tasktypecbbx_Click();
    else
        selectFirst(Tasktypecbbx);
    setToday();
}

void NewBellnotefrm::Tasktypecbbx_Click() {
    if (Tasktypecbbx->currentIndex() == 0) {
        TaskFrame[0]->setVisible(true);
        TaskFrame[1]->setVisible(false);
    } else {
        TaskFrame[1]->setVisible(true);
        TaskFrame[0]->setVisible(false);
    }
}

void NewBellnotefrm::BrwsCmd_Click() {
    FilOpncdbx.filters = BrowseFilters;
    FilOpncdbx.selectedFilter = AllFilesFilter;
    const QString chosen = services_.dialogs.getOpenFileName(FilOpncdbx);
    if (chosen.isEmpty() || chosen == QStringLiteral("*.*"))
        return;
    FilOpncdbx.initialName = chosen;
    Text1[1]->setText(chosen);
}

void NewBellnotefrm::ClearCmd_Click() {
    for (QLineEdit* box : Text1)
        box->setText(QString());
    selectFirst(HrsCbbx);
    selectFirst(MinCbbx);
    selectFirst(SecCbbx);
    selectFirst(BellnoteTypeCbbx);
    setToday();
}

void NewBellnotefrm::RetMenuCmd_Click() {
    EditorOpen = 0;
    close();
}

QLineEdit* NewBellnotefrm::taskBox() const {
    return TaskFrame[0]->isHidden() ? Text1[1] : Text1[0];
}

void NewBellnotefrm::SaveCmd_Click() {
    const QString task = taskBox()->text();
    if (task.isEmpty()) {
        services_.boxes.show(emptyTaskText(), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    if (NewEntryLine::hasControlCharacters(task)) {
        services_.boxes.show(controlCharacterText(), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    NewEntryLine::FormValues values;
    values.date = DTPicker1->date();
    values.hours = HrsCbbx->currentText();
    values.minutes = MinCbbx->currentText();
    values.seconds = SecCbbx->currentText();
    values.recurrence = BellnoteTypeCbbx->currentIndex();
    values.taskText = task;
    values.taskKind = Tasktypecbbx->currentIndex();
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

void NewBellnotefrm::refreshDisplays(int batteryPercent) {
    if (EditorOpen)
        Label2->setText(DateTime::fromQDateTime(services_.clock.now()).toEditorClock());
    Label3->setText(QString::number(batteryPercent) + QLatin1Char('%'));
    TwipLayout::fitToTextFromRight(Label3, Label3Rect.right());
}
