#pragma once

#include "inventory/InventoryComparisons.h"
#include "services/QueryWindow.h"
#include "services/ReportPage.h"

#include <initializer_list>
#include <utility>

namespace inventory {

// What the two comparisons of an inventory's counts share on the query window kind: the
// inventory and count fields with their lookups and checks, the location and item ranges whose
// lookups list what the counts hold, the grid's column kinds and the quantities' forms.
class ComparisonWindow : public services::QueryWindow
{
    Q_OBJECT
public:
    ~ComparisonWindow() override;

protected:
    // The options both windows take besides their own.
    static Options comparisonOptions(const services::WindowDescription &description);
    ComparisonWindow(const Options &options, QWidget *parent);

    // "txtNumInventario", checked as a registered inventory; with `open`, also as one not closed.
    void addInventoryField(const QString &caption, bool open = false);
    // A count field of the inventory ("txtContagem1", ...), its lookup listing the counts of the
    // inventory typed; `validate` checks it.
    void addCountField(int which, const QString &caption, std::function<bool()> validate);
    // The location and item ranges; their lookups list what the count fields as typed hold.
    void addRanges();
    // A count field's check: the count digit typed is written back and must be a count of the
    // inventory (with `open`, one not closed). The digit, or empty text when refused.
    QString acceptCount(int which, bool open = false);
    CompareRanges ranges() const;
    // The index chosen in an option group; 0 while none is.
    int chosen(const QString &group) const;
    // The inventory typed, in the session's company and the default unit, and the ranges.
    ComparisonScope scope() const;

    static Column textColumn(const QString &title);
    static Column numberColumn(const QString &title, int keyColumn);
    static Column hiddenColumn();

    static inline const QString &Shown = ShownQuantity;   // a quantity in the grid
    static inline const QString &Plain = PlainQuantity;   // its sort key

    QString defaultUnit;          // the session's default unit, read at opening

private:
    bool checkInventory(bool open);
    // The rows of the company and unit in the table whose columns start with `prefix`.
    platform::Conditions ofUnit(const QString &prefix) const;
    // The entries of the typed inventory.
    platform::Conditions inventoryEntries() const;
    // " AND EXISTS" an entry of the inventory in the count fields as typed, joined by `join`.
    platform::Statement entryCondition(const QString &join) const;

    int m_counts = 0;
};

// The quantities of a result's rows: a quantity's grid text (in the form of ShownQuantity) into
// a row's cell and its sort key (in the form of PlainQuantity) into the row's key of that column,
// both written into `blocks`; the texts of the last few quantities are made once and shared by
// the rows that repeat them.
class QuantityCells
{
public:
    explicit QuantityCells(services::TextBlocks &blocks) : m_blocks(blocks) {}
    void put(services::RowModel::Row &row, int col, Quantity q);

private:
    struct Made
    {
        bool made = false;
        Quantity quantity;
        QString shown;
        QString plain;
    };
    services::TextBlocks &m_blocks;
    Made m_made[4];
    int m_next = 0;
};

// The texts of a column right-trimmed, each trimmed again only when it is not the text of the
// row before; a trimmed text is written into `blocks` (one of Latin-1 characters, as the
// suite's texts are, without a string of its own).
class TrimmedTexts
{
public:
    explicit TrimmedTexts(services::TextBlocks &blocks) : m_blocks(blocks) {}
    const QString &of(const QString &text);

private:
    services::TextBlocks &m_blocks;
    QString m_text;
    QString m_trimmed;
};

// Where a comparison's printout reads its window: the parameters' check and the grid's rows in
// their order.
template <class Window>
class ComparisonReport : public services::Report
{
public:
    explicit ComparisonReport(Window *window) : m_window(window) {}
    bool validate() override { return m_window->validateParams(); }
    int rowCount() const override { return int(m_window->rowsInGridOrder().size()); }

protected:
    void takeRows() { m_rows = m_window->rowsInGridOrder(); }
    const services::RowModel::Row &row(int index)
    {
        if (m_rows.empty())
            takeRows();
        return *m_rows[size_t(index)];
    }

    Window *m_window;

private:
    std::vector<const services::RowModel::Row *> m_rows;
};

// Captions at their columns on the current printed line, which does not end.
void printCaptions(services::ReportPage &page, std::initializer_list<std::pair<int, QString>> captions);
// Cells of a grid row at their columns ({column, cell}) on the current printed line, which does
// not end.
void printCells(services::ReportPage &page, const services::RowModel::Row &row,
                std::initializer_list<std::pair<int, int>> columnsAndCells);
// The printed ranges' line of both comparisons.
void printRanges(services::ReportPage &page, const CompareRanges &ranges);
// The three quantities of a grid row (its cells 5 to 7) at the end of a printed line, which ends.
void printQuantities(services::ReportPage &page, const services::RowModel::Row &row);

} // namespace inventory
