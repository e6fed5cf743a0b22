#pragma once

#include "inventory/ComparisonWindow.h"
#include "inventory/Reconciliation.h"
#include "inventory/StockAdjustment.h"

#include <vector>

class QLabel;
class QPushButton;

namespace inventory {

class frmMovKQIvC;

// The printed reconciliation: two lines per grid row, in the grid's order, and the counters.
class ReconciliationReport : public ComparisonReport<frmMovKQIvC>
{
public:
    using ComparisonReport::ComparisonReport;
    int pageHeader(services::ReportPage &page) override;   // 8 lines
    void printRow(services::ReportPage &page, int index) override;
    void printClosing(services::ReportPage &page) override;
};

// "Conciliação de Contagem de Inventário": one count of an open inventory beside the stock, each
// counted item, location and lot classified by its difference and accepted margin; "Co&nfirma"
// posts the accepted differences as stock adjustments and closes the inventory.
class frmMovKQIvC : public ComparisonWindow
{
    Q_OBJECT
public:
    explicit frmMovKQIvC(QWidget *parent = nullptr);
    ~frmMovKQIvC() override;

    static const services::WindowDescription &description();

    QPushButton *cmdAlterar = nullptr;   // "Co&nfirma"
    QLabel *txtTotalReg = nullptr;
    QLabel *txtRegSemValor = nullptr;
    QLabel *txtRegIguais = nullptr;
    QLabel *txtTotalRegOK = nullptr;
    QLabel *txtTotalRegNOK = nullptr;

    const ReconcileCounters &counters() const { return m_counters; }
    // The classified row shown on a grid row (null for the title row).
    const ReconcileRow *reconcileRow(const services::RowModel::Row *row) const;
    // "Co&nfirma".
    void confirm();

    // The counters' captions, in the order of their labels.
    static const QStringList CounterCaptions;

protected:
    platform::Statement queryStatement() override;
    void defineColumns() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void clearTotals() override;
    void writeTotals() override;
    void clearExtra() override;
    void focusEntered(QWidget *control) override;
    services::Report *report() override { return &m_report; }

private:
    void showCounters(bool shown);
    void disableActions();
    // The posting run of "Co&nfirma" once its checks passed and the inventory is held.
    // True when anything was committed.
    bool postAndClose(const PostingParameters &parameters);

    ReconcileCounters m_counters;
    std::vector<ReconcileRow> m_data;   // parallel to the rows of the result
    ReconciliationReport m_report{this};
};

} // namespace inventory
