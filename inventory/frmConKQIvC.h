#pragma once

#include "inventory/ComparisonWindow.h"

namespace inventory {

class frmConKQIvC;

// The printed count-versus-count comparison: group lines and detail lines in the grid's order.
class CountComparisonReport : public ComparisonReport<frmConKQIvC>
{
public:
    using ComparisonReport::ComparisonReport;
    int pageHeader(services::ReportPage &page) override;   // 10 lines
    void printRow(services::ReportPage &page, int index) override;

private:
    bool m_groupPrinted = false;
};

// "Compara Contagens de Inventário": two counts of one inventory side by side, grouped by
// location, by item or not at all, for every entry or only the items in both counts or missing
// in one of them.
class frmConKQIvC : public ComparisonWindow
{
    Q_OBJECT
public:
    explicit frmConKQIvC(QWidget *parent = nullptr);
    ~frmConKQIvC() override;

    static const services::WindowDescription &description();

    CountComparison comparison() const;

protected:
    platform::Statement queryStatement() override;
    void defineColumns() override;
    void writeHeader() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    services::Report *report() override { return &m_report; }

private:
    bool checkCount(int which);

    CountComparisonReport m_report{this};
};

} // namespace inventory
