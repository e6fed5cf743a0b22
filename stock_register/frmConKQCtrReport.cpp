/*
 * Prints the rows of the stock register window as a paged text report. The page header names the
 * grouping, the limit date and the filter ranges, then the column titles. The body prints
 * headings, subtotals and items row by row, and the closing prints the grand totals. Items,
 * subtotals and grand totals all pass their cost cells to one routine, which picks cells by the
 * window's ticked types and currencies. The titles walk the same ticks in the same order and
 * widths, so both sides must change together.
 */
#include "stock_register/frmConKQCtrReport.h"

#include "stock_register/frmConKQCtr.h"

namespace stock_register {

using services::ReportPage;

namespace {

// Texts placed at columns (1-based) of a blank line of `width` characters.
void place(QString &line, int column, const QString &text)
{
    // Overwrites as many characters as the text has, so titles further right keep their columns.
    // The line must already be padded to full width.
    line.replace(column - 1, text.size(), text);
}

} // namespace

// Plain layout: one 19-wide title per ticked type and currency, all unit values before all totals.
// With both types and currencies 1 and 3 ticked, that is four titles in 76 characters. Detailed
// layout: one 15-wide title per component, since type and currency stand in each value line's
// label.
QString frmConKQCtrReport::valueTitles() const
{
    QString t;
    if (m_window->detailed()) {
        for (const QString &abbrev : m_window->componentAbbreviations())
            t += ReportPage::rightIn(abbrev, 15);
        return t;
    }
    for (int type = 0; type < 2; ++type) {
        if (!(type == 0 ? m_window->averageTicked() : m_window->totalTicked()))
            continue;
        for (int c = 1; c <= 3; ++c)
            if (m_window->currencyTicked(c))
                t += ReportPage::rightIn((type == 0 ? QStringLiteral("VLR.UNIT. EM ") : QStringLiteral("VLR.TOTAL EM "))
                                             + m_window->currencyName(c),
                                         19);
    }
    return t;
}

int frmConKQCtrReport::pageHeader(ReportPage &page)
{
    static const char *const titles[5] = {"REGISTRO DE ESTOQUE FINANCEIRO AGRUPADO POR FAMÍLIA ATÉ ",
                                          "REGISTRO DE ESTOQUE FINANCEIRO AGRUPADO POR PROCEDÊNCIA ATÉ ",
                                          "REGISTRO DE ESTOQUE FINANCEIRO AGRUPADO POR STATUS ATÉ ",
                                          "REGISTRO DE ESTOQUE FINANCEIRO AGRUPADO POR C. CONTÁBIL ATÉ ",
                                          "REGISTRO DE ESTOQUE FINANCEIRO ATÉ "};
    static const char *const headings[5] = {"FAMÍLIA/CÓDIGO DE ITEM", "PROCEDÊNCIA/CÓDIGO DE ITEM",
                                            "STATUS ITEM/CÓDIGO DE ITEM", "C. CONTÁBIL/CÓDIGO DE ITEM",
                                            "CÓDIGO DE ITEM"};
    // A heading that comes first after a page header gets no blank line above it.
    m_headingMark = false;
    const int mode = m_window->grouping();
    // Any mode outside 0 to 3 takes the fifth, ungrouped title and heading.
    const int m = mode >= 0 && mode <= 3 ? mode : 4;
    // The box holds the date without separators: "31122024" prints as "31/12/2024".
    const QString d = m_window->text(QStringLiteral("txtInicial"));
    const QString date = d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4);
    page.beginHeader(m_window->options().menuCaption, QString::fromUtf8(titles[m]) + date);
    page.endLine();
    auto t = [this](const char *name) { return m_window->text(QString::fromLatin1(name)); };
    page.at(1, QStringLiteral("FAMÍLIA DE: ") + t("txtFamiliaInicial") + QStringLiteral(" ATÉ ") + t("txtFamiliaFinal"));
    page.at(43, QStringLiteral("CÓDIGO DE ITEM DE: ") + t("txtProdutoInicial") + QStringLiteral(" ATÉ ") + t("txtProdutoFinal"));
    page.at(104, QStringLiteral("PROCEDÊNCIA DE: ") + t("txtProcedenciaInicial") + QStringLiteral(" ATÉ ")
                     + t("txtProcedenciaFinal"));
    page.at(132, QStringLiteral("STATUS DE: ") + t("txtStatusInicial") + QStringLiteral(" ATÉ ") + t("txtStatusFinal"));
    page.endLine();
    page.at(43, QStringLiteral("C. CONTÁBIL    DE: ") + t("txtContaContabilInicial") + QStringLiteral(" ATÉ ")
                    + t("txtContaContabilFinal"));
    page.endLine();
    page.endLine();
    QString titlesLine = ReportPage::padCut(QString::fromUtf8(headings[m]), ReportPage::Columns);
    place(titlesLine, 74, QStringLiteral("FAMÍLIA"));
    place(titlesLine, 85, QStringLiteral("P"));
    place(titlesLine, 87, QStringLiteral("ST"));
    place(titlesLine, 90, QStringLiteral("C. CONTÁBIL"));
    place(titlesLine, 102, QStringLiteral("ULT. CUSTO"));
    place(titlesLine, 142, QStringLiteral("QUANTIDADE"));
    place(titlesLine, 152, QStringLiteral("U/M"));
    page.at(1, titlesLine);
    page.at(1, ReportPage::rightIn(valueTitles(), ReportPage::Columns));
    page.endLine();
    page.rule();
    return 11;
}

// The window holds its report in a unique_ptr; the pointer back to it is not owning.
frmConKQCtrReport::frmConKQCtrReport(frmConKQCtr *window) : RowsReport(*window), m_window(window) {}

void frmConKQCtrReport::valueLines(ReportPage &page, const services::RowModel::Row &row)
{
    const bool avg = m_window->averageTicked();
    const bool tot = m_window->totalTicked();
    if (!m_window->detailed()) {
        QString text;
        for (int type = 0; type < 2; ++type) {
            if (!(type == 0 ? avg : tot))
                continue;
            // Averages sit in cells 9 to 11 and totals in 12 to 14: the total in currency 2 is
            // cell 8 + 3 + 2 = 13.
            for (int c = 1; c <= 3; ++c)
                if (m_window->currencyTicked(c))
                    text += ReportPage::rightIn(row.cell(8 + 3 * type + c), 19);
        }
        page.ensureRoom(1);
        page.lineAt(1, ReportPage::rightIn(text, ReportPage::Columns));
        page.lineCounter += 1;
        return;
    }
    for (int type = 0; type < 2; ++type) {
        if (!(type == 0 ? avg : tot))
            continue;
        for (int c = 1; c <= 3; ++c) {
            if (!m_window->currencyTicked(c))
                continue;
            QString text;
            // Each component takes six cells, three averages then three totals: for k = 2, the
            // total in currency 3 is cell 8 + 12 + 3 + 3 = 26.
            for (int k = 0; k < frmConKQCtr::Components; ++k)
                text += ReportPage::rightIn(row.cell(8 + 6 * k + 3 * type + c), 15);
            // A currency whose component cells are all blank gets no line, not even its label.
            if (text.trimmed().isEmpty())
                continue;
            const QString label = (type == 0 ? QStringLiteral("            CUSTO MÉDIO EM ")
                                             : QStringLiteral("            CUSTO TOTAL EM "))
                + m_window->currencyName(c);
            page.ensureRoom(1);
            page.lineAt(1, ReportPage::padCut(label, 35) + text);
            page.lineCounter += 1;
        }
    }
}

void frmConKQCtrReport::printRow(ReportPage &page, int index)
{
    const services::RowModel::Row &r = printedRow(index);
    // Room is asked for before the heading mark is tested, because a page header clears that mark.
    // Two lines cover a heading with its blank line, or an item with its first value line.
    page.ensureRoom(2);
    if (r.kind == services::RowModel::Kind::Heading) {
        if (m_headingMark) {
            page.endLine();
            page.lineCounter += 1;
        }
        page.at(1, r.cell(0));
        page.lineAt(18, r.cell(1));
        page.lineCounter += 1;
        m_headingMark = true;
        return;
    }
    if (r.kind == services::RowModel::Kind::Subtotal) {
        // Each entry is the print column, the cell and, where given, a width.
        page.cellsAt(r, {{1, 0}, {18, 1}, {133, 5}, {145, 6, 11}});
        page.endLine();
        page.lineCounter += 1;
        valueLines(page, r);
        page.endLine();
        page.lineCounter += 1;
        return;
    }
    page.cellsAt(r, {{1, 0}, {18, 1}, {74, 2}, {85, 3}, {87, 4}, {90, 5}, {102, 8}, {136, 6, 15}, {152, 7}});
    page.endLine();
    page.lineCounter += 1;
    valueLines(page, r);
}

// Quantity and cell 5 use the same columns as in a subtotal row, so grand totals line up with the
// subtotals above.
void frmConKQCtrReport::printClosing(ReportPage &page)
{
    for (const services::RowModel::Row *r : grandTotals()) {
        page.ensureRoom(2);
        page.endLine();
        page.at(1, QStringLiteral("            TOTAL GERAL"));
        page.at(133, r->cell(5));
        page.lineAt(145, ReportPage::rightIn(r->cell(6), 11));
        page.lineCounter += 2;
        valueLines(page, *r);
    }
}

} // namespace stock_register
