#pragma once

#include "admin/GridReportWindow.h"

class QLabel;

namespace admin {

struct ConnectionRanges;

// The active connections of the suite's users: users and applications in two ranges, users in
// order with each user's newest connection first, counted; printed and exported.
class frmConTabCon : public GridReportWindow
{
    Q_OBJECT
public:
    explicit frmConTabCon(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

    QLabel *lblTotalConexao = nullptr;
    QLabel *lblTotalUsuario = nullptr;

    // The report.
    int pageHeader(services::ReportPage &page) override;
    void printRow(services::ReportPage &page, int index) override;

protected:
    platform::Statement queryStatement() override;
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void clearExtra() override;

private:
    struct ConnectionRanges ranges() const;
    Range m_users;
    Range m_applications;
};

} // namespace admin
