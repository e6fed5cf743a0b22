/*
 * Sets up the maintenance of the STATUSKQINV codes purely as data: options with the key, texts and
 * delete rule, then two data fields and the grid columns. It overrides nothing, so reading,
 * checking and writing are left to MaintenanceWindow, which works from these settings. Column
 * names here must match the table.
 */
#include "admin/frmTabKQStInv.h"

#include "admin/AdminWidgets.h"
#include "platform/FlexGrid.h"

namespace admin {

using platform::FlexGrid;

KQ_DESCRIBE_WINDOW(frmTabKQStInv, "mnuTabKQStInv", "mnuTabKQ", 4, "Status de Inventário", 14,
                   "1.4-. Status de Inventário", false)

namespace {

services::MaintenanceWindow::Options statusOptions()
{
    services::MaintenanceWindow::Options o =
        codeTableOptions(frmTabKQStInv::description(),
                         {"STATUSKQINV", "Codigo", 2, QStringLiteral("Status"), QStringLiteral("Sigla do Status. F2 - Consulta Status"),
                          QStringLiteral("Código de status inválido, verifique e corrija."), QStringLiteral("Selecione um Status"),
                          QStringLiteral("SELECT  Codigo, Descricao as Nome FROM STATUSKQINV ORDER BY Codigo ")},
                         {QStringLiteral("Incluir um novo Status"), QStringLiteral("Excluir um Status"),
                          QStringLiteral("Alterar os dados do Status")});
    o.gridHint = QStringLiteral("Selecione o registro para alteração, a coluna para ordenação. F2-Copia seleção");
    o.gridWidth = 7885;
    // Statuses held by inventory information rows of any company and unit stay.
    o.references = {{QStringLiteral("INFOKQINVE"), QStringLiteral("STATUS")}};
    // Must be set before the next line, which copies its current value: in the other order the
    // second message would be empty. Sharing the text gives the user the same explanation
    // whichever way a delete is refused.
    o.referenceMessage = QStringLiteral("Status não pode ser excluído, há registros associados a ele.");
    o.refusedDeleteMessage = o.referenceMessage;
    o.duplicateKeyMessage = QStringLiteral("Status já incluído por outro usuário. Verifique e corrija.");
    o.noRowMessage = QStringLiteral("Status não encontrado, pode ter sido excluído por outro usuário. Nada foi alterado.");
    return o;
}

} // namespace

frmTabKQStInv::frmTabKQStInv(QWidget *parent) : MaintenanceWindow(statusOptions(), parent)
{
    DataField description;
    description.name = QStringLiteral("txtDescrição");
    description.caption = QStringLiteral("Descrição");
    description.width = 30;
    description.column = QStringLiteral("Descricao");
    description.hint = QStringLiteral("Descrição do Status");
    addDataField(description);

    // Shown inverted: checked unless the status is active ('S'); stored 'N' when checked.
    DataField inactive;
    inactive.name = QStringLiteral("chkInativo");
    inactive.caption = QStringLiteral("Status Inativo");
    inactive.type = DataField::Type::Check;
    inactive.column = QStringLiteral("ATIVO");
    inactive.checkedValue = QStringLiteral("N");
    inactive.uncheckedValue = QStringLiteral("S");
    // For example, 'S' shows the box unchecked, while 'N', a blank or any other value shows it
    // checked. Saving a row of the last kind with the box left checked stores 'N'.
    inactive.checkedUnlessUnchecked = true;
    inactive.hint = QStringLiteral("Selecione para considerar registros associados desativados.");
    addDataField(inactive);

    // The grid is not inverted as the check box is: its Ativo column reads the stored letter, so
    // an N in the grid goes with a checked Status Inativo.
    setGridColumns({{QStringLiteral("Status"), FlexGrid::AlignLeftCenter, QStringLiteral("Codigo"), {}},
                    {QStringLiteral("Descrição"), FlexGrid::AlignLeftCenter, QStringLiteral("Descricao"), {}},
                    {QStringLiteral("Ativo"), FlexGrid::AlignCenterCenter, QStringLiteral("ATIVO"), {}}});
    // Comes last, once the fields and columns it completes have been declared.
    finishSetup();
}

} // namespace admin
