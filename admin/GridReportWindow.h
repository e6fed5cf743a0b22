#pragma once

#include "services/QueryWindow.h"
#include "services/ReportPage.h"

#include <vector>

namespace admin {

// A query window that prints its own grid: the report's rows are the grid's rows in the order
// the grid shows them, taken when the print starts. Each window gives its page header and how
// one row prints.
class GridReportWindow : public services::QueryWindow, public services::Report
{
    Q_OBJECT
public:
    using QueryWindow::QueryWindow;

    int rowCount() const override;

protected:
    // The row printed at `index` (0 to rowCount() - 1).
    const services::RowModel::Row &printedRow(int index) const { return *m_printed[size_t(index)]; }
    services::Report *report() override { return this; }

private:
    mutable std::vector<const services::RowModel::Row *> m_printed;
};

} // namespace admin
