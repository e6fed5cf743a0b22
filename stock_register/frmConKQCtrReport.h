#pragma once

#include "services/ReportPage.h"

namespace platform { class FlexGrid; }

namespace stock_register {

class frmConKQCtr;

// The printed financial stock register: the result grid and the totals grid as the query left
// them, on the common report page. Rows are recognised by their cells: a heading (columns 5
// and 8 empty), a subtotal (column 5 filled, column 8 empty) or an item; each is followed by
// its value lines.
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
    void valueLines(services::ReportPage &page, const platform::FlexGrid &grid, int row);

    frmConKQCtr *m_window;
    bool m_headingMark = false;
};

} // namespace stock_register
