#pragma once

#include "services/RowsReport.h"

namespace transactions {

class frmMovKQCtr;

// "ATUALIZA VALOR DAS TRANSAÇÕES": the transaction list as it stands on screen, with the item and
// start date, the opening balance on the first page and the closing balance at the end.
class TransactionReport : public services::RowsReport
{
public:
    explicit TransactionReport(frmMovKQCtr &list);
    int pageHeader(services::ReportPage &page) override;
    void printRow(services::ReportPage &page, int index) override;
    void printClosing(services::ReportPage &page) override;

private:
    void balanceLine(services::ReportPage &page, const QString &caption, bool opening);
    frmMovKQCtr &m_list;
};

} // namespace transactions
