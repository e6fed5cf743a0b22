#pragma once

#include "admin/GridReportWindow.h"

class QCheckBox;
class QLineEdit;

namespace admin {

// The function finder: catalogue entries by a piece of their description, as an indented menu
// tree (the authorised part for a restricted user); a double click on a menu opens it from the
// main window as a pop-up menu. Printed as "RELAÇÃO DE FUNÇÕES".
class frmGridConFun : public GridReportWindow
{
    Q_OBJECT
public:
    explicit frmGridConFun(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

    QCheckBox *chkTodos = nullptr;

    int pageHeader(services::ReportPage &page) override;
    void printRow(services::ReportPage &page, int index) override;

protected:
    platform::Statement queryStatement() override;
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void finishGridExtra() override;

private:
    void rowDoubleClicked();
    struct FinderSearch search() const;
    Field *m_description = nullptr;
    QLineEdit *m_catalogueTable = nullptr;
    QLineEdit *m_authorisationTable = nullptr;
    bool m_restricted = false;
};

} // namespace admin
