/*
 * Builds a search dialog, turns its boxes into one statement with bound values and lists the rows
 * found in a grid. search() passes the statement from buildSql() to fillList(), with one callback
 * that lays out the grid and one that writes a row. The grid holds 14 shown columns and four
 * hidden ones with the dates as stored, which sortRule() picks as keys for the date columns.
 * rowChosen() hands the code in column 0 to the control that called the dialog, so that column
 * must keep the code.
 */
#include "services/ApplicationSearch.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/Twips.h"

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

// A LIKE filter from two characters on; the text as typed ("%" and "_" are wildcards).
platform::Statement likeFilter(const QString &lead, const QString &typed)
{
    // A single character yields an empty statement, so the caller adds no condition: "A" filters
    // nothing, "A%" does.
    if (typed.size() < 2)
        return {};
    // The typed text travels as a bound value, so a quote in it can't end the SQL literal.
    return {lead + QStringLiteral("? "), {typed}};
}

// Rearranges a stored YYYYMMDD text by position, without checking the digits: "20240315" becomes
// "15/03/2024". A blank date becomes ten spaces, the length of a shown date.
QString shownDate(const QString &stored)
{
    const QString d = stored.trimmed();
    if (d.isEmpty())
        return QString(10, QLatin1Char(' '));
    return d.mid(6, 2) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.left(4);
}

} // namespace

ApplicationSearch::ApplicationSearch(QWidget *parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("frmGridAplicação"));
    busy(true);
    QApplication::processEvents();
    setWindowTitle(QStringLiteral("Selecione uma Aplicação"));
    setFixedSize(px(10350), px(6930));

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *frameTipo = new QGroupBox(QStringLiteral("Permite"), this);
    frameTipo->setObjectName(QStringLiteral("frameTipo"));
    auto *tipoLay = new QVBoxLayout(frameTipo);
    // The boxes count from 1, so CheckTipo[0] stays null; the index is also part of the object
    // name that the hints below refer to.
    CheckTipo[1] = new QCheckBox(QStringLiteral("Reg. de Custo"), frameTipo);
    CheckTipo[2] = new QCheckBox(QStringLiteral("Time-Sheet"), frameTipo);
    for (int i = 1; i <= 2; ++i) {
        CheckTipo[i]->setObjectName(QStringLiteral("CheckTipo(%1)").arg(i));
        tipoLay->addWidget(CheckTipo[i]);
    }
    CheckTipo[1]->setChecked(true);
    top->addWidget(frameTipo);

    const SelectionFrame selection = addSelectionFrame({{&txtCodigo, "txtCódigo", "Código", 15},
                                                        {&txtNome, "txtNome", "Descrição Abreviada", 20},
                                                        {&txtStatus, "txtStatus", "Status", 1},
                                                        {&txtRazao, "txtRazão", "Descrição", 55},
                                                        {&txtCentroCustos, "txtCentroCustos", "Centro de Custo", 15}});
    addBoxPair(selection, selection.nextColumn, "chkSituacao", QStringLiteral("Abertas"), QStringLiteral("Encerradas"),
               chkSituacao);
    // With only "Abertas" ticked, the first search adds AAPLC_ENCERRADA = 'N'.
    chkSituacao[0]->setChecked(true);
    top->addWidget(selection.frame, 1);
    outer->addLayout(top);

    outer->addWidget(m_grid, 1);
    m_hint->setFrameShape(QFrame::Box);
    m_hint->setText(QStringLiteral("Para escolher clique duas vezes"));
    outer->addWidget(m_hint);
    addSearchButtons(outer, QStringLiteral("Cancelar"), true);

    setTabOrder({cmdConsultar, CheckTipo[1], CheckTipo[2], txtCodigo, txtNome, txtStatus, txtRazao, txtCentroCustos,
                 chkSituacao[0], chkSituacao[1], cmdFim});
    // Enter steps through the five text fields only, while the tab order above also takes in the
    // check boxes and buttons.
    setEnterOrder({txtCodigo, txtNome, txtStatus, txtRazao, txtCentroCustos});
    const QString kindHint = QStringLiteral("Escolha o tipo de Aplicação que deseja consultar");
    const QString stateHint = QStringLiteral("Escolha a situação da Aplicação que deseja consultar");
    // The keys are the object names, not the member names: "txtCódigo" and "txtRazão" carry
    // accents that txtCodigo and txtRazao lack.
    setHints({
        {QStringLiteral("txtCódigo"), QStringLiteral("Escolha o código que deseja consultar. Use % ou _ para definir filtros")},
        {QStringLiteral("txtNome"),
         QStringLiteral("Escolha a descrição abreviada que deseja consultar. Use % ou _ para definir filtros")},
        {QStringLiteral("txtStatus"), QStringLiteral("Escolha o status que deseja consultar.")},
        {QStringLiteral("txtRazão"), QStringLiteral("Escolha a descrição que deseja consultar. Use % ou _ para definir filtros")},
        {QStringLiteral("txtCentroCustos"),
         QStringLiteral("Escolha o centro de Custos que deseja consultar. Use % ou _ para definir filtros")},
        {QStringLiteral("chkSituacao(0)"), stateHint},
        {QStringLiteral("chkSituacao(1)"), stateHint},
        {QStringLiteral("CheckTipo(1)"), kindHint},
        {QStringLiteral("CheckTipo(2)"), kindHint},
        {QStringLiteral("grdconsulta"),
         QStringLiteral("Consultando Aplicações. Para escolher clique duas vezes, para ordenar selecione a coluna. "
                        "F2-Copia seleção ")},
    });
    installKeyPreview();
    placeOnScreen(2);
    // The dialog opens on "&Processar": Enter at once searches with the boxes as preset.
    cmdConsultar->setDefault(true);
    cmdConsultar->setFocus();
    busy(false);
}

// Appends the conditions one after another, each value bound together with its question mark so
// that both stay in the same order. At least one CheckTipo box must be ticked, which search()
// checks beforehand.
platform::Statement ApplicationSearch::buildSql(const QString &unit) const
{
    platform::Statement sql = QStringLiteral("SELECT AAPLC_CODIGO        AS CODIGO     ,"
                                 "       AAPLC_DESCRICAO     AS DESCRICAO  ,"
                                 "       AAPLC_ABREVIADA     AS ABREVIADA  ,"
                                 "       AAPDT_CENTRO        AS CENTRO     ,"
                                 "       AAPLC_DATA_CAD      AS DATA_CAD   ,"
                                 "       AAPLC_DATA_INI      AS DATA_INI   ,"
                                 "       AAPLC_DATA_ATU      AS DATA_ATU   ,"
                                 "       AAPLC_DATA_ENC      AS DATA_ENC   ,"
                                 "       AAPLC_MATR_ENC      AS MATR_ENC   ,"
                                 "       AAPLC_STATUS        AS STATUS     ,"
                                 "       AAPLC_ENCERRADA     AS ENCERRADA  ,"
                                 "       AAPLC_TIPO_EMPR     AS TIPO_EMPR  ,"
                                 "       AAPLC_COD_EMPR      AS COD_EMPR   ,"
                                 "       AEMPR_RAZAO_SOCIAL  AS RAZAO_SOCIAL,"
                                 "       AAPDT_PERMITE_CST   AS PERMITE_CST,"
                                 "       AAPDT_PERMITE_TS    AS PERMITE_TS  ");
    // The three tables are joined by equality, so an application without a row for this company
    // and unit in GRLAAPDT, or without its match in SUPAEMPR, is not listed.
    sql += QStringLiteral(" FROM GRLAAPLC,GRLAAPDT,SUPAEMPR ");
    sql += QStringLiteral("WHERE AAPLC_TIPO_EMPR = AEMPR_TIPO ");
    sql.bind(QStringLiteral(" AND  AAPDT_EMPRESA = ? "), session().CurrentCompany);
    sql.bind(QStringLiteral(" AND  AAPDT_UNIDADE = ? "), unit);
    sql += QStringLiteral(" AND  AAPDT_APLICACAO = AAPLC_CODIGO AND (");
    // With both boxes ticked the group reads ( AAPDT_PERMITE_CST = 'S' OR AAPDT_PERMITE_TS = 'S'
    // ). The parentheses matter: AND binds tighter than OR, so without them the second kind would
    // slip past the company and unit conditions.
    if (CheckTipo[1]->isChecked())
        sql += QStringLiteral("     AAPDT_PERMITE_CST = 'S' ");
    if (CheckTipo[2]->isChecked())
        sql += CheckTipo[1]->isChecked() ? QStringLiteral(" OR  AAPDT_PERMITE_TS = 'S' ")
                                         : QStringLiteral("     AAPDT_PERMITE_TS = 'S' ");
    sql += QStringLiteral(" ) AND AAPLC_COD_EMPR  = AEMPR_CODIGO ");
    // Some pieces start with "AND" without a space before it; the space that ends the preceding
    // text keeps them apart, whichever filters are left out.
    sql += likeFilter(QStringLiteral(" AND AAPLC_CODIGO LIKE "), txtCodigo->text());
    sql += likeFilter(QStringLiteral("AND AAPLC_ABREVIADA LIKE "), txtNome->text());
    sql += likeFilter(QStringLiteral("AND AAPLC_DESCRICAO LIKE "), txtRazao->text());
    sql += likeFilter(QStringLiteral("AND AAPDT_CENTRO LIKE "), txtCentroCustos->text());
    // A typed status narrows the list to the applications of that status.
    if (!txtStatus->text().isEmpty())
        sql.bind(QStringLiteral(" AND AAPLC_STATUS = ? "), txtStatus->text());
    // Both boxes ticked or both clear add no condition, so open and closed applications are listed
    // alike.
    if (chkSituacao[0]->isChecked() != chkSituacao[1]->isChecked())
        sql += chkSituacao[0]->isChecked() ? QStringLiteral(" AND AAPLC_ENCERRADA = 'N' ")
                                           : QStringLiteral(" AND AAPLC_ENCERRADA = 'S' ");
    sql += QStringLiteral(" ORDER BY AAPLC_CODIGO");
    return sql;
}

void ApplicationSearch::search()
{
    // With neither box ticked, buildSql() would leave an empty pair of parentheses, which is not
    // valid SQL. Returning here, ahead of busy(true), also keeps the busy calls paired.
    if (!CheckTipo[1]->isChecked() && !CheckTipo[2]->isChecked()) {
        platform::prompter().message(QStringLiteral("Pelo memos uma opção deverá ser selecionada."),
                                     platform::Prompter::Icon::Warning);
        return;
    }
    busy(true);
    QApplication::processEvents();
    FlexGrid *g = m_grid;
    // The position in this list is the grid column, and shownAs, align and the headings follow the
    // same order. Moving a field means changing all four, and the dates must stay at 3 to 6 for
    // the hidden copies and sortRule().
    const char *names[] = {"CODIGO", "DESCRICAO", "CENTRO", "DATA_CAD", "DATA_INI", "DATA_ATU", "DATA_ENC",
                           "MATR_ENC", "STATUS", "TIPO_EMPR", "COD_EMPR", "RAZAO_SOCIAL", "PERMITE_CST",
                           "PERMITE_TS"};
    // Shown as stored (0), trimmed (1) or as a date (2); left (1) or centred (4).
    const int shownAs[14] = {0, 1, 1, 2, 2, 2, 2, 1, 0, 0, 0, 1, 0, 0};
    const int align[14] = {1, 1, 1, 4, 4, 4, 4, 1, 4, 4, 1, 1, 4, 4};
    // Out of capacity is reported like any other failure here; the dialog stays open.
    const FillResult result = fillList(
        buildSql(ModKQ::GetDefaultUnit()),
        [&](const platform::Recordset &) {
            g->setFixedCols(0);
            // Only the heading row is kept, so a repeated search does not add to the old list.
            g->setRows(1);
            g->setCols(18);
            // The marks before the headings agree with align: "<" where it holds 1, "^" where it
            // holds 4.
            g->setFormatString(QStringLiteral("<Código|<Descrição|<Centro de Custo|^Cadastro|^Início|^Ult.Atual.|"
                                              "^Encerramento|<Matr. Enc.|^Status|^Tipo|<Código|<Razão Social|^Custo|"
                                              "^Time Sheet"));
            // Columns 14 to 17 hold sort keys, so they get no width.
            for (int c = 14; c < 18; ++c)
                g->setColWidth(c, 0);
        },
        [&](const platform::Recordset &rs, int r) {
            g->setRow(r);
            g->setCol(0);
            QString cells[18];
            for (int c = 0; c < 14; ++c) {
                const QString v = rs.text(QString::fromLatin1(names[c]));
                // The code in column 0 is not trimmed, so rowChosen() hands it back as the table
                // gave it.
                cells[c] = shownAs[c] == 1 ? v.trimmed() : shownAs[c] == 2 ? shownDate(v) : v;
            }
            // Names 3 to 6 are the dates, copied here unformatted: DATA_CAD goes to column 14 and
            // DATA_ENC to 17.
            for (int c = 0; c < 4; ++c)
                cells[14 + c] = rs.text(QString::fromLatin1(names[3 + c]));
            // Only the shown columns are fitted to their text; the key columns are left out so
            // that they keep their zero width.
            for (int c = 0; c < 14; ++c)
                fitCell(r, c, align[c], cells[c]);
            for (int c = 0; c < 18; ++c)
                g->setTextMatrix(r, c, cells[c]);
        });
    // An empty result still shows the list with its headings. Any other outcome skips these steps,
    // yet busy(false) below runs in either case.
    if (result == FillResult::Rows || result == FillResult::Empty) {
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setRow(1);
        g->setCol(0);
        showList();
    }
    busy(false);
    QApplication::processEvents();
}

bool ApplicationSearch::sortRule(int clickedCol, int *keyCol, SortKind *kind)
{
    // The hidden key columns, and anything outside the grid, offer no sorting.
    if (clickedCol < 0 || clickedCol > 13)
        return false;
    // Clicking "Início", column 4, sorts by column 15. As shown, "02/04/2024" would come before
    // "15/03/2024" because the day leads; as stored, 20240315 is less than 20240402.
    if (clickedCol >= 3 && clickedCol <= 6) {
        *keyCol = clickedCol + 11;   // the stored YYYYMMDD dates, as numbers
        *kind = SortKind::Numeric;
    } else {
        *keyCol = clickedCol;
        *kind = SortKind::Generic;
    }
    return true;
}

void ApplicationSearch::rowChosen(int row)
{
    // A row without a code hands nothing back, and the calling field keeps its content.
    const QString code = m_grid->TextMatrix(row, 0);
    if (code.isEmpty())
        return;
    handBack(callerControl(), code);
}

void ShowApplicationSearch()
{
    // exec() returns once the dialog has closed. There is no result to pass on, since rowChosen()
    // has already handed over any chosen code.
    ApplicationSearch dialog;
    dialog.exec();
}

} // namespace services
