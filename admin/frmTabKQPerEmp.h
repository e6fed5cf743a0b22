#pragma once

#include "admin/UserScopedWindow.h"

class QLabel;

namespace admin {

// The companies in which a user may work: grant one (any company of the suite) or withdraw one.
class frmTabKQPerEmp : public UserScopedWindow
{
    Q_OBJECT
public:
    explicit frmTabKQPerEmp(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

protected:
    bool keyRule(const QString &key) override;
    Statement rowStatement(const QString &key) override;
    Statement insertStatement() override;
    Statement deleteStatement() override;
    platform::Statement gridSql() override;
    void gridRowToFields(int row) override;
    void clearExtra() override;
    void written() override;

private:
    QLabel *m_companyName = nullptr;
};

} // namespace admin
