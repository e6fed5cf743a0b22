#pragma once

#include "admin/AccessQueries.h"
#include "admin/GridReportWindow.h"

namespace admin {

// The authorisations within ranges of companies, users and functions, grouped by user and
// company with the number of functions of each group; printed as "RELAÇÃO DE AUTORIZAÇÕES POR
// MATRÍCULA/EMPRESA".
class frmTabKQConPer : public GridReportWindow
{
    Q_OBJECT
public:
    explicit frmTabKQConPer(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

    int pageHeader(services::ReportPage &page) override;
    void printRow(services::ReportPage &page, int index) override;

protected:
    platform::Statement queryStatement() override;
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;

private:
    AuthorisationRanges ranges() const;
    Range m_companies, m_users, m_functions;
};

} // namespace admin
