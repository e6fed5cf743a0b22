#pragma once

#include "services/ReportPage.h"
#include "services/RowModel.h"

#include <vector>

namespace stock_register {

class frmConKQCtr;

// The printed financial stock register: the rows of the query in the order the grid shows them,
// on the common report page: headings, items and subtotals, each item and subtotal followed by
// its value lines, and the grand total at the close.
class frmConKQCtrReport : public services::Report
{
public:
    explicit frmConKQCtrReport(frmConKQCtr *window) : m_window(window) {}

    int pageHeader(services::ReportPage &page) override;   // frmConKQCtr_PrintPageHeader: 11
    int rowCount() const override;
    void printRow(services::ReportPage &page, int index) override;
    void printClosing(services::ReportPage &page) override;

    // The value titles of the header, right-aligned to column 155 by the caller.
    QString valueTitles() const;

private:
    void valueLines(services::ReportPage &page, const services::RowModel::Row &row);

    frmConKQCtr *m_window;
    mutable std::vector<const services::RowModel::Row *> m_rows;   // taken when the print starts
    mutable std::vector<const services::RowModel::Row *> m_totals;
    bool m_headingMark = false;
};

} // namespace stock_register
