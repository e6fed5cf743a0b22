#pragma once

#include "services/QueryWindow.h"
#include "services/ReportPage.h"

class QCheckBox;
class QLineEdit;

namespace admin {

// The function finder: catalogue entries by a piece of their description, as an indented menu
// tree (the authorised part for a restricted user); a double click on a menu opens it from the
// main window as a pop-up menu. Printed as "RELAÇÃO DE FUNÇÕES".
class frmGridConFun : public services::QueryWindow, public services::Report
{
    Q_OBJECT
public:
    explicit frmGridConFun(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

    QCheckBox *chkTodos = nullptr;

    int pageHeader(services::ReportPage &page) override;
    int rowCount() const override;
    void printRow(services::ReportPage &page, int index) override;

protected:
    QString querySql() override;
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void finishGridExtra() override;
    services::Report *report() override { return this; }

private:
    void rowDoubleClicked();
    QString pattern() const;
    Field *m_description = nullptr;
    QLineEdit *m_catalogueTable = nullptr;
    QLineEdit *m_authorisationTable = nullptr;
    bool m_restricted = false;
    std::vector<const services::RowModel::Row *> m_printed;
};

} // namespace admin
