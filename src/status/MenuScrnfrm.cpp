#include "status/MenuScrnfrm.h"

#include "platform/BellnoteError.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/ui/Twips.h"
#include "status/PlainToolTip.h"
#include "status/StatusCells.h"
#include "status/StatusGrid.h"
#include "store/BellnoteMod.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// Widens a control about its centre where the font is wider than its box,
// so that the caption stays whole.
void placeCentred(QWidget* widget, QRect box) {
    const int width = qMax(box.width(), widget->sizeHint().width());
    const int height = qMax(box.height(), widget->sizeHint().height());
    const QPoint centre = box.center();
    box.setSize({width, height});
    box.moveCenter(centre);
    widget->setGeometry(box);
}

QString withoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

} // namespace

MenuScrnfrm::MenuScrnfrm(Services& services, BellnoteMod& store, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), store_(store),
      popup_([](QMenu& menu, const QPoint& pos) { return menu.exec(pos); }) {
    setObjectName(QStringLiteral("MenuScrnfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bellnote"));
    setFixedSize(Twips::toPixels(0, 0, 6795, 3825).size());
    buildControls();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The list follows every reload, so a deletion never acts on a stale row.
    connect(&store_, &BellnoteMod::scheduleLoaded, this, &MenuScrnfrm::Bellnote_Status);
    Form_Load();
}

void MenuScrnfrm::buildControls() {
    Label1 = new QLabel(QStringLiteral("Display Bellnote Status"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    QFont labelFont = Label1->font();
    labelFont.setBold(true);
    labelFont.setUnderline(true);
    Label1->setFont(labelFont);
    Label1->setAccessibleName(Label1->text());
    placeCentred(Label1, Twips::toPixels(2175, 120, 2445, 210));

    BellnoteGrid = new StatusGrid(this);
    BellnoteGrid->setObjectName(QStringLiteral("BellnoteGrid"));
    BellnoteGrid->setAccessibleName(QStringLiteral("BellnoteGrid"));
    BellnoteGrid->setAccessibleDescription(Label1->text());
    BellnoteGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BellnoteGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    BellnoteGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BellnoteGrid->setSortingEnabled(false);
    BellnoteGrid->verticalHeader()->hide();
    BellnoteGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BellnoteGrid->horizontalHeader()->setSectionsClickable(false);
    BellnoteGrid->setGeometry(Twips::toPixels(120, 480, 6615, 2655));
    connect(BellnoteGrid, &StatusGrid::mouseDown, this, &MenuScrnfrm::BellnoteGrid_MouseDown);

    RetBellnoteCmd = new QPushButton(QStringLiteral("&Return to Bellnote"), this);
    RetBellnoteCmd->setObjectName(QStringLiteral("RetBellnoteCmd"));
    RetBellnoteCmd->setAccessibleName(withoutMnemonic(RetBellnoteCmd->text()));
    placeCentred(RetBellnoteCmd, Twips::toPixels(1890, 3240, 3015, 495));
    connect(RetBellnoteCmd, &QPushButton::clicked, this, &MenuScrnfrm::RetBellnoteCmd_Click);

    RTClk_Grid = new QMenu(this);
    RTClk_Grid->setObjectName(QStringLiteral("RTClk_Grid"));
    DelBellnote_RTClk = RTClk_Grid->addAction(QStringLiteral("&Delete Bellnote"));
    DelBellnote_RTClk->setObjectName(QStringLiteral("DelBellnote_RTClk"));

    // The button comes first, then the grid; with only two in the chain that
    // is a matter of which one has the focus when the window opens. Tab goes
    // on to the next control instead of through the grid's cells.
    setTabOrder(RetBellnoteCmd, BellnoteGrid);
    BellnoteGrid->setTabKeyNavigation(false);
    RetBellnoteCmd->setFocus();
}

void MenuScrnfrm::setPopupRunner(PopupRunner runner) {
    popup_ = std::move(runner);
}

void MenuScrnfrm::Form_Load() {
    Bellnote_Status();
}

void MenuScrnfrm::setHeadings() {
    const QStringList headings = StatusCells::headings();
    BellnoteGrid->setColumnCount(int(headings.size()));
    BellnoteGrid->setHorizontalHeaderLabels(headings);
    QHeaderView* header = BellnoteGrid->horizontalHeader();
    const QFontMetrics metrics(BellnoteGrid->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < headings.size(); ++column)
        BellnoteGrid->setColumnWidth(column, metrics.horizontalAdvance(headings[column]) + margins);
}

void MenuScrnfrm::Bellnote_Status() {
    setHeadings();
    const QList<QByteArray>& lines = store_.lines();
    // No file: not even the heading row.
    BellnoteGrid->horizontalHeader()->setVisible(store_.hasScheduleFile());
    BellnoteGrid->setRowCount(0);
    BellnoteGrid->setRowCount(int(lines.size()));
    // Row i, from 1, is entry i - 1.
    for (qint32 i = 1; i <= lines.size(); ++i) {
        const StatusCells::Row row = StatusCells::of(i, lines[i - 1]);
        const QString texts[] = {row.serial, row.due, row.message};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            BellnoteGrid->setItem(i - 1, column, item);
        }
    }
}

int MenuScrnfrm::RowSel() const {
    const QModelIndexList rows = BellnoteGrid->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

QString MenuScrnfrm::cellText(int row, int column) const {
    if (row == 0) {
        const QTableWidgetItem* heading = BellnoteGrid->horizontalHeaderItem(column);
        return heading ? heading->text() : QString();
    }
    const QTableWidgetItem* item = BellnoteGrid->item(row - 1, column);
    return item ? item->text() : QString();
}

void MenuScrnfrm::BellnoteGrid_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::LeftButton) {
        const QString tip = plainToolTip(cellText(RowSel(), 2));
        BellnoteGrid->setToolTip(tip);
        BellnoteGrid->viewport()->setToolTip(tip);
    } else if (button == Qt::RightButton) {
        if (popup_(*RTClk_Grid, globalPos) == DelBellnote_RTClk)
            DelBellnote_RTClk_Click();
    }
}

qint32 MenuScrnfrm::entryIndexOf(int row, const QByteArray& line) const {
    const QList<QByteArray>& lines = store_.lines();
    if (row >= 1 && row <= lines.size() && lines[row - 1] == line)
        return row - 1;
    return qint32(lines.indexOf(line));
}

void MenuScrnfrm::DelBellnote_RTClk_Click() {
    const int row = RowSel();
    if (row <= 0)
        return;
    const QByteArray confirmed = store_.lines().value(row - 1);
    const QString prompt = QStringLiteral("Delete Bellnote with message \r\n") + cellText(row, 2);
    QPointer<MenuScrnfrm> alive(this);
    const MsgAnswer answer = services_.boxes.show(prompt, MsgIcon::None, MsgButtons::OkCancel);
    if (!alive || answer != MsgAnswer::Ok)
        return;
    // The schedule may have been reloaded while the box was open.
    const qint32 index = entryIndexOf(row, confirmed);
    if (index < 0) {
        Bellnote_Status();
        return;
    }
    // A failed write is shown and the program goes on; the entry stays. The
    // window may close while a box is open, so only locals are used until the refill.
    BellnoteMod& store = store_;
    MessageBoxes& boxes = services_.boxes;
    const auto showing = [&boxes](const BellnoteError& error) {
        boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
    };
    try {
        if (store.RemoveEntry(index))
            store.clearPending();
    } catch (const BellnoteError& error) {
        showing(error);
    }
    // Either way the table is read again: when the file no longer held the
    // entry, it changed without a reload.
    try {
        store.reload();
    } catch (const BellnoteError& error) {
        showing(error);
    }
    if (alive)
        Bellnote_Status();
}

void MenuScrnfrm::RetBellnoteCmd_Click() {
    close();
}
