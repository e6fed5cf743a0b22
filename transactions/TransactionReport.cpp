#include "transactions/TransactionReport.h"

#include "platform/FlexGrid.h"
#include "transactions/frmMovKQCtr.h"

#include <QLabel>

namespace transactions {

using services::ReportPage;

namespace {
QString trimmed(const QLabel *l) { return l->text().trimmed(); }
}

int TransactionReport::pageHeader(ReportPage &page)
{
    page.beginHeader(m_list.options().menuCaption, QStringLiteral("ATUALIZA VALOR DAS TRANSAÇÕES"));
    page.endLine();
    page.lineAt(1, QStringLiteral("CÓDIGO DO ITEM   DESCRIÇÃO                                               PROC. U/M   DATA INICIAL"));
    const QString date = m_list.text(QStringLiteral("txtDataOrc"));
    page.at(1, ReportPage::padCut(m_list.text(QStringLiteral("txtCódigoItem")), 16) + QLatin1Char(' ')
                   + m_list.lblDescricao->text());
    page.at(74, m_list.lblDescProcedencia->text());
    page.at(80, m_list.lblDescUnidMedida->text());
    page.lineAt(86, date.mid(0, 2) + QLatin1Char('/') + date.mid(2, 2) + QLatin1Char('/') + date.mid(4, 4));
    page.endLine();
    page.at(1, QStringLiteral("DATA       HORA          DOC.  NÚMERO     LOCALIZAÇÃO LOTE            APLICAÇÃO                  QTD."));
    QString heads;
    for (const QString &name : m_list.currencyNames()) {
        QString n = name;
        while (n.endsWith(QLatin1Char(' ')))
            n.chop(1);
        heads += ReportPage::rightIn(QStringLiteral("VALOR EM ") + n, 18);
    }
    page.lineAt(102, heads);
    page.rule();
    if (page.surface().page() == 1) {
        balanceLine(page, QStringLiteral("SALDO ANTERIOR"), true);
        page.endLine();
        return 12;
    }
    return 10;
}

void TransactionReport::balanceLine(ReportPage &page, const QString &caption, bool opening)
{
    const auto &labels = opening ? m_list.openingLabels : m_list.closingLabels;
    page.at(43, caption);
    page.at(87, ReportPage::rightIn(trimmed(labels[0]), 15));
    page.at(103, ReportPage::rightIn(trimmed(labels[1]), 17));
    page.at(121, ReportPage::rightIn(trimmed(labels[2]), 17));
    page.lineAt(139, ReportPage::rightIn(trimmed(labels[3]), 17));
}

int TransactionReport::rowCount() const
{
    return m_list.grid()->Rows() - 1;
}

void TransactionReport::printRow(ReportPage &page, int index)
{
    page.ensureRoom(1);
    const platform::FlexGrid *g = m_list.grid();
    const int r = index + 1;
    page.at(1, g->TextMatrix(r, 0));
    page.at(12, g->TextMatrix(r, 1));
    page.at(26, g->TextMatrix(r, 2));
    page.at(32, g->TextMatrix(r, 3));
    page.at(43, g->TextMatrix(r, 4));
    page.at(55, g->TextMatrix(r, 5));
    page.at(71, g->TextMatrix(r, 6));
    page.at(87, ReportPage::rightIn(g->TextMatrix(r, 7), 15));
    page.at(103, ReportPage::rightIn(g->TextMatrix(r, 8), 17));
    page.at(121, ReportPage::rightIn(g->TextMatrix(r, 9), 17));
    page.lineAt(139, ReportPage::rightIn(g->TextMatrix(r, 10), 17));
    page.lineCounter += 1;
}

void TransactionReport::printClosing(ReportPage &page)
{
    page.ensureRoom(2);
    page.endLine();
    balanceLine(page, QStringLiteral("SALDO FINAL"), false);
}

} // namespace transactions
