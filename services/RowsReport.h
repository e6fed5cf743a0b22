#pragma once

#include "services/ReportPage.h"
#include "services/RowModel.h"

#include <vector>

namespace services {

class QueryWindow;

// A report on the rows of a query window: the rows in the order its grid shows them, taken when
// the print starts, with the grand total's rows set apart for the closing lines. The report
// reads the rows, never the grid's cells.
class RowsReport : public Report
{
public:
    explicit RowsReport(const QueryWindow &window) : m_window(window) {}

    int rowCount() const override;

protected:
    // The row printed at `index` (0 to rowCount() - 1).
    const RowModel::Row &printedRow(int index) const { return *m_rows[size_t(index)]; }
    const std::vector<const RowModel::Row *> &grandTotals() const { return m_totals; }

private:
    const QueryWindow &m_window;
    mutable std::vector<const RowModel::Row *> m_rows;
    mutable std::vector<const RowModel::Row *> m_totals;
};

} // namespace services
