#pragma once

#include "inventory/InventoryRecords.h"
#include "platform/TextSlots.h"
#include "services/ChildWindow.h"

#include <QColor>

#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace platform { class FlexGrid; }
namespace services { class CellFitter; }

namespace inventory {

// "Ficha de Inventário": the counts of an inventory typed location by location and item by
// item. The key is typed in five fields (number, count, location, item, lot), each checked on
// Enter; the lot's check decides between inserting a new entry and changing or deleting the
// stored one. A panel shows the typed control totals of the location beside the counted totals
// of the location and of the inventory, with their differences. The grid lists the entries of
// the inventory and count. Every write goes through InventoryRecords, one transaction per action.
class frmMovKQInv : public services::ChildWindow
{
    Q_OBJECT
public:
    explicit frmMovKQInv(QWidget *parent = nullptr);
    ~frmMovKQInv() override;

    static const services::WindowDescription &description();

    platform::FlexGrid *grid() const { return m_grid; }
    QLineEdit *field(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QLabel *label(const QString &name) const;
    const QString &unit() const { return m_unit; }

    // The actions of the buttons.
    void include();
    void alter();
    void remove();
    void removeInventory();
    void openInformation();
    void clearWindow();

    // The checks of the fields (Enter); false when the field was refused.
    bool checkNumber();
    bool checkCount();
    bool checkLocation();
    bool checkTypedItems();
    bool checkTypedSum();
    bool checkItem();
    bool checkLot();
    bool checkQuantity();
    // The silent re-run of the key checks before "&Incluir" and "&Alterar".
    bool validateSheet();

    // The totals panel for the inventory ("I") or the location ("L").
    void recalcTotals(QChar scope);
    void loadGrid();

protected:
    bool keyPressed(QWidget *control, QKeyEvent *event) override;
    void focusEntered(QWidget *control) override;

private:
    struct Ui;
    // The steps of the construction: the fields and panels, their places, the grid, the buttons,
    // and the typing that undoes what the key checks decided.
    void createFields();
    void registerFieldChain();
    void layOutPanel(QGridLayout *panel);
    void createGrid(QVBoxLayout *outer);
    void createButtons(QVBoxLayout *outer);
    void resetChecksOnTyping();
    // The steps of loadGrid: emptied with its titles, filled with the entries (false when the grid's
    // capacity cut them short), shown when it has any.
    void clearGrid();
    void writeGridTitles(services::CellFitter &fitter);
    bool fillGrid(const std::deque<EntryRow> &rows, services::CellFitter &fitter);
    void showGrid();
    EntryKey currentKey() const;
    TypedTotals typedTotals() const;
    Stamp stamp() const;
    void setEditButtons(bool include, bool alterAndDelete);
    void disableInventoryButtons();
    void accept(QLabel *label);
    void normal(QLabel *label);
    void listFor(QWidget *control, int key);
    void gridHeaderClicked();
    void gridDoubleClicked();
    void showDifference(QLabel *cell, qint64 items);
    void showDifference(QLabel *cell, Quantity sum);
    void refuseQuantity(QLineEdit *field);
    // Runs a field's check guarded against database failures (the focus then stays); false when it
    // refused the field.
    bool checked(const std::function<bool()> &check);
    // Refuses the field with the message; false.
    bool refused(QWidget *field, const QString &message);
    // A field that passed its check: its label shows it; true.
    bool passed(QLabel *label);
    bool typedChecks();
    // "&Incluir" and "&Alterar" up to the write: the checks, then the entry inserted or changed.
    // False when a check refused it or the database failed.
    bool writeEntry(bool insert, Outcome *outcome);
    void finishWrite();
    // A write that wrote nothing: its message (the holder of the inventory's lock read for
    // it); false when the outcome is none of those.
    bool refusedWrite(Outcome outcome);

    std::unique_ptr<Ui> m_ui;
    platform::FlexGrid *m_grid = nullptr;
    std::unique_ptr<InventoryRecords> m_records;
    std::shared_ptr<platform::TextSlots> m_sheetTexts;   // the cells of the sheet's rows
    QString m_unit;
    bool m_infoFound = false;          // the number's information row was found
    bool m_inventoryHasHeaders = false;
    bool m_locationHasHeader = false;
    bool m_inventoryOpen = false;      // the number check found no closed header
    bool m_sortFlag = false;
    bool m_focusStays = false;         // the check of an Enter passed, but the focus stays
    QColor m_normalLabel;
};

} // namespace inventory
