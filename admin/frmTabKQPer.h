#pragma once

#include "services/MaintenanceWindow.h"

class QPushButton;

namespace admin {

class UserScope;

// The authorisations of the current company, one user at a time: insert, change and delete one
// authorisation, delete all of the user's after a question, and copy a user's authorisations
// to other users (frmTabKQPerCop).
class frmTabKQPer : public services::MaintenanceWindow
{
    Q_OBJECT
public:
    explicit frmTabKQPer(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

    UserScope *userScope() const { return m_user; }
    // The copy window while it is open.
    QWidget *copyWindow() const { return m_copy; }

protected:
    bool scopeRules() override;
    Statement rowStatement(const QString &key) override;
    Statement insertStatement() override;
    Statement updateStatement() override;
    Statement deleteStatement() override;
    QString gridSql() override;
    void writeGridRow(const platform::Recordset &rs, int row) override;
    bool sortRule(int clickedCol, int *keyCol, bool *numeric) override;
    void keyFocused() override;
    void clearExtra() override;
    bool enterPressed(QWidget *control) override;
    void f2Pressed(QWidget *control) override;
    bool keyPressed(QWidget *control, QKeyEvent *event) override;
    void focusEntered(QWidget *control) override;

private:
    void deleteAll();
    void openCopy();
    void setWholeUserButtons(bool on);
    void reloadGrid();

    UserScope *m_user = nullptr;
    QPushButton *m_cmdCopia = nullptr;
    QPushButton *m_cmdExcluirT = nullptr;
    QPointer<QWidget> m_copy;
    bool m_found = false;
};

} // namespace admin
