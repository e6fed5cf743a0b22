/*
 * Maintains which functions a user may use in the current company, one AUTORIZAMATKQ row for each
 * company, user and function. The company comes from the session and the user from the scope field
 * above the key, so the statements here combine both with the function code in the key field.
 * Reading the grid decides through gridRead() whether the two buttons for the whole user are on;
 * clearExtra() turns them off again. Those buttons go beyond single rows: deleteAll() removes all
 * the user's rows in the company, and openCopy() opens a second window and disables this one until
 * it closes.
 */
#include "admin/frmTabKQPer.h"

#include "admin/AccessQueries.h"
#include "admin/AccessTables.h"
#include "admin/AdminWidgets.h"
#include "admin/UserScope.h"
#include "admin/frmTabKQPerCop.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/FieldBehaviour.h"
#include "services/MainFrame.h"
#include "services/ModCMDFoc.h"
#include "services/Session.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

namespace {

services::MaintenanceWindow::Options authorisationOptions()
{
    services::MaintenanceWindow::Options o = UserScopedWindow::userOptions(
        frmTabKQPer::description(),
        {"AUTORIZAMATKQ", "FUNCAO", access::FunctionWidth, QStringLiteral("Função"),
         QStringLiteral("Código da Função do Sistema (Seqüência Numérica no Seletor). F2 - Consulta Funções cadastradas"),
         QStringLiteral("Função inválida, não pode estar em branco"), QStringLiteral("Selecione uma Função"),
         QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM ZUVKQMENUSEL ORDER BY FUNCAO")},
        {QStringLiteral("Incluir uma nova Autorização no cadastro"), QStringLiteral("Excluir os dados de uma Autorização do cadastro"),
         QStringLiteral("Alterar os dados de uma Autorização no cadastro")},
        QStringLiteral("txtFunção"));
    o.gridWidth = 14395;
    o.fillerColumn = 5;
    // The same field that deleteAll() goes back to, so that work resumes at the user and not at
    // the function.
    o.returnFocus = QStringLiteral("txtMatricula");
    o.refusedDeleteMessage = QStringLiteral("Registro não pode ser excluído, há registros associados a ele");
    return o;
}

// Reads the session at each call instead of keeping a copy, so a statement uses the company that
// is current when it is built.
QString company() { return access::companyKey(services::session().CurrentCompany); }
QString author() { return access::userKey(services::session().CurrentUser); }

} // namespace

KQ_DESCRIBE_WINDOW(frmTabKQPer, "mnuTabKQPer", "mnuTabKQUtl", 2, "Cadastro de Autorizações", 112,
                   "1.1.2-. Permissões a Funções", true)

frmTabKQPer::frmTabKQPer(QWidget *parent)
    : UserScopedWindow(authorisationOptions(),
                       QStringLiteral("Sigla do Usuário (até 15 caracteres). F2 - Consulta Usuários. "
                                      "F3 - Usuários com autorizações previamente cadastradas"),
                       parent)
{
    addAboveKey(redNote(QStringLiteral("Usuários com autorização plena ao sistema não deverão ser cadastrados"), this));
    placeUserField();

    DataField obs;
    obs.name = QStringLiteral("txtDescrição");
    obs.caption = QStringLiteral("Observação");
    obs.labelName = QStringLiteral("lblNome");
    obs.width = access::ObservationWidth;
    obs.column = QStringLiteral("DESCRICAO");
    obs.hint = QStringLiteral("Registre alguma observação se necessário.");
    // An apostrophe may stay in the observation: insertStatement() and updateStatement() pass the
    // text as a bound value and not inside the SQL.
    obs.aposToSpaceOnLeave = false;
    QLineEdit *observation = addDataField(obs).edit;

    // Both buttons act on all the user's authorisations, so their state follows gridRead() and not
    // the row in the fields.
    m_cmdCopia = addOwnButton(QStringLiteral("cmdCopia"), QStringLiteral("&Copiar Autorizações"));
    m_cmdExcluirT = addOwnButton(QStringLiteral("cmdExcluirT"), QStringLiteral("&Excluir Todas"),
                                 QStringLiteral("Excluir todas as Autorizações da matrícula/empresa"));
    connect(m_cmdCopia, &QPushButton::clicked, this, &frmTabKQPer::openCopy);
    connect(m_cmdExcluirT, &QPushButton::clicked, this, &frmTabKQPer::deleteAll);

    // These positions go with the column order of gridSql(): counted from 0, CFUNCAO is 0,
    // DESCFUNCAO 1, OBSERVACAO 2, DATAATUAL 3, MATRATUAL 4 and MODULO 5. The five entries leave
    // out the date, which is given apart as position 3 with its heading. A change in one place
    // needs the same change in the other.
    setUserGridColumns({{QStringLiteral("Função"), 1, QStringLiteral("CFUNCAO"), {}},
                        {QStringLiteral("Descrição"), 1, {}, [](const platform::Recordset &rs) {
                             // Position 1 is the catalogue's description, which is blank for a
                             // code the catalogue lacks.
                             return shownDescription(rs.text(1), nullptr);
                         }},
                        {QStringLiteral("Observação"), 1, QStringLiteral("OBSERVACAO"), {}},
                        {QStringLiteral("Matr. Atual."), 1, QStringLiteral("MATRATUAL"), {}},
                        {QStringLiteral("Módulo"), 1, QStringLiteral("MODULO"), {}}},
                       3, QStringLiteral("Data Atual."));
    // Enter in the observation moves to "&Incluir" or "&Alterar", whichever is on (neither: it stays).
    chain().add(observation).next([this, observation]() -> QWidget * {
        // Asked again on each Enter, because the buttons change with the row that is loaded.
        // cmdIncluir wins if both are on.
        for (const char *name : {"cmdIncluir", "cmdAlterar"})
            if (QPushButton *b = button(QString::fromLatin1(name)); b->isEnabled())
                return b;
        return observation;
    });
    // F3: the users permitted in the company who have authorisations there, and the functions
    // used in its authorisations.
    setF3Lists({QStringLiteral("Selecione uma Matrícula com autorizações"),
                [] {
                    // The company is bound twice, once for the permission and once for the
                    // authorisation inside EXISTS; without the second, a user with authorisations
                    // only in another company would be listed. EXISTS also keeps a user with many
                    // authorisations from appearing once for each.
                    return platform::Statement{
                        QStringLiteral("SELECT PERMISSAOKQ.MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                                       "FROM PERMISSAOKQ, GRLAMATR WHERE PERMISSAOKQ.CODIGOEMP = ?"
                                       " AND PERMISSAOKQ.MATRICULA = GRLAMATR.AMATR_MATRICULA AND EXISTS "
                                       "(SELECT AUTORIZAMATKQ.MATRICULA FROM AUTORIZAMATKQ WHERE AUTORIZAMATKQ.CODIGOEMP = ?"
                                       " AND AUTORIZAMATKQ.MATRICULA = PERMISSAOKQ.MATRICULA) ORDER BY 1"),
                        {company(), company()}};
                }},
               {QStringLiteral("Selecione uma Função previamente usada em autorizações"), [] {
                    // EXISTS lists a function once, however many users hold it in the company.
                    return platform::Statement{
                        QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM ZUVKQMENUSEL WHERE EXISTS "
                                       "(SELECT AUTORIZAMATKQ.FUNCAO FROM AUTORIZAMATKQ WHERE AUTORIZAMATKQ.CODIGOEMP = ?"
                                       " AND AUTORIZAMATKQ.FUNCAO = ZUVKQMENUSEL.FUNCAO) ORDER BY FUNCAO"),
                        {company()}};
                }});
    // The window opens in the user field.
    finishUserSetup();
}

// Finds one authorisation by its full key. All three parts are needed, since the same function
// code occurs under many users and companies.
services::MaintenanceWindow::Statement frmTabKQPer::rowStatement(const QString &key)
{
    return {QStringLiteral("SELECT FUNCAO, DESCRICAO FROM AUTORIZAMATKQ WHERE CODIGOEMP = ? AND MATRICULA = ? AND FUNCAO = ?"),
            {company(), userScope()->user(), key}};
}

services::MaintenanceWindow::Statement frmTabKQPer::insertStatement()
{
    // The date is part of the SQL text and takes no marker, so four values come before it and the
    // author alone after it. The user goes through access::userKey() here, while the statements
    // that look for existing rows compare with the field's text as it stands.
    return {QStringLiteral("INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, DATAATUAL, MATRATUAL) "
                           "VALUES (?, ?, ?, ?, ")
                + access::todayLiteral() + QStringLiteral(", ?)"),
            {company(), access::userKey(userScope()->user()), key(), text(QStringLiteral("txtDescrição")), author()}};
}

services::MaintenanceWindow::Statement frmTabKQPer::updateStatement()
{
    // The values follow the markers: observation and author for SET, then company, user and
    // function for WHERE. The date and author are renewed on each change, so the row shows who
    // changed it last; the key columns are never rewritten.
    return {QStringLiteral("UPDATE AUTORIZAMATKQ SET DESCRICAO = ?, DATAATUAL = ") + access::todayLiteral()
                + QStringLiteral(", MATRATUAL = ? WHERE CODIGOEMP = ? AND MATRICULA = ? AND FUNCAO = ?"),
            {text(QStringLiteral("txtDescrição")), author(), company(), userScope()->user(), key()}};
}

services::MaintenanceWindow::Statement frmTabKQPer::deleteStatement()
{
    return {QStringLiteral("DELETE FROM AUTORIZAMATKQ WHERE CODIGOEMP = ? AND MATRICULA = ? AND FUNCAO = ?"),
            {company(), userScope()->user(), key()}};
}

// The user's authorisations in the company, the user exactly as the field holds it, with the
// catalogue's description and module or blanks for a code it lacks.
platform::Statement frmTabKQPer::gridSql()
{
    // Used in both halves of the union, so that they cover the same company and user. The text
    // added after it starts with AND, which needs at least one condition here.
    const platform::Statement where = platform::Conditions()
                                          .equal(QStringLiteral("AUTORIZAMATKQ.CODIGOEMP"), company())
                                          .equal(QStringLiteral("AUTORIZAMATKQ.MATRICULA"), userScope()->user())
                                          .where();
    // %1 and %2 stand for description and module, the only columns that differ between the halves.
    // Sharing the rest keeps number, order and names of the columns equal, as a union needs.
    const QString columns = QStringLiteral("AUTORIZAMATKQ.FUNCAO AS CFUNCAO, %1 AS DESCFUNCAO, AUTORIZAMATKQ.DESCRICAO AS OBSERVACAO, "
                                           "AUTORIZAMATKQ.DATAATUAL AS DATAATUAL, AUTORIZAMATKQ.MATRATUAL AS MATRATUAL, %2 AS MODULO");
    // The first half joins codes found in the catalogue, the second takes those NOT EXISTS finds
    // missing. No authorisation fits both, so UNION ALL adds no duplicates. If a user has 111 and
    // 999 and the catalogue only 111, the first half gives 111 with its description and the second
    // gives 999 with blanks. ORDER BY 1 then sorts the joined result by function code.
    return QStringLiteral("SELECT ") + columns.arg(QStringLiteral("ZUVKQMENUSEL.DESCRICAO"), QStringLiteral("ZUVKQMENUSEL.MODULO"))
           + QStringLiteral(" FROM AUTORIZAMATKQ, ZUVKQMENUSEL") + where
           + QStringLiteral(" AND AUTORIZAMATKQ.FUNCAO = ZUVKQMENUSEL.FUNCAO UNION ALL SELECT ")
           + columns.arg(QStringLiteral("''"), QStringLiteral("''")) + QStringLiteral(" FROM AUTORIZAMATKQ") + where
           + QStringLiteral(" AND NOT EXISTS (SELECT ZUVKQMENUSEL.FUNCAO FROM ZUVKQMENUSEL "
                            "WHERE ZUVKQMENUSEL.FUNCAO = AUTORIZAMATKQ.FUNCAO) ORDER BY 1");
}

// With no authorisation found there is nothing to copy or delete, so both buttons stay off.
void frmTabKQPer::gridRead(bool found)
{
    setWholeUserButtons(found);
}

void frmTabKQPer::writeGridRow(const platform::Recordset &rs, int row)
{
    rowRead();
    UserScopedWindow::writeGridRow(rs, row);
    underlineMenuGroup(grid(), rs, row);
}

void frmTabKQPer::setWholeUserButtons(bool on)
{
    m_cmdCopia->setEnabled(on);
    m_cmdExcluirT->setEnabled(on);
}

// The buttons go off with the cleared fields and come back only when gridRead() reports rows.
void frmTabKQPer::clearExtra()
{
    setWholeUserButtons(false);
    UserScopedWindow::clearExtra();
}

// "&Excluir Todas": after the question, every authorisation of the company whose user is the
// field's text exactly as it stands (bound: no text can widen the deletion).
void frmTabKQPer::deleteAll()
{
    const auto answer = platform::prompter().question(
        QStringLiteral("Todas as permissões da matrícula serão excluídas.\n\rConfirma a exclusão? "), QStringLiteral("ATENÇÃO!!!"),
        platform::Prompter::Answer::Yes, platform::Prompter::Icon::Warning);
    // Any answer but Yes leaves the data and the buttons as they were and returns to the user
    // field.
    if (answer != platform::Prompter::Answer::Yes) {
        userScope()->edit()->setFocus();
        return;
    }
    // The edit buttons and the two own buttons are switched off separately, before the deletion
    // starts, so no second action can begin from them meanwhile.
    ModCMDFoc::DisableEditButtons(this);
    setWholeUserButtons(false);
    setBusy(true);
    const bool ok = guarded([this] {
        try {
            access::deleteAllAuthorisations(company(), userScope()->user());
        } catch (const platform::DbError &e) {
            // Ends the busy state before a message waits for the user, and also before an error is
            // thrown on.
            setBusy(false);
            // A lock and a refused deletion end as a warning, with the texts from the window's
            // options. Other errors are thrown on to guarded(), and the false it returns stops the
            // method below.
            if (e.number() == platform::DbError::RecordLocked)
                platform::prompter().message(options().lockMessage, platform::Prompter::Icon::Warning);
            else if (e.number() == platform::DbError::DriverFailure || e.number() == 3156)
                platform::prompter().message(options().refusedDeleteMessage, platform::Prompter::Icon::Warning);
            else
                throw;
        }
    });
    setBusy(false);
    if (!ok)
        return;
    // Reached after a warning too, since a handled error does not leave the guarded call as a
    // failure.
    focusKey(QStringLiteral("txtMatricula"));
}

// The user and name are passed as they stand at the click. This window is then disabled, so the
// user cannot be changed here while the copy window works with it.
void frmTabKQPer::openCopy()
{
    setBusy(true);
    auto *copy = new frmTabKQPerCop(userScope()->user(), userScope()->nameLabel()->text());
    m_copy = copy;
    setEnabled(false);
    // Connected before the window is shown, so its closing cannot be missed; without this signal
    // the window would stay disabled. Naming this window as the receiver drops the connection if
    // it is destroyed first.
    connect(copy, &services::ChildWindow::closing, this, [this] { setEnabled(true); });
    services::ShowChildWindow(copy);
    // Without a main frame the copy window is still shown, only not arranged with the others.
    if (auto *frame = services::mainFrame())
        frame->cascadeChildWindows();
    setBusy(false);
}

} // namespace admin

