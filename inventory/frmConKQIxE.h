#pragma once

#include "inventory/InventoryComparisons.h"
#include "services/QueryWindow.h"
#include "services/ReportPage.h"

#include <memory>

namespace inventory {

class frmConKQIxE;

// The printed count-versus-stock comparison: one line per grid row, in the grid's order.
class StockComparisonReport : public services::Report
{
public:
    explicit StockComparisonReport(frmConKQIxE *window) : m_window(window) {}
    bool validate() override;
    int pageHeader(services::ReportPage &page) override;   // 9 lines
    int rowCount() const override;
    void printRow(services::ReportPage &page, int index) override;

private:
    frmConKQIxE *m_window;
    std::vector<const services::RowModel::Row *> m_rows;
};

// "Compara Contagem de Inventário x Estoque": one count of an inventory beside the stock
// balances, by item, by item and location, or by item, location and lot, for every counted row
// or only those registered (or not registered) in stock.
class frmConKQIxE : public services::QueryWindow
{
    Q_OBJECT
public:
    explicit frmConKQIxE(QWidget *parent = nullptr);
    ~frmConKQIxE() override;

    static const services::WindowDescription &description();

    // The comparison the fields and options describe now.
    StockComparison comparison() const;

protected:
    QString querySql() override;
    void defineColumns() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    services::Report *report() override { return &m_report; }

private:
    bool checkInventory();
    bool checkCount();

    StockComparisonReport m_report{this};
};

} // namespace inventory
