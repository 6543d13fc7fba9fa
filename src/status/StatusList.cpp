#include "status/StatusList.h"

#include "platform/BellnoteError.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "status/GridKeys.h"
#include "status/PlainToolTip.h"
#include "status/StatusCells.h"
#include "status/StatusGrid.h"
#include "status/StatusModel.h"
#include "store/ScheduleStore.h"
#include "ui/Mnemonic.h"
#include "ui/ScreenCentre.h"
#include "ui/TwipLayout.h"
#include "ui/Twips.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

StatusList::StatusList(Services& services, ScheduleStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), store_(store),
      popup_([](QMenu& menu, const QPoint& pos) { return menu.exec(pos); }) {
    setObjectName(QStringLiteral("MenuScrnfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bellnote"));
    setFixedSize(Twips::toPixels(0, 0, 6795, 3825).size());
    buildControls();
    centreOnScreen(*this);
    // The list follows every reload, so a deletion never acts on a stale row.
    connect(&store_, &ScheduleStore::scheduleLoaded, this, &StatusList::Bellnote_Status);
    Form_Load();
}

void StatusList::buildControls() {
    heading_ = new QLabel(tr("Display Bellnote Status"), this);
    heading_->setObjectName(QStringLiteral("Label1"));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setAlignment(Qt::AlignCenter);
    QFont labelFont = heading_->font();
    labelFont.setBold(true);
    labelFont.setUnderline(true);
    heading_->setFont(labelFont);
    heading_->setAccessibleName(heading_->text());
    TwipLayout::place(heading_, Twips::toPixels(2175, 120, 2445, 210), TwipLayout::Anchor::Centre);

    grid_ = new StatusGrid(this);
    grid_->setObjectName(QStringLiteral("BellnoteGrid"));
    grid_->setAccessibleName(tr("Bellnote entries"));
    grid_->setAccessibleDescription(heading_->text());
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSortingEnabled(false);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->setGeometry(Twips::toPixels(120, 480, 6615, 2655));
    rows_ = new StatusModel(store_, this);
    grid_->setModel(rows_);
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &StatusList::rememberSelection);
    connect(grid_, &StatusGrid::mouseDown, this, &StatusList::BellnoteGrid_MouseDown);
    auto* keys = new GridKeys(grid_);
    connect(keys, &GridKeys::menuRequested, this, &StatusList::popGridMenu);
    connect(keys, &GridKeys::deleteRequested, this, &StatusList::DelBellnote_RTClk_Click);

    returnButton_ = new QPushButton(tr("&Return to Bellnote"), this);
    returnButton_->setObjectName(QStringLiteral("RetBellnoteCmd"));
    returnButton_->setAccessibleName(withoutMnemonic(returnButton_->text()));
    TwipLayout::place(returnButton_, Twips::toPixels(1890, 3240, 3015, 495),
                      TwipLayout::Anchor::Centre);
    // Outside a dialog Qt clicks a focused button on Space only; Return too, as in any dialog.
    returnButton_->setAutoDefault(true);
    connect(returnButton_, &QPushButton::clicked, this, &StatusList::RetBellnoteCmd_Click);

    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("RTClk_Grid"));
    deleteItem_ = gridMenu_->addAction(tr("&Delete Bellnote"));
    deleteItem_->setObjectName(QStringLiteral("DelBellnote_RTClk"));

    // The button comes first, then the grid; with only two in the chain that
    // is a matter of which one has the focus when the window opens. Tab goes
    // on to the next control instead of through the grid's cells.
    setTabOrder(returnButton_, grid_);
    grid_->setTabKeyNavigation(false);
    returnButton_->setFocus();
}

void StatusList::setPopupRunner(PopupRunner runner) {
    popup_ = std::move(runner);
}

void StatusList::Form_Load() {
    Bellnote_Status();
}

void StatusList::setHeadings() {
    const QStringList headings = StatusCells::headings();
    QHeaderView* header = grid_->horizontalHeader();
    const QFontMetrics metrics(grid_->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < headings.size(); ++column)
        grid_->setColumnWidth(column, metrics.horizontalAdvance(headings[column]) + margins);
}

void StatusList::Bellnote_Status() {
    // The reset clears the selection; the entry chosen stays chosen instead,
    // so a Delete after a reload acts on it.
    refilling_ = true;
    rows_->refresh();
    refilling_ = false;
    restoreSelection();
    setHeadings();
    // No file: not even the heading row.
    grid_->horizontalHeader()->setVisible(store_.hasScheduleFile());
}

void StatusList::rememberSelection() {
    if (refilling_)
        return;
    selectedRow_ = RowSel();
    selectedLine_ = selectedRow_ > 0 ? store_.line(selectedRow_ - 1) : QByteArray();
}

void StatusList::restoreSelection() {
    const qsizetype index =
        selectedRow_ > 0 ? store_.nearestIndexOf(selectedLine_, selectedRow_ - 1) : -1;
    if (index < 0) {
        selectedRow_ = 0;
        selectedLine_.clear();
        return;
    }
    grid_->selectionModel()->setCurrentIndex(rows_->index(int(index), 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

int StatusList::RowSel() const {
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

QString StatusList::cellText(int row, int column) const {
    if (row == 0)
        return rows_->headerData(column, Qt::Horizontal).toString();
    return rows_->index(row - 1, column).data().toString();
}

void StatusList::BellnoteGrid_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::LeftButton) {
        const QString tip = plainToolTip(cellText(RowSel(), 2));
        grid_->setToolTip(tip);
        grid_->viewport()->setToolTip(tip);
    } else if (button == Qt::RightButton) {
        popGridMenu(globalPos);
    }
}

void StatusList::popGridMenu(const QPoint& globalPos) {
    if (popup_(*gridMenu_, globalPos) == deleteItem_)
        DelBellnote_RTClk_Click();
}

qint32 StatusList::entryIndexOf(int row, const QByteArray& line) const {
    if (row >= 1 && row <= store_.entryCount() && store_.line(row - 1) == line)
        return row - 1;
    for (qint32 i = 0; i < store_.entryCount(); ++i) {
        if (store_.line(i) == line)
            return i;
    }
    return -1;
}

void StatusList::DelBellnote_RTClk_Click() {
    const int row = RowSel();
    if (row <= 0)
        return;
    const QByteArray confirmed = store_.line(row - 1);
    const QString prompt = tr("Delete Bellnote with message \r\n") + cellText(row, 2);
    QPointer<StatusList> alive(this);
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
    ScheduleStore& store = store_;
    MessageBoxes& boxes = services_.boxes;
    const auto showing = [&boxes](const BellnoteError& error) {
        boxes.show(error.numberedText(), MsgIcon::Critical, MsgButtons::Ok);
    };
    try {
        // Emptied even when the file no longer held the entry: it changed
        // without a reload, and the record may point past the new table.
        store.RemoveEntry(index);
        store.clearPending();
    } catch (const BellnoteError& error) {
        showing(error);
    }
    // Either way the table is read again: when the file no longer held the
    // entry, it changed without a reload. A load that works refreshes the
    // list through scheduleLoaded; one that fails leaves it to us.
    try {
        store.reload();
    } catch (const BellnoteError& error) {
        showing(error);
        if (alive)
            Bellnote_Status();
    }
}

void StatusList::RetBellnoteCmd_Click() {
    close();
}

void StatusList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
