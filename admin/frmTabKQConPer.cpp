/*
 * Lists function authorisations within ranges of companies, users and functions, and prints them.
 * The existence check and the list take the same ranges, read from the fields each time. printRow
 * handles two kinds of row, told apart by the first cell: filled, it is a heading line; blank, it
 * is an authorisation with its function, module and last change.
 */
#include "admin/frmTabKQConPer.h"

#include "admin/AccessQueries.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"

#include <QLineEdit>

using platform::FlexGrid;
using services::ReportPage;

namespace admin {

namespace {

services::QueryWindow::Options authorisationQueryOptions()
{
    auto o = GridReportWindow::listOptions(
        frmTabKQConPer::description(), QStringLiteral("Consultando layout conforme parâmetros solicitados. F2-Copia seleção"));
    o.absentButtons = {QStringLiteral("cmdGeraArq")};
    o.capacityMessage =
        QStringLiteral("Informação selecionada excede a capacidade da consulta, não será mostrada toda a informação");
    return o;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmTabKQConPer, "mnuTabKQConPer", "mnuTabKQUtl", 4, "Consulta Autorizações a Funções", 114,
                   "1.1.4-. Consulta Permissões a Funções", true)

frmTabKQConPer::frmTabKQConPer(QWidget *parent) : GridReportWindow(authorisationQueryOptions(), parent)
{
    m_companies = addRange(QStringLiteral("txtEmpresaInicial"), QStringLiteral("txtEmpresaFinal"), QStringLiteral("Empresa"), 2,
                           QStringLiteral("Informe o código da empresa Inicial. F2 - Consulta códigos de Empresas."),
                           QStringLiteral("Informe o código da empresa Final. F2 - Consulta códigos de Empresas."),
                           QStringLiteral("O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija."),
                           true);
    // addRange has already made the fields, so the value standing now is set as well as the start
    // value. 00 to 99 covers every two-digit code.
    m_companies.initial->startValue = QStringLiteral("00");
    m_companies.final->startValue = QStringLiteral("99");
    m_companies.initial->setValue(QStringLiteral("00"));
    m_companies.final->setValue(QStringLiteral("99"));
    m_users = addRange(QStringLiteral("txtMatriculaInicial"), QStringLiteral("txtMatriculaFinal"), QStringLiteral("Matrícula"), 15,
                       QStringLiteral("Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas"),
                       QStringLiteral("Informe a Sigla do Usuário final. F2 - Consulta Matrículas"),
                       QStringLiteral("Matrícula inicial deverá ser menor ou igual a final. Verifique e corrija."), true);
    m_functions = addRange(QStringLiteral("txtFuncaoInicial"), QStringLiteral("txtFuncaoFinal"), QStringLiteral("Função"), 8,
                           QStringLiteral("Informe a função inicial. F2 - Consulta Funções"),
                           QStringLiteral("Informe a função final. F2 - Consulta Funções"),
                           QStringLiteral("Função inicial deverá ser menor ou igual a final. Verifique e corrija."), true);
    // The three lists offer only codes that occur in PERMISSAOKQ or AUTORIZAMATKQ; the joins of
    // the first two also drop codes without a matching name row.
    lookupOf(m_companies, QStringLiteral("Selecione uma Empresa"),
             QStringLiteral("SELECT DISTINCT PERMISSAOKQ.CODIGOEMP AS CODIGO, VIEWEMPUNIDS.NOMEABREV AS NOME "
                            "FROM PERMISSAOKQ, VIEWEMPUNIDS WHERE PERMISSAOKQ.CODIGOEMP = VIEWEMPUNIDS.EMPRESA ORDER BY 1"));
    lookupOf(m_users, QStringLiteral("Selecione uma Matrícula"),
             QStringLiteral("SELECT DISTINCT PERMISSAOKQ.MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                            "FROM PERMISSAOKQ, GRLAMATR WHERE PERMISSAOKQ.MATRICULA = GRLAMATR.AMATR_MATRICULA ORDER BY 1"));
    lookupOf(m_functions, QStringLiteral("Selecione uma Função"),
             QStringLiteral("SELECT DISTINCT FUNCAO AS CODIGO, ' ' AS NOME FROM AUTORIZAMATKQ ORDER BY 1"));

    // These are cells 0 to 6, which produceRows and printRow address by number; a moved column
    // must be followed there.
    setColumns({column(QStringLiteral("Matr./Empresa")), column(QStringLiteral("Função")),
                column(QStringLiteral("Nome/Descrição")), column(QStringLiteral("Módulo")),
                column(QStringLiteral("Observação")), column(QStringLiteral("Data Atual."), FlexGrid::AlignCenterCenter),
                column(QStringLiteral("Matr. Atual."))});
    finishSetup();
}

AuthorisationRanges frmTabKQConPer::ranges() const
{
    // Filled by position: companies, users, functions, each from and then to.
    return {m_companies.initial->value(), m_companies.final->value(), m_users.initial->value(),
            m_users.final->value(),       m_functions.initial->value(), m_functions.final->value()};
}

// Whether any authorisation lies in the ranges.
bool frmTabKQConPer::sideQueries()
{
    return anyFound(authorisationExistence(ranges()), QStringLiteral("txtEmpresaInicial"));
}

platform::Statement frmTabKQConPer::queryStatement()
{
    return authorisationList(ranges());
}

void frmTabKQConPer::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    // The underline goes to cell 2, the description, and printRow reads it from the same cell.
    authorisationRows(rs, [&rows](ListRow &&r) { rows.detail(r.cells).setUnderline(2, r.underline); });
}

// ---- the report ----------------------------------------------------------------------------

int frmTabKQConPer::pageHeader(ReportPage &page)
{
    page.beginHeader(options().menuCaption, QStringLiteral("RELAÇÃO DE AUTORIZAÇÕES POR MATRÍCULA/EMPRESA"));
    page.endLine();
    // The three ranges share one line: with full codes the company text is 21 characters long and
    // ends before 25; the user text is 14 + 15 + 5 + 15 = 49 and ends at 73, before 77.
    page.at(1, QStringLiteral("EMPRESA DE: ") + m_companies.initial->value() + QStringLiteral(" ATÉ ")
                   + m_companies.final->value());
    page.at(25, QStringLiteral("MATRÍCULA DE: ") + m_users.initial->value() + QStringLiteral(" ATÉ ") + m_users.final->value());
    page.lineAt(77, QStringLiteral("FUNÇÃO DE: ") + m_functions.initial->value() + QStringLiteral(" ATÉ ")
                        + m_functions.final->value());
    page.endLine();
    QString titles(ReportPage::Columns, QLatin1Char(' '));
    // Columns count from 1 and string positions from 0, hence the minus one. Overwriting as many
    // blanks as the text has characters keeps the line's length: FUNÇÃO at 17 takes positions 16
    // to 21.
    auto place = [&titles](int column, const QString &text) { titles.replace(column - 1, text.size(), text); };
    place(1, QStringLiteral("MATR./EMPRESA"));
    place(17, QStringLiteral("FUNÇÃO"));
    place(26, QStringLiteral("DESCRIÇÃO"));
    place(92, QStringLiteral("MÓDULO"));
    place(129, QStringLiteral("DATA ATUAL."));
    place(141, QStringLiteral("MATR. ATUAL."));
    page.lineAt(1, titles);
    // Twenty-five blanks put this title at column 26, where printRow writes the observation.
    page.lineAt(1, ReportPage::padCut(QString(25, QLatin1Char(' ')) + QStringLiteral("OBSERVAÇÃO"), ReportPage::Columns));
    page.rule();
    // One more than the connection and function reports return, as this header has a second title
    // line; adding or removing a header line must change it too.
    return 10;
}

void frmTabKQConPer::printRow(ReportPage &page, int index)
{
    const services::RowModel::Row &r = printedRow(index);
    // Two lines are asked for even when one is printed, as an observation takes a second line and
    // belongs with its row.
    page.ensureRoom(2);
    // A heading row has its name in cell 2, printed here at column 17, and takes one line only.
    if (!r.cell(0).trimmed().isEmpty()) {
        page.at(1, r.cell(0));
        page.lineAt(17, r.cell(2));
        page.lineCounter += 1;
        return;
    }
    // The asterisk and its blank take two of the 65 places, leaving 63 for an underlined
    // description. The cut ends the text at column 90, and the module's 37 places from 92 end at
    // 128, so neither runs into the next field.
    const QString description = (r.underline(2) ? QStringLiteral("* ") : QString()) + r.cell(2).trimmed();
    page.at(17, r.cell(1));
    page.at(26, ReportPage::padCut(description, 65));
    page.at(92, ReportPage::padCut(r.cell(3).trimmed(), 37));
    page.at(130, r.cell(5));
    page.lineAt(141, r.cell(6));
    page.lineCounter += 1;
    if (!r.cell(4).trimmed().isEmpty()) {
        page.lineAt(26, r.cell(4));
        page.lineCounter += 1;
    }
}

} // namespace admin

