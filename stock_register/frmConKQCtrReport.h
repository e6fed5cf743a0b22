#pragma once

#include "services/RowsReport.h"

namespace stock_register {

class frmConKQCtr;

// The printed financial stock register: the rows of the query in the order the grid shows them,
// on the common report page: headings, items and subtotals, each item and subtotal followed by
// its value lines, and the grand total at the close.
class frmConKQCtrReport : public services::RowsReport
{
public:
    explicit frmConKQCtrReport(frmConKQCtr *window);

    int pageHeader(services::ReportPage &page) override;   // frmConKQCtr_PrintPageHeader: 11
    void printRow(services::ReportPage &page, int index) override;
    void printClosing(services::ReportPage &page) override;

    // The value titles of the header, right-aligned to column 155 by the caller.
    QString valueTitles() const;

private:
    void valueLines(services::ReportPage &page, const services::RowModel::Row &row);

    frmConKQCtr *m_window;
    bool m_headingMark = false;
};

} // namespace stock_register
