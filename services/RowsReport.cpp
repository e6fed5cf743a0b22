/*
 * Counting the rows also refills both lists, so printedRow() and grandTotals() have nothing to
 * give until rowCount() has run.
 */
#include "services/RowsReport.h"

#include "services/QueryWindow.h"

namespace services {

int RowsReport::rowCount() const
{
    m_rows.clear();
    m_totals.clear();
    for (const RowModel::Row *r : m_window.rowsInGridOrder())
        (r->kind == RowModel::Kind::GrandTotal ? m_totals : m_rows).push_back(r);
    return int(m_rows.size());
}

} // namespace services
