/*
 * Finds catalogue entries by description and shows them as rows in which an underlined description
 * marks a menu. sideQueries settles whether the user is restricted and then checks that something
 * matches; queryStatement and produceRows build the list from the same search. The underline set
 * in produceRows is shared state: the double click uses it to tell menus from other entries, and
 * the report prints it as an asterisk.
 */
#include "admin/frmGridConFun.h"

#include "admin/AccessQueries.h"
#include "admin/AccessTables.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/MainFrame.h"
#include "services/Session.h"

#include <QCheckBox>
#include <QLineEdit>

using platform::FlexGrid;
using services::ReportPage;

namespace admin {

namespace {

services::QueryWindow::Options finderOptions()
{
    auto o = GridReportWindow::listOptions(frmGridConFun::description(),
                                           QStringLiteral("Consultando conforme parâmetros solicitados. Selecione a opção "
                                                          "de menu para abrir um programa. F2-Copia seleção"));
    o.absentButtons = {QStringLiteral("cmdGeraArq")};
    return o;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmGridConFun, "mnuGridConFun", "mnuAjuda", 3, "Consulta Funções", 0,
                   "Consulta Funções", true)

frmGridConFun::frmGridConFun(QWidget *parent) : GridReportWindow(finderOptions(), parent)
{
    Field f;
    f.name = QStringLiteral("txtFuncaoInicial");
    f.caption = QStringLiteral("Descrição da Função");
    f.width = 80;
    f.hint = QStringLiteral("Informe a descrição da função que deseja consultar. Use % ou _ para definir filtros. "
                            "F2 - Consulta Funções");
    f.f2 = F2Kind::Lookup;
    f.lookupCaption = QStringLiteral("Selecione uma Função");
    f.lookupSql = [] {
        return QStringLiteral("SELECT DISTINCT DESCRICAO AS CODIGO, MODULO AS NOME FROM ZUVKQMENUSEL ORDER BY 1");
    };
    // Keeps the address of the field addField returns, not of the local f, which ends with the
    // constructor.
    m_description = &addField(f);
    chkTodos = addCheckBox(QStringLiteral("chkTodos"), QStringLiteral("Mostar os menus independente da pesquisa"), true,
                           QStringLiteral("Selecione caso deseje consultar os menus independente da pesquisa."));

    // The table pair of this application, kept where every statement of the window reads it.
    const FinderTables tables = finderTables(QStringLiteral("Zuv/KQ"));
    // Hidden boxes hold the two table names; sideQueries and queryStatement both read them back
    // from here, so the check and the list work on the same tables.
    m_catalogueTable = new QLineEdit(tables.catalogue, this);
    m_catalogueTable->setObjectName(QStringLiteral("txtArqMenu"));
    m_catalogueTable->setVisible(false);
    m_authorisationTable = new QLineEdit(tables.authorisations, this);
    m_authorisationTable->setObjectName(QStringLiteral("txtArqMatr"));
    m_authorisationTable->setVisible(false);

    // Stands in front of the inherited column(), which has no parameter for hiding a column.
    auto column = [](const QString &title, bool hidden = false) {
        Column c;
        c.title = title;
        c.hidden = hidden;
        return c;
    };
    // The hidden columns still carry data: cell 3 is the menu name that the double click hands to
    // the main window.
    setColumns({column(QStringLiteral("Descrição")), column(QStringLiteral("Módulo")), column(QString(), true),
                column(QString(), true)});
    finishSetup();
    connect(grid(), &FlexGrid::DblClick, this, &frmGridConFun::rowDoubleClicked);
}

FinderSearch frmGridConFun::search() const
{
    const auto &s = services::session();
    // m_restricted is as the last sideQueries left it, so the search is right for the current user
    // only after that has run.
    return {m_restricted, s.CurrentCompany, s.CurrentUser, finderPattern(m_description->value())};
}

// The restriction is decided at every query; no matching entry stops it with the warning.
bool frmGridConFun::sideQueries()
{
    const auto &s = services::session();
    m_restricted = access::hasAuthorisations(s.CurrentCompany, s.CurrentUser);
    const FinderTables t{m_catalogueTable->text(), m_authorisationTable->text()};
    return anyFound(finderExistence(t, search()), QStringLiteral("txtFuncaoInicial"));
}

platform::Statement frmGridConFun::queryStatement()
{
    const auto &s = services::session();
    const FinderTables t{m_catalogueTable->text(), m_authorisationTable->text()};
    // The check box reaches only this statement. The check in sideQueries is not given it, so
    // ticking the box does not change whether a query is refused.
    const bool menus = chkTodos->isChecked();
    return finderList(t, search(), menus, s.ServerType);
}

void frmGridConFun::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    finderRows(rs, [&rows](ListRow &&r) { rows.detail(r.cells).setUnderline(0, r.underline); });
}

void frmGridConFun::finishGridExtra()
{
    grid()->setColWidth(0, 5750);
    grid()->setColWidth(1, 2750);
}

// A menu row opens that menu of the main window as a pop-up menu, when the user may use it.
void frmGridConFun::rowDoubleClicked()
{
    const int row = grid()->Row();
    const services::RowModel::Row *r = rowAt(row);
    // Row() is the current row and can be a data row even when the title is double-clicked;
    // MouseRow() below 1 rules that out. Without a model row or with a blank cell 3 there is
    // nothing to open.
    if (grid()->MouseRow() < 1 || !r || r->cell(3).trimmed().isEmpty())
        return;
    if (!r->underline(0)) {
        platform::prompter().message(QStringLiteral("Selecione uma opção de menu (opção sublinhada)"));
        return;
    }
    bool enabled = false;
    bool visible = false;
    services::MainFrame *frame = services::mainFrame();
    // A menu the main window does not know, or no main window at all, is answered with the row's
    // module; a known menu opens only if it is both enabled and visible.
    if (!frame || !frame->menuControlState(r->cell(3), &enabled, &visible)) {
        platform::prompter().message(QStringLiteral("Opção selecionada pertence ao módulo: ") + r->cell(1).trimmed());
        return;
    }
    if (enabled && visible)
        frame->popUpMenu(r->cell(3).trimmed());
    else
        platform::prompter().message(QStringLiteral("Não tem permissão para a opção selecionada"));
}

// ---- the report ----------------------------------------------------------------------------

int frmGridConFun::pageHeader(ReportPage &page)
{
    page.beginHeader(options().menuCaption,
                     QStringLiteral("RELAÇÃO DE FUNÇÕES")
                         + (chkTodos->isChecked() ? QStringLiteral(" MOSTRANDO MENUS INDEPENDENTE DA PESQUISA") : QString()));
    page.endLine();
    page.lineAt(1, QStringLiteral("DESCRIÇÃO DA FUNÇÃO: ") + m_description->value());
    page.endLine();
    // Padding the first title to 101 starts MÓDULO at column 102, where printRow writes the
    // module.
    page.lineAt(1, ReportPage::padCut(ReportPage::padCut(QStringLiteral("DESCRIÇÃO"), 101) + QStringLiteral("MÓDULO"),
                                      ReportPage::Columns));
    page.rule();
    return 9;
}

void frmGridConFun::printRow(ReportPage &page, int index)
{
    const services::RowModel::Row &r = printedRow(index);
    page.ensureRoom(1);
    // Both marks are two characters wide, so menus and other entries line up; of the 100 places,
    // 98 remain for the description.
    const QString mark = r.underline(0) ? QStringLiteral("* ") : QStringLiteral("  ");
    page.at(1, ReportPage::padCut(mark + r.cell(0).trimmed(), 100));
    page.lineAt(102, ReportPage::padCut(r.cell(1).trimmed(), 54));
    page.lineCounter += 1;
}

} // namespace admin

