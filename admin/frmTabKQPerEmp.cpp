/*
 * Grants and withdraws companies for one user, as rows of PERMISSAOKQ that pair a company with a
 * user. The constructor gives the base class its options, grid columns and F3 lists; the overrides
 * supply the statements and the company check. The company comes from the key field and the user
 * from userScope(), and the statements that find, delete and list rows must agree on that user. A
 * row is never changed, only inserted or deleted, and written() then reloads the grid.
 */
#include "admin/frmTabKQPerEmp.h"

#include "admin/AccessTables.h"
#include "admin/AdminWidgets.h"
#include "admin/UserScope.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"

#include <QLabel>
#include <QLineEdit>

namespace admin {

namespace {

// Called while the base class is being constructed, so it relies on static functions only and
// touches no member of the window.
services::MaintenanceWindow::Options permissionOptions()
{
    services::MaintenanceWindow::Options o = UserScopedWindow::userOptions(
        frmTabKQPerEmp::description(),
        {"PERMISSAOKQ", "CODIGOEMP", access::CompanyWidth, QStringLiteral("Empresa"),
         QStringLiteral("Informe o código da Empresa. F2 - Consulta Empresas. F3 - Consulta Empresas com permissão "
                        "previamente cadastrada."),
         QStringLiteral("Código de Empresa inválido. Corrija e tente novamente."), QStringLiteral("Selecione uma Empresa "),
         QStringLiteral("SELECT EMPRESA AS CODIGO, NOMEABREV AS Nome FROM VIEWEMPUNIDS ORDER BY EMPRESA ")},
        {QStringLiteral("Incluir um novo registro na tabela Permissões"), QStringLiteral("Excluir um registro da tabela de Permissões"),
         {}},
        QStringLiteral("txtCódigoEmpresa"));
    o.gridWidth = 8335;
    // Columns count from 0, so this is Descrição, the company's short name.
    o.fillerColumn = 1;
    o.capacityHandled = true;
    o.refusedDeleteMessage = QStringLiteral("Permissão não pode ser excluída, há registros associados a ela");
    // Apart from the company and user that identify it, a row holds only who wrote it and when, so
    // there is nothing to alter. That is why this class has no update statement and the third
    // button hint above is empty.
    o.absentButtons = {QStringLiteral("cmdAlterar")};
    return o;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmTabKQPerEmp, "mnuTabKQPerEmp", "mnuTabKQUtl", 3, "Permissão de Acesso a Empresas", 113,
                   "1.1.3-. Permissões a Empresas", true)

frmTabKQPerEmp::frmTabKQPerEmp(QWidget *parent)
    : UserScopedWindow(permissionOptions(),
                       QStringLiteral("Sigla do Usuário (até 15 caracteres). F2 - Consulta Usuários. "
                                      "F3 - Consulta usúarios com permissão"),
                       parent)
{
    placeUserField();
    m_companyName = new QLabel(this);
    m_companyName->setObjectName(QStringLiteral("lblDescrição"));
    m_companyName->setFrameShape(QFrame::Box);
    m_companyName->setMinimumWidth(200);
    addPanelWidget(m_companyName);
    // The check keeps two characters of what is typed.
    keyField()->setMaxLength(3);

    // The third value of each column is an alias in gridSql(), and the two must be renamed
    // together. Matricula there stands for MATRATUAL, the user who last wrote the row, not the
    // user who holds the permission.
    setUserGridColumns({{QStringLiteral("Empresa"), 1, QStringLiteral("Empresa"), {}},
                        {QStringLiteral("Descrição"), 1, QStringLiteral("Nome"), {}},
                        {QString(), 4, QStringLiteral("Matricula"), {}}},
                       2, QStringLiteral("Ult. Atual."));
    // F3: the users with a permission for the current company, and the companies with any
    // permission.
    setF3Lists({QStringLiteral("Selecione uma Matrícula com permissão para a Empresa atual"),
                [] {
                    // Built inside the lambda, so the current company is read when the list is
                    // asked for, not when the window is made. EXISTS gives each user once,
                    // whatever the number of matching rows.
                    return platform::Statement{
                        QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, AMATR_NOME AS NOME FROM GRLAMATR WHERE EXISTS "
                                       "(SELECT PERMISSAOKQ.MATRICULA FROM PERMISSAOKQ WHERE PERMISSAOKQ.CODIGOEMP = ?"
                                       " AND PERMISSAOKQ.MATRICULA = GRLAMATR.AMATR_MATRICULA) ORDER BY 1"),
                        {access::companyKey(services::session().CurrentCompany)}};
                }},
               {QStringLiteral("Selecione uma Empresa com permissão previamente cadastrada"), [] {
                    // This list ignores the user in the window. With EXISTS in place of a join, a
                    // company granted to 40 users is not repeated 40 times.
                    return platform::Statement(
                        QStringLiteral("SELECT EMPRESA as Codigo, NOMEABREV as Nome FROM VIEWEMPUNIDS WHERE EXISTS "
                                       "(SELECT PERMISSAOKQ.CODIGOEMP FROM PERMISSAOKQ "
                                       "WHERE PERMISSAOKQ.CODIGOEMP = VIEWEMPUNIDS.EMPRESA) ORDER BY 1"));
                }});
    finishUserSetup();
}

// A company of the suite: its short name beside the code.
bool frmTabKQPerEmp::keyRule(const QString &key)
{
    // Cleared before the query, so that a refused code, or a read that fails, does not leave the
    // previous company's name beside it.
    m_companyName->clear();
    auto rs = services::session().db().openRecordset({QStringLiteral("SELECT NOMEABREV FROM VIEWEMPUNIDS WHERE EMPRESA = ?"),
                                                     {key}});
    // The view decides which codes are valid: without a row there, the code is refused and cannot
    // be granted.
    if (rs.eof()) {
        refuse(keyField(), QStringLiteral("Empresa não cadastrada, verifique e corrija"));
        return false;
    }
    m_companyName->setText(rs.text(0).trimmed());
    return true;
}

// Looks for the pair of company and user. A company held only by other users gives no row, so it
// still counts as new for this one.
services::MaintenanceWindow::Statement frmTabKQPerEmp::rowStatement(const QString &key)
{
    return {QStringLiteral("SELECT CODIGOEMP FROM PERMISSAOKQ WHERE CODIGOEMP = ? AND MATRICULA = ?"),
            {key, userScope()->user()}};
}

services::MaintenanceWindow::Statement frmTabKQPerEmp::insertStatement()
{
    // The date is SQL text and goes into the statement itself, giving VALUES (?, ?, date, ?). The
    // three bound values therefore fill CodigoEmp, Matricula and MatrAtual, in that order, and
    // skip DataAtual.
    return {QStringLiteral("INSERT INTO PERMISSAOKQ (CodigoEmp, Matricula, DataAtual, MatrAtual) VALUES (?, ?, ")
                + access::todayLiteral() + QStringLiteral(", ?)"),
            {key(), access::userKey(userScope()->user()), access::userKey(services::session().CurrentUser)}};
}

services::MaintenanceWindow::Statement frmTabKQPerEmp::deleteStatement()
{
    // Both conditions are needed: with the company alone, the delete would withdraw it from all
    // users.
    return {QStringLiteral("DELETE FROM PERMISSAOKQ WHERE CODIGOEMP = ? AND MATRICULA = ?"), {key(), userScope()->user()}};
}

// The user's permissions in the companies the suite holds, the user exactly as the field holds
// it.
platform::Statement frmTabKQPerEmp::gridSql()
{
    // The inner join leaves out a permission whose company is missing from the view; such a row
    // stays in the table but does not show. DISTINCT folds repeats, should the view hold a company
    // more than once under the same short name.
    return {QStringLiteral("SELECT DISTINCT PERMISSAOKQ.CODIGOEMP AS Empresa, VIEWEMPUNIDS.NOMEABREV AS Nome, "
                           "PERMISSAOKQ.MATRATUAL AS Matricula, PERMISSAOKQ.DATAATUAL AS DataAtual "
                           "FROM PERMISSAOKQ, VIEWEMPUNIDS WHERE PERMISSAOKQ.CODIGOEMP = VIEWEMPUNIDS.EMPRESA "
                           "AND PERMISSAOKQ.MATRICULA = ? ORDER BY PERMISSAOKQ.CODIGOEMP"),
            {userScope()->user()}};
}

// The name comes from the grid row, without another query. Indexes 0 and 1 follow the column order
// set in the constructor and must change with it.
void frmTabKQPerEmp::gridRowToFields(int row)
{
    keyField()->setText(grid()->TextMatrix(row, 0));
    m_companyName->setText(grid()->TextMatrix(row, 1));
}

// The name label is this class's own, so it is cleared here; the call to the base class keeps the
// clearing that all user windows share.
void frmTabKQPerEmp::clearExtra()
{
    m_companyName->clear();
    UserScopedWindow::clearExtra();
}

void frmTabKQPerEmp::written()
{
    // Reading the rows again brings in the short name, the writer and the date as gridSql()
    // returns them, in company order.
    reloadGrid();
}

} // namespace admin

