/*
 * Lists the active connections within a range of users and a range of applications, with totals of
 * connections and users under the grid, and prints the same rows. sideQueries empties the totals
 * and refuses ranges without a connection; queryStatement gives the list, and produceRows fills
 * the grid and the totals in one pass. The report reads the finished grid rows by cell number, so
 * the column order set in the constructor binds printRow as well.
 */
#include "admin/frmConTabCon.h"

#include "admin/AccessQueries.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/Session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

using platform::FlexGrid;

namespace admin {

namespace {

services::QueryWindow::Options connectionOptions()
{
    auto o = GridReportWindow::listOptions(frmConTabCon::description(),
                                           QStringLiteral("Consultando conforme parâmetros solicitados. F2-Copia seleção"));
    // Column 1 holds the user's name, the one column set up below without a title.
    o.fillerColumn = 1;
    o.gridWidth = 14495;
    o.exportLocksMenuItem = QStringLiteral("mnuConTabCon");
    o.noRowsText = QStringLiteral("Sem movimento");
    return o;
}

// Sets the dots from the right, so an insertion leaves the positions still to come unchanged:
// 1234567 gets a dot at 4, then at 1, and reads 1.234.567. The test i > 0 keeps 123456 from
// starting with a dot.
QString counter(int n)
{
    // "#,###,##0" with the workstation's thousands separator.
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmConTabCon, "mnuConTabCon", "mnuTabKQUtl", 5, "Consulta Conexões Ativas", 115,
                   "1.1.5-. Consulta conexões ativas", false)

frmConTabCon::frmConTabCon(QWidget *parent) : GridReportWindow(connectionOptions(), parent)
{
    const QString notOrdered = QStringLiteral("Matrícula inicial deverá ser menor ou igual a final. Verifique e corrija.");
    m_users = addRange(QStringLiteral("txtMatriculaInicial"), QStringLiteral("txtMatriculaFinal"), QStringLiteral("Matrícula"),
                       15, QStringLiteral("Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas conectadas"),
                       QStringLiteral("Informe a Sigla do Usuário final. F2 - Consulta Matrículas conectadas"), notOrdered, true);
    m_applications = addRange(QStringLiteral("txtFuncaoInicial"), QStringLiteral("txtFuncaoFinal"), QStringLiteral("Aplicativo"),
                              15, QStringLiteral("Informe o aplicativo inicial. F2 - Consulta Aplicativos em uso"),
                              QStringLiteral("Informe o aplicativo final. F2 - Consulta Aplicativos em uso"),
                              QStringLiteral("Aplicativo inicial deverá ser menor ou igual a final. Verifique e corrija."), true);
    // Only users with a connection are offered, and the join leaves out a connection whose user
    // has no row in GRLAMATR.
    const QString users = QStringLiteral("SELECT DISTINCT INFOCONEX.CODIGOMATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                                         "FROM INFOCONEX, GRLAMATR WHERE INFOCONEX.CODIGOMATRICULA = GRLAMATR.AMATR_MATRICULA "
                                         "ORDER BY 1");
    // The blank NOME gives this list the same two columns as the list of users.
    const QString apps = QStringLiteral("SELECT DISTINCT APLICACAO AS CODIGO, ' ' AS NOME FROM INFOCONEX ORDER BY 1");
    lookupOf(m_users, QStringLiteral("Selecione uma Matrícula conectada"), users);
    lookupOf(m_applications, QStringLiteral("Selecione um Aplicativo em uso"), apps);

    auto *counters = new QWidget(this);
    auto *row = new QHBoxLayout(counters);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // Returns the number's box for the member that later receives the total; the caption is not
    // kept. Both labels are children of counters, which deletes them.
    auto counterLabel = [counters, row](const QString &caption, const char *name) {
        row->addWidget(new QLabel(caption, counters));
        auto *l = new QLabel(counters);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Box);
        l->setMinimumWidth(90);
        row->addWidget(l);
        return l;
    };
    lblTotalConexao = counterLabel(QStringLiteral("Nº de conexões"), "lblTotalConexao");
    lblTotalUsuario = counterLabel(QStringLiteral("Nº de usuários"), "lblTotalUsuario");
    addBelowGrid(counters);

    setColumns({column(QStringLiteral("Matrícula")), column(QString()), column(QStringLiteral("Aplicativo")),
                column(QStringLiteral("IP de Conexão")), column(QStringLiteral("Data"), FlexGrid::AlignCenterCenter)});
    finishSetup();
}

ConnectionRanges frmConTabCon::ranges() const
{
    // Filled by position: user from and to, then application from and to. The order must follow
    // the fields of ConnectionRanges.
    return {m_users.initial->value(), m_users.final->value(), m_applications.initial->value(),
            m_applications.final->value()};
}

// Whether any connection lies in the ranges, whoever its user.
bool frmConTabCon::sideQueries()
{
    // Emptied before the check, so a refused query does not leave the totals of the previous one
    // on show.
    lblTotalConexao->clear();
    lblTotalUsuario->clear();
    return anyFound(connectionExistence(ranges()), QStringLiteral("txtMatriculaInicial"));
}

platform::Statement frmConTabCon::queryStatement()
{
    return connectionList(ranges());
}

void frmConTabCon::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    // With no rows connectionRows is not run, and the totals come from a default ConnectionCounts.
    ConnectionCounts counts;
    if (!rs.eof())
        counts = connectionRows(rs, [&rows](ListRow &&r) { rows.detail(r.cells); });
    lblTotalConexao->setText(counter(counts.connections));
    lblTotalUsuario->setText(counter(counts.users));
}

void frmConTabCon::clearExtra()
{
    lblTotalConexao->clear();
    lblTotalUsuario->clear();
}

// ---- the report ----------------------------------------------------------------------------

int frmConTabCon::pageHeader(services::ReportPage &page)
{
    page.beginHeader(options().menuCaption, QStringLiteral("RELAÇÃO DE CONEXÕES ATIVAS POR MATRÍCULA"));
    page.endLine();
    page.at(1, QStringLiteral("MATRÍCULA DE: ") + m_users.initial->value() + QStringLiteral(" ATÉ ") + m_users.final->value());
    page.lineAt(53, QStringLiteral("APLICATIVO DE: ") + m_applications.initial->value() + QStringLiteral(" ATÉ ")
                        + m_applications.final->value());
    page.endLine();
    // The blanks in this text place the titles over the columns printRow uses: APLICATIVO and IP
    // DA CONEXÃO start 16 apart, as 98 and 114 do. A column moved in one place must move in the
    // other.
    page.lineAt(1, QStringLiteral("MATRÍCULA       NOME                                                                             "
                                  "APLICATIVO      IP DA CONEXÃO   DATA ATUAL.               "));
    page.rule();
    return 9;
}

void frmConTabCon::printRow(services::ReportPage &page, int index)
{
    const services::RowModel::Row &r = printedRow(index);
    page.ensureRoom(1);
    // A blank user cell leaves out the name as well, so the line starts at column 98 with the
    // application.
    if (!r.cell(0).trimmed().isEmpty()) {
        page.at(1, r.cell(0));
        page.at(17, r.cell(1));
    }
    page.at(98, r.cell(2));
    page.at(114, r.cell(3));
    page.lineAt(130, r.cell(4));
    page.lineCounter += 1;
}

} // namespace admin

