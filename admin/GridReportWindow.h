#pragma once

#include "services/QueryWindow.h"
#include "services/RowsReport.h"

namespace admin {

// A query window that prints its own grid through the shared rows report: the report's rows are
// the grid's rows in the order the grid shows them, taken when the print starts. Each window
// gives its page header and how one row prints.
class GridReportWindow : public services::QueryWindow, public services::RowsReport
{
    Q_OBJECT
public:
    explicit GridReportWindow(const Options &options, QWidget *parent = nullptr)
        : QueryWindow(options, parent), RowsReport(static_cast<const QueryWindow &>(*this))
    {
    }

protected:
    services::Report *report() override { return this; }
};

} // namespace admin
