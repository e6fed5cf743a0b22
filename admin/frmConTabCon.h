#pragma once

#include "services/QueryWindow.h"
#include "services/ReportPage.h"

class QLabel;

namespace admin {

struct ConnectionRanges;

// The active connections of the suite's users: users and applications in two ranges, users in
// order with each user's newest connection first, counted; printed and exported.
class frmConTabCon : public services::QueryWindow, public services::Report
{
    Q_OBJECT
public:
    explicit frmConTabCon(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

    QLabel *lblTotalConexao = nullptr;
    QLabel *lblTotalUsuario = nullptr;

    // The report.
    int pageHeader(services::ReportPage &page) override;
    int rowCount() const override;
    void printRow(services::ReportPage &page, int index) override;

protected:
    QString querySql() override;
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void clearExtra() override;
    services::Report *report() override { return this; }

private:
    struct ConnectionRanges ranges() const;
    Range m_users;
    Range m_applications;
    std::vector<const services::RowModel::Row *> m_printed;
};

} // namespace admin
