#pragma once

#include "inventory/ComparisonWindow.h"

namespace inventory {

class frmConKQIxE;

// The printed count-versus-stock comparison: one line per grid row, in the grid's order.
class StockComparisonReport : public ComparisonReport<frmConKQIxE>
{
public:
    using ComparisonReport::ComparisonReport;
    int pageHeader(services::ReportPage &page) override;   // 9 lines
    void printRow(services::ReportPage &page, int index) override;
};

// "Compara Contagem de Inventário x Estoque": one count of an inventory beside the stock
// balances, by item, by item and location, or by item, location and lot, for every counted row
// or only those registered (or not registered) in stock.
class frmConKQIxE : public ComparisonWindow
{
    Q_OBJECT
public:
    explicit frmConKQIxE(QWidget *parent = nullptr);
    ~frmConKQIxE() override;

    static const services::WindowDescription &description();

    // The comparison the fields and options describe now.
    StockComparison comparison() const;

protected:
    platform::Statement queryStatement() override;
    void defineColumns() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    services::Report *report() override { return &m_report; }

private:
    StockComparisonReport m_report{this};
};

} // namespace inventory
