/*
 * Ties a user field to a maintenance window so that the grid shows the rows of the user in it. A
 * changed text or the focus entering the field leads to reloadGrid, which loads the grid and
 * reports through gridRead whether rows came. A derived window's grid writer must call rowRead for
 * each row it writes, or the read counts as empty.
 */
#include "admin/UserScopedWindow.h"

#include "admin/AccessTables.h"
#include "admin/AdminWidgets.h"
#include "admin/UserScope.h"
#include "platform/Database.h"
#include "services/FieldBehaviour.h"
#include "services/LookupDialog.h"
#include "services/ModCMDFoc.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace admin {

UserScopedWindow::UserScopedWindow(const Options &options, const QString &userHint, QWidget *parent)
    : MaintenanceWindow(options, parent)
{
    m_user = new UserScope(this, userHint);
    connect(m_user, &UserScope::changed, this, &UserScopedWindow::reloadGrid);
    // Enter checks the user and moves to the key; F2 lists the active users.
    chain().add(m_user->edit()).check([this] { return scopeRules(); }).next(keyField()).onF2([this] {
        m_user->lookup(QStringLiteral("Selecione uma Matrícula"),
                       QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                                      "FROM GRLAMATR WHERE AMATR_STS_ATIVA = 'S' ORDER BY 1 "));
    });
}

services::MaintenanceWindow::Options UserScopedWindow::userOptions(const services::WindowDescription &description,
                                                                  const TableKey &key, const ActionHints &hints,
                                                                  const QString &keyName)
{
    Options o(description);
    setTableKey(o, key, hints);
    o.keyName = keyName;
    // The label's name swaps the three-letter prefix: "txtCodigo" gives "lblCodigo".
    o.keyLabelName = QStringLiteral("lbl") + keyName.mid(3);
    o.gridHint = QStringLiteral("Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia seleção");
    o.sortFirstDescending = true;
    o.emptyGridShowsRow = true;
    o.clearFocus = QStringLiteral("txtMatricula");
    o.hintFim = QStringLiteral("Terminar a execução do programa");
    return o;
}

void UserScopedWindow::placeUserField()
{
    addAboveKey(m_user->panel());
}

void UserScopedWindow::finishUserSetup()
{
    finishSetup();
    setTabOrder(m_user->edit(), keyField());
    m_user->edit()->setFocus();
}

void UserScopedWindow::setUserGridColumns(std::vector<GridColumn> columns, int dateAt, const QString &dateHeading)
{
    // The date goes in before the hidden key is appended, so the key is always last: three columns
    // with dateAt 2 give the date at 2 and the key at 4.
    columns.insert(columns.begin() + dateAt, {dateHeading, 4, {}, [](const platform::Recordset &rs) {
                                                  return access::storedDate(rs.value(3)).toString(QStringLiteral("dd/MM/yyyy"));
                                              }});
    // The key falls as the date rises: 15/03/2024 gives 99999999 - 20240315 = 79759684, so a
    // descending sort puts the oldest date first. A date that is not valid gives an empty key.
    GridColumn key{QString(), 1, {}, [](const platform::Recordset &rs) {
                       const QDate d = access::storedDate(rs.value(3));
                       return d.isValid() ? QString::number(99999999 - d.toString(QStringLiteral("yyyyMMdd")).toInt())
                                          : QString();
                   }};
    key.hidden = true;
    columns.push_back(key);
    m_dateColumn = dateAt;
    m_sortKeyColumn = int(columns.size()) - 1;
    setGridColumns(columns);
}

bool UserScopedWindow::sortRule(int clickedCol, int *keyCol, bool *numeric)
{
    // Refuses the hidden key itself, and every column while m_sortKeyColumn is still -1.
    if (clickedCol < 0 || clickedCol >= m_sortKeyColumn)
        return false;
    *numeric = clickedCol == m_dateColumn;
    *keyCol = *numeric ? m_sortKeyColumn : clickedCol;
    return true;
}

void UserScopedWindow::reloadGrid()
{
    // rowRead only raises the flag, so it is lowered here; otherwise the previous user's rows
    // would still count.
    m_found = false;
    loadGrid();
    gridRead(m_found);
}

bool UserScopedWindow::scopeRules()
{
    // ok starts false, so a check that does not reach its end inside guarded counts as refused.
    bool ok = false;
    guarded([&] { ok = m_user->check(); });
    return ok;
}

void UserScopedWindow::keyFocused()
{
    setKeyState(KeyState::NoKey);
    ModCMDFoc::FieldGotFocus(keyField(), options().keyHint);
}

void UserScopedWindow::clearExtra()
{
    m_user->clear();
}

void UserScopedWindow::focusEntered(QWidget *control)
{
    if (control == m_user->edit()) {
        // Coming back to the user field withdraws the earlier acceptance before the rows are read
        // again; the base handler is skipped for this field.
        ModCMDFoc::DisableEditButtons(this);
        m_user->resetLabel();
        reloadGrid();
        return;
    }
    MaintenanceWindow::focusEntered(control);
}

void UserScopedWindow::setF3Lists(F3List users, F3List keys)
{
    m_userF3 = std::move(users);
    m_keyF3 = std::move(keys);
}

bool UserScopedWindow::keyPressed(QWidget *control, QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 && control == m_user->edit()) {
        // Goes through the scope's lookup so that the chosen user does not re-read the rows.
        // setF3Lists must have run before, as calling an empty std::function throws.
        m_user->lookup(m_userF3.caption, m_userF3.sql());
        return true;
    }
    if (event->key() == Qt::Key_F3 && control == keyField()) {
        services::ShowLookup(m_keyF3.caption, m_keyF3.sql());
        return true;
    }
    return MaintenanceWindow::keyPressed(control, event);
}

} // namespace admin
