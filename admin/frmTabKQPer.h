#pragma once

#include "admin/UserScopedWindow.h"

#include <QPointer>

class QPushButton;

namespace admin {

// The authorisations of the current company, one user at a time: insert, change and delete one
// authorisation, delete all of the user's after a question, and copy a user's authorisations
// to other users (frmTabKQPerCop).
class frmTabKQPer : public UserScopedWindow
{
    Q_OBJECT
public:
    explicit frmTabKQPer(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

    // The copy window while it is open.
    QWidget *copyWindow() const { return m_copy; }

protected:
    void gridRead(bool found) override;
    Statement rowStatement(const QString &key) override;
    Statement insertStatement() override;
    Statement updateStatement() override;
    Statement deleteStatement() override;
    platform::Statement gridSql() override;
    void writeGridRow(const platform::Recordset &rs, int row) override;
    void clearExtra() override;

private:
    void deleteAll();
    void openCopy();
    void setWholeUserButtons(bool on);

    QPushButton *m_cmdCopia = nullptr;
    QPushButton *m_cmdExcluirT = nullptr;
    QPointer<QWidget> m_copy;
};

} // namespace admin
