/*
 * Runs the modal search for an item code: it builds the filter controls, turns what they hold into
 * one parameterised SELECT, lists the rows in the grid and hands the chosen code to the target
 * field. ShowItemSearch sets the target and the first movement box before the dialog runs. A
 * search then goes through buildSql to fillList, whose two callbacks set up the columns and write
 * each row. m_results records whether the last search left rows, and a click on an existence box
 * repeats the search only in that case.
 */
#include "services/ItemSearch.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/Twips.h"
#include "services/modCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace services {

using platform::DbError;
using platform::FlexGrid;

namespace {

const QString GridHint = QStringLiteral(
    "Consultando Itens. Para escolher clique duas vezes, para ordenar selecione a coluna. F2-Copia seleção ");

// A filter field: applies from `minLength` characters as typed; a text with "%" or "_" is a
// pattern (as typed), otherwise it must equal the text padded to the column's width.
platform::Statement filter(const QString &typed, int minLength, const QString &column, int width)
{
    // Too short a text sets no condition: with a minimum of 2, a single character in the item code
    // leaves the list unfiltered by that field.
    if (typed.size() < minLength)
        return {};
    // The column name is joined into the SQL, but the typed text goes in as a parameter, so quotes
    // in it need no escaping. "AB%" yields AND column LIKE ? with AB% as its value.
    if (typed.contains(QLatin1Char('%')) || typed.contains(QLatin1Char('_')))
        return {QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ? "), {typed}};
    return {QStringLiteral(" AND ") + column + QStringLiteral(" = ? "), {modCode::PadKey(typed, width)}};
}

// The "Com" / "Sem" pair of one existence test: one of them ticked adds it, both or neither nothing.
QString existence(bool with, bool without, const QString &table, const QString &conditions)
{
    if (with == without)
        return {};
    // The opening parenthesis comes from here; the closing one must come at the end of
    // `conditions`.
    return (with ? QStringLiteral(" AND EXISTS (SELECT 1 FROM ") : QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM "))
        + table + QLatin1Char(' ') + conditions;
}

} // namespace

ItemSearch::ItemSearch(QWidget *parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("frmBuscaItem"));
    setWindowTitle(QStringLiteral("Consulta para Selecionar Código de Item"));
    setFixedSize(px(13860), px(7575));

    auto *outer = new QVBoxLayout(this);
    // The member pointers are null until these helpers fill them, so the connections, tab order
    // and focus below have to come later.
    const SelectionFrame selection = addSelectionFrame({{&txtCommodity, "txtCommodity", "Commodity Code", 10},
                                                        {&txtCodigoItem, "txtCodigoItem", "Código de Item", 16},
                                                        {&txtDescricao, "txtDescricao", "Descrição", 55},
                                                        {&txtProcedencia, "txtProcedencia", "Procedência", 1},
                                                        {&txtStatus, "txtStatus", "Status", 2}});
    addBoxPair(selection, selection.nextColumn, "chkTrns", QStringLiteral("Com Mov. de Estoque"),
               QStringLiteral("Sem Mov. de Estoque"), chkTrns);
    addBoxPair(selection, selection.nextColumn + 1, "chkTimeSheet", QStringLiteral("Com Time-Sheet"),
               QStringLiteral("Sem Time-Sheet"), chkTimeSheet);
    for (QCheckBox *box : {chkTrns[0], chkTrns[1], chkTimeSheet[0], chkTimeSheet[1]})
        connect(box, &QCheckBox::clicked, this, &ItemSearch::boxClicked);
    outer->addWidget(selection.frame);
    m_grid->setParent(this);
    m_grid->setFixedSize(px(13650), px(5130));
    outer->addWidget(m_grid);
    m_hint->setFrameShape(QFrame::Box);
    outer->addWidget(m_hint);
    addSearchButtons(outer, QStringLiteral("&Cancelar"), false);

    setTabOrder({txtCommodity, txtCodigoItem, txtDescricao, txtProcedencia, txtStatus, chkTrns[0], chkTrns[1],
                 chkTimeSheet[0], chkTimeSheet[1], cmdConsultar, cmdFim});
    setEnterOrder({txtCommodity, txtCodigoItem, txtDescricao, txtProcedencia, txtStatus});
    setHints({
        {QStringLiteral("txtCommodity"), QStringLiteral("Escolha o Commodity Code. Use % ou _ para definir filtros")},
        {QStringLiteral("txtCodigoItem"),
         QStringLiteral("Escolha o Código de Item que deseja consultar. Use % ou _ para definir filtros")},
        {QStringLiteral("txtDescricao"),
         QStringLiteral("Escolha a descrição que deseja consultar. Use % ou _ para definir filtros")},
        {QStringLiteral("txtProcedencia"), QStringLiteral("Escolha a Procedência. Use % ou _ para definir filtros")},
        {QStringLiteral("txtStatus"),
         QStringLiteral("Escolha o Status que deseja consultar. Use % ou _ para definir filtros")},
        {QStringLiteral("grdconsulta"), GridHint},
    });
    installKeyPreview();
    placeOnScreen(4);
    txtCommodity->setFocus();
}

bool ItemSearch::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        SetActiveForm(this);
    if (e->type() == QEvent::Show)
        txtCommodity->setFocus();
    return SearchDialog::event(e);
}

// Each fragment carries its own values, so the parameters stay in the order of their question
// marks however many filters apply. search() reads the six columns by position, which ties this
// list to the grid's titles.
platform::Statement ItemSearch::buildSql(const QString &unit) const
{
    platform::Statement sql(QStringLiteral("SELECT AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_COMMC_CODE, AITDT_PROCEDENCIA, "
                                           "AITCD_UNID_MEDIDA, AITCD_STS_DOCUM FROM ENGAITCD, ENGAITDT "));
    sql.bind(QStringLiteral(" WHERE  ENGAITDT.AITDT_EMPRESA  = ? "), session().CurrentCompany);
    sql.bind(QStringLiteral(" AND ENGAITDT.AITDT_UNIDADE  = ? "), unit);
    sql += QStringLiteral(" AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    // The subquery is tied to the outer row by company, unit and item, so a movement of the same
    // item in another unit does not count.
    sql += existence(chkTrns[0]->isChecked(), chkTrns[1]->isChecked(), QStringLiteral("ADMATRNS"),
                     QStringLiteral(" WHERE ADMATRNS.ATRNS_EMPRESA  = ENGAITDT.AITDT_EMPRESA ")
                         + QStringLiteral("  AND  ADMATRNS.ATRNS_UNIDADE  = ENGAITDT.AITDT_UNIDADE ")
                         + QStringLiteral("  AND  ADMATRNS.ATRNS_COD_ITEM = ENGAITDT.AITDT_COD_ITEM) "));
    sql += existence(chkTimeSheet[0]->isChecked(), chkTimeSheet[1]->isChecked(), QStringLiteral("CSTAAPTP"),
                     QStringLiteral(" WHERE CSTAAPTP.AAPTP_EMPRESA = ENGAITDT.AITDT_EMPRESA ")
                         + QStringLiteral("  AND  CSTAAPTP.AAPTP_UNIDADE = ENGAITDT.AITDT_UNIDADE ")
                         + QStringLiteral("  AND  CSTAAPTP.AAPTP_COD_ITEM = ENGAITDT.AITDT_COD_ITEM) "));
    sql += filter(txtCommodity->text(), 2, QStringLiteral("AITCD_COMMC_CODE"), 10);
    sql += filter(txtCodigoItem->text(), 2, QStringLiteral("AITCD_COD_ITEM"), 16);
    sql += filter(txtDescricao->text(), 2, QStringLiteral("AITCD_DESCRICAO"), 55);
    sql += filter(txtProcedencia->text(), 1, QStringLiteral("AITDT_PROCEDENCIA"), 1);
    sql += filter(txtStatus->text(), 1, QStringLiteral("AITCD_STS_DOCUM"), 2);
    sql += QStringLiteral(" ORDER BY 1 ");
    return sql;
}

void ItemSearch::search()
{
    busy(true);
    QApplication::processEvents();
    // Cleared before the fill, so that a box clicked after a failed search does not start another
    // one.
    m_results = false;
    FlexGrid *g = m_grid;
    const FillResult result = fillList(
        buildSql(ModKQ::GetDefaultUnit()),
        [&](const platform::Recordset &) {
            g->setCols(6);
            g->setFormatString(QStringLiteral("<Código Item|<Descrição|<Commodity Code|<Proc.|<U/M|<Status"));
        },
        [&](const platform::Recordset &rs, int r) {
            // Trailing blanks are left out of the measuring only, so padding does not widen a
            // column; the cell keeps the value as read, and rowChosen hands that on.
            QString values[6];
            for (int c = 0; c < 6; ++c) {
                values[c] = rs.text(c);
                QString fitted = values[c];
                while (fitted.endsWith(QLatin1Char(' ')))
                    fitted.chop(1);
                fitCell(r, c, FlexGrid::AlignLeftCenter, fitted);
            }
            for (int c = 0; c < 6; ++c)
                g->setTextMatrix(r, c, values[c]);
        },
        QStringLiteral("Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros"));
    // Row 0 holds the titles, so more than one row means data. A list cut short by capacity still
    // counts as a result when at least one item got in.
    m_results = result == FillResult::Rows || (result == FillResult::OutOfCapacity && g->Rows() > 1);
    const bool finish = result != FillResult::Failed;
    if (finish && g->Rows() > 1) {
        g->setFixedRows(1);
        g->setRow(1);
        g->setCol(0);
        // The description takes up the slack so that the columns measure 13250 twips.
        int others = 0;
        for (int c = 0; c < 6; ++c)
            if (c != 1)
                others += g->ColWidth(c);
        // With the other columns at 9000 and the description at 3000, the sum of 12000 is short
        // and the description becomes 4250. At 9000 and 6000 the excess is 1750 and it shrinks to
        // 4250. When the excess is as large as the description or larger, it stays as it is, since
        // the width would reach zero or less.
        const int sum = others + g->ColWidth(1);
        if (sum < 13250)
            g->setColWidth(1, 13250 - others);
        else if (sum > 13250 && g->ColWidth(1) > sum - 13250)
            g->setColWidth(1, g->ColWidth(1) - (sum - 13250));
        showList();
    }
    busy(false);
    QApplication::processEvents();
}

void ItemSearch::boxClicked()
{
    if (m_results)
        search();
}

void ItemSearch::rowChosen(int row)
{
    // The blank test works on a trimmed copy, while the code handed back keeps its trailing
    // blanks.
    const QString code = m_grid->TextMatrix(row, 0);
    if (code.trimmed().isEmpty())
        return;
    handBack(target(), code);
}

void ShowItemSearch(QWidget *field)
{
    ItemSearch dialog;
    dialog.setTarget(field);
    dialog.chkTrns[0]->setChecked(true);
    // The caller is noted before the dialog is shown, and guarded because it may be destroyed
    // while the modal loop runs. It gets the focus back whether or not an item was chosen.
    QPointer<QWidget> caller = dialog.callerControl();
    dialog.exec();
    if (caller)
        caller->setFocus();
}

} // namespace services
