#pragma once

#include <QByteArray>
#include <QPoint>
#include <QWidget>

#include <functional>

class ScheduleStore;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class StatusGrid;
class StatusModel;
struct Services;

// The status list: every schedule entry in file order, deletable through the
// grid's pop-up menu. Closing it deletes it.
class StatusList : public QWidget {
    Q_OBJECT
public:
    StatusList(Services& services, ScheduleStore& store, QWidget* parent = nullptr);

    // Shows the schedule table in the grid: one refresh, rows formatted as shown.
    void Bellnote_Status();
    // The selected row: 1 for the first entry, 0 for none.
    int RowSel() const;

    // Shows the pop-up menu at the pointer and returns the item chosen, or
    // nullptr. Replaceable, so that a menu choice needs no real popup.
    using PopupRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;
    void setPopupRunner(PopupRunner runner);

    void BellnoteGrid_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void DelBellnote_RTClk_Click();
    void RetBellnoteCmd_Click();

protected:
    // Escape closes the list, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void popGridMenu(const QPoint& globalPos);
    void Form_Load();
    void buildControls();
    void setHeadings();
    QString cellText(int row, int column) const;
    // Notes the selected entry, so that a refill can select it again.
    void rememberSelection();
    // Selects the remembered entry in the refilled grid: the row that holds
    // the same line, the nearest to where it was; none when it is gone.
    void restoreSelection();
    // The entry index of the confirmed line now: that of its old row, else
    // the first entry that holds it; -1 when it is gone.
    qint32 entryIndexOf(int row, const QByteArray& line) const;

    Services& services_;
    ScheduleStore& store_;
    PopupRunner popup_;

    // The controls; each carries its form name as its object name.
    QLabel* heading_ = nullptr;  // Label1
    StatusGrid* grid_ = nullptr; // BellnoteGrid
    StatusModel* rows_ = nullptr;
    QPushButton* returnButton_ = nullptr; // RetBellnoteCmd
    QMenu* gridMenu_ = nullptr;           // RTClk_Grid
    QAction* deleteItem_ = nullptr;       // DelBellnote_RTClk

    // The selected entry: its row, 0 for none, and its plain line.
    int selectedRow_ = 0;
    QByteArray selectedLine_;
    bool refilling_ = false;
};
