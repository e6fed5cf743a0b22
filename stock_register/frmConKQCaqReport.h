#pragma once

#include "services/RowsReport.h"

namespace platform { class FlexGrid; }

namespace stock_register {

class frmConKQCaq;

// The printed acquisition-cost variation: each grid row on one line under "Ano" (key, year and
// the three year totals), on a key line, four month lines and a year line under "Mensal";
// numbers in fields of 14 columns. The family rows of the item-within-family grouping print
// bold; the grand totals close the report in bold.
class frmConKQCaqReport : public services::RowsReport
{
public:
    explicit frmConKQCaqReport(frmConKQCaq *window);

    int pageHeader(services::ReportPage &page) override;   // frmConKQCaq_PrintPageHeader: 7 or 12
    void printRow(services::ReportPage &page, int index) override;
    void printClosing(services::ReportPage &page) override;

private:
    void printLines(services::ReportPage &page, const services::RowModel::Row &row, bool totals);

    frmConKQCaq *m_window;
};

} // namespace stock_register
