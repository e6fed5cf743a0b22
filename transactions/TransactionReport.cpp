/*
 * Prints the transaction list from the window's own labels, fields and rows, so the paper repeats
 * the screen and no balance is worked out again. Heading, row cells and balance lines share fixed
 * print columns, and a column moved in one of them has to move in the others. The opening balance
 * goes out with the heading of page 1, the closing balance through printClosing.
 */
#include "transactions/TransactionReport.h"

#include "transactions/frmMovKQCtr.h"

#include <QLabel>

namespace transactions {

using services::ReportPage;

namespace {
QString trimmed(const QLabel *l) { return l->text().trimmed(); }
}

TransactionReport::TransactionReport(frmMovKQCtr &list) : RowsReport(list), m_list(list) {}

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
        // Each heading is 18 wide from column 102, so the three end at 119, 137 and 155, where the
        // 17-wide values from 103, 121 and 139 end too. Trailing blanks left on a name would pull
        // its heading off that edge.
        heads += ReportPage::rightIn(QStringLiteral("VALOR EM ") + n, 18);
    }
    page.lineAt(102, heads);
    page.rule();
    if (page.surface().page() == 1) {
        balanceLine(page, QStringLiteral("SALDO ANTERIOR"), true);
        page.endLine();
        // Two more than on the other pages: the balance line and the blank line after it.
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

void TransactionReport::printRow(ReportPage &page, int index)
{
    page.ensureRoom(1);
    const services::RowModel::Row &r = printedRow(index);
    page.cellsAt(r, {{1, 0}, {12, 1}, {26, 2}, {32, 3}, {43, 4}, {55, 5}, {71, 6}, {87, 7, 15}, {103, 8, 17},
                     {121, 9, 17}, {139, 10, 17}});
    page.endLine();
    page.lineCounter += 1;
}

void TransactionReport::printClosing(ReportPage &page)
{
    // Room for the blank line and the balance is asked for together, so that no page break parts
    // them.
    page.ensureRoom(2);
    page.endLine();
    balanceLine(page, QStringLiteral("SALDO FINAL"), false);
}

} // namespace transactions
