/*
 * Sets up the maintenance window for the function catalogue ZUVKQMENUSEL; the SQL that writes rows
 * is left to MaintenanceWindow. The constructor hands the options to the base, then adds the data
 * fields and the grid columns, and calls finishSetup() last, once they are all in place. After
 * that the work is done in overrides: dataRules() can refuse the typed data, and writeGridRow()
 * lets the base fill a row before it adds the look of a menu group.
 */
#include "admin/frmTabKQFun.h"

#include "admin/AccessQueries.h"
#include "admin/AdminWidgets.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"

#include <QLabel>
#include <QLineEdit>

namespace admin {

namespace {

services::MaintenanceWindow::Options functionTableOptions()
{
    services::MaintenanceWindow::Options o = codeTableOptions(
        frmTabKQFun::description(),
        {"ZUVKQMENUSEL", "FUNCAO", 8, QStringLiteral("Código da Função"),
         QStringLiteral("Código de Função do Sistema. F2 - Consulta Funções"),
         QStringLiteral("Código de Função do Sistema inválido, verifique e corrija "), QStringLiteral("Selecione um Código"),
         QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM ZUVKQMENUSEL ORDER BY FUNCAO ")},
        {QStringLiteral("Incluir um Código de Função do Sistema"), QStringLiteral("Excluir um Código de Função do Sistema"),
         QStringLiteral("Alterar os dados da Função do Sistema")});
    o.gridHint = QStringLiteral("Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia seleção");
    o.gridWidth = 10075;
    o.fixedCols = 1;
    // Authorisations refer to a function by its code, so a code still found in
    // AUTORIZAMATKQ.FUNCAO has to stay; without it those rows would name a function the catalogue
    // lacks.
    o.references = {{QStringLiteral("AUTORIZAMATKQ"), QStringLiteral("FUNCAO")}};
    o.referenceMessage = QStringLiteral("Código de Função do Sistema não pode ser excluído, há registros associados a ele");
    o.refusedDeleteMessage = QStringLiteral("Código não pode ser excluído, há registros associados a ele.");
    return o;
}

// The field name given here is also the key by which text() finds the box later, as dataRules()
// does with txtDescrição. Names and labels go through fromUtf8 because they can hold accented
// letters; the column names are plain ASCII, so fromLatin1 is enough.
services::MaintenanceWindow::DataField textField(const char *name, const QString &caption, const char *label,
                                                 const char *column, const QString &hint)
{
    services::MaintenanceWindow::DataField d;
    d.name = QString::fromUtf8(name);
    d.caption = caption;
    d.labelName = QString::fromUtf8(label);
    d.width = 80;
    d.column = QString::fromLatin1(column);
    d.hint = hint;
    return d;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmTabKQFun, "mnuTabKQFun", "mnuTabKQUtl", 1, "Códigos de Funções do Sistema", 111,
                   "1.1.1-. Funções", true)

frmTabKQFun::frmTabKQFun(QWidget *parent) : MaintenanceWindow(functionTableOptions(), parent)
{
    QLabel *note = redNote(QStringLiteral("As informações desta tabela podem ser incluídas automaticamente pela opção "
                                          "\"Incluir/Atualizar Funções\" na opção do menu \"? - Sobre\".  "
                                          "Deverá ser executado módulo a módulo."),
                           this);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    addAboveKey(note);

    addDataField(textField("txtDescrição", QStringLiteral("Descrição"), "lblDescrição", "DESCRICAO",
                           QStringLiteral("Descrição do menu")));
    addDataField(textField("txtNome", QStringLiteral("Nome interno da Função"), "lblDescAbrev", "NOME",
                           QStringLiteral("Nome interno da função")));
    addDataField(textField("txtModulo", QStringLiteral("Módulo"), "Label1", "MODULO",
                           QStringLiteral("Módulo da função")));
    // The description is the one column shown through shownDescription(). It is read by position
    // with rs.text(1), so DESCRICAO has to stay second in the row, right after the key.
    setGridColumns({{QStringLiteral("Função"), 1, QStringLiteral("FUNCAO"), {}},
                    {QStringLiteral("Descrição"), 1, QStringLiteral("DESCRICAO"),
                     [](const platform::Recordset &rs) { return shownDescription(rs.text(1), nullptr); }},
                    {QStringLiteral("Nome"), 1, QStringLiteral("NOME"), {}},
                    {QStringLiteral("Módulo"), 1, QStringLiteral("MODULO"), {}}});
    finishSetup();
}

bool frmTabKQFun::dataRules()
{
    // The trimming serves the test only: a description of nothing but blanks is refused, while one
    // with blanks around it passes unchanged. An empty name or module is not refused here.
    if (text(QStringLiteral("txtDescrição")).trimmed().isEmpty()) {
        refuse(keyField(), QStringLiteral("Descrição inválida, não pode estar em branco"));
        return false;
    }
    return true;
}

// A menu group (a description with "&") is shown underlined.
void frmTabKQFun::writeGridRow(const platform::Recordset &rs, int row)
{
    MaintenanceWindow::writeGridRow(rs, row);
    underlineMenuGroup(grid(), rs, row);
}

} // namespace admin

