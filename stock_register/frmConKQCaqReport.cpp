/*
 * Prints the comparison of two years in fixed text columns, from row cells the window has already
 * formatted, so no amount is computed here. pageHeader writes the titles and printLines the rows;
 * the two share their column arithmetic, with the number fields ending at column 155 in both
 * layouts, so a width changed in one must change in the other. printRow and printClosing decide
 * what is skipped, how much room is asked for and whether the text is bold, then hand the row to
 * printLines.
 */
#include "stock_register/frmConKQCaqReport.h"

#include "platform/FlexGrid.h"
#include "stock_register/frmConKQCaq.h"

namespace stock_register {

using services::ReportPage;

namespace {

QString upperTrim(const QString &text)
{
    return text.trimmed().toUpper();
}

} // namespace

// Returns 7 for the year layout and 12 for the monthly one: a single title line becomes four lines
// of month names, one for the total and one of column titles.
int frmConKQCaqReport::pageHeader(ReportPage &page)
{
    static const char *const groupings[3] = {"- RESUMO POR : FAMÍLIA", "- RESUMO POR : PRODUTO",
                                             "- RESUMO POR : FAMÍLIA/PRODUTO"};
    const int gr = m_window->grouping();
    QString title = ReportPage::padCut(QStringLiteral("VARIAÇÃO NO CUSTO DE AQUISIÇÃO ENTRE ANO: ")
                                           + m_window->text(QStringLiteral("txtAnoOrigem")) + QStringLiteral(" E ANO: ")
                                           + m_window->text(QStringLiteral("txtAnoDest")),
                                       59);
    // A grouping outside 0 to 2 leaves 30 blanks, so the currency text keeps its column. The
    // longest caption, "- RESUMO POR : FAMÍLIA/PRODUTO", is exactly 30 characters.
    title += ReportPage::padCut(gr >= 0 && gr <= 2 ? QString::fromUtf8(groupings[gr]) : QString(), 30);
    if (m_window->mode(QStringLiteral("optMoeda")) >= 0)
        title += QStringLiteral("- EM ") + m_window->currencyCaption();
    page.beginHeader(m_window->options().menuCaption, title);
    page.endLine();
    auto t = [this](const char *name) { return m_window->text(QString::fromLatin1(name)); };
    page.at(1, QStringLiteral("FAMÍLIA DE MATERIAIS DE: ") + t("txtFamiliaInicial") + QStringLiteral(" ATÉ ")
                   + t("txtFamiliaFinal"));
    page.at(60, QStringLiteral("CÓDIGO DE ITEM DE: ") + t("txtProdutoInicial") + QStringLiteral(" ATÉ ") + t("txtProdutoFinal"));
    page.endLine();
    page.endLine();
    if (m_window->yearOnly()) {
        // 99 + 14 puts the first three titles up to column 113, where the year fields of
        // printLines begin; 3 x 14 more end at 155.
        page.lineAt(1, ReportPage::padCut(upperTrim(m_window->title(0, 1)), 99) + ReportPage::field14(upperTrim(m_window->title(0, 41)))
                           + ReportPage::field14(upperTrim(m_window->title(1, 39)))
                           + ReportPage::field14(upperTrim(m_window->title(1, 40)))
                           + ReportPage::field14(upperTrim(m_window->title(1, 41))));
        page.rule();
        return 7;
    }
    const QString indent(29, QLatin1Char(' '));
    QString text = ReportPage::padCut(upperTrim(m_window->title(0, 1)), 29);
    // Columns 5, 8, 11 and so on carry the names, one for three grid columns. Three names of 42
    // after the indent of 29 make 155; "Total" takes 126 and so fills a line alone.
    for (int col = 5; col < frmConKQCaq::Cols; col += 3) {
        const QString name = m_window->title(0, col).trimmed();
        text += ReportPage::rightIn(name.toUpper(), name == QLatin1String("Total") ? 126 : 42);
        if (text.size() >= ReportPage::Columns) {
            page.lineAt(1, text);
            text = indent;
        }
    }
    text = indent;
    // Stops after nine titles, 29 + 9 x 14 = 155: the titles of the first three months serve the
    // four month lines below.
    for (int col = 3; col < frmConKQCaq::Cols && text.size() <= 154; ++col)
        text += ReportPage::field14(upperTrim(m_window->title(1, col)));
    page.lineAt(1, text);
    page.rule();
    return 12;
}

frmConKQCaqReport::frmConKQCaqReport(frmConKQCaq *window) : RowsReport(*window), m_window(window) {}

void frmConKQCaqReport::printLines(ReportPage &page, const services::RowModel::Row &row, bool totals)
{
    const platform::FlexGrid &g = *m_window->grid();   // its widths tell the columns shown
    const QString c0 = row.cell(0);
    const QString c1 = row.cell(1);
    const QString c2 = row.cell(2);
    // A grand total has its caption in column 1, so column 0 is not consulted there.
    const bool keyed = totals ? !c1.trimmed().isEmpty() : !(c0.trimmed().isEmpty() && c1.trimmed().isEmpty());
    const QString yearFields = ReportPage::field14(row.cell(39)) + ReportPage::field14(row.cell(40)) + ReportPage::field14(row.cell(41));
    if (m_window->yearOnly()) {
        QString key;
        // The three forms of the key are 113 wide: 101 for the key, as in 16 + 3 + 82, and 12 for
        // column 2.
        if (keyed && totals)
            key = ReportPage::padCut(ReportPage::padCut(upperTrim(c1), 101) + c2, 113);
        else if (keyed)
            key = ReportPage::padCut(ReportPage::padCut(c0, 16) + QStringLiteral(" - ") + ReportPage::padCut(c1.trimmed(), 82) + c2,
                                     113);
        else
            key = QString(101, QLatin1Char(' ')) + ReportPage::padCut(c2, 12);
        page.lineAt(1, key + yearFields);
        page.lineCounter += 1;
        return;
    }
    QString text;
    if (totals) {
        text = (keyed ? ReportPage::padCut(upperTrim(c1), 17) : QString(17, QLatin1Char(' '))) + ReportPage::padCut(c2, 12);
    } else {
        if (keyed) {
            page.lineAt(1, ReportPage::padCut(ReportPage::padCut(c0, 16) + QStringLiteral(" - ") + ReportPage::padCut(c1.trimmed(), 80),
                                              ReportPage::Columns));
            page.lineCounter += 1;
        }
        text = QString(17, QLatin1Char(' ')) + ReportPage::padCut(c2, 12);
    }
    // Columns 3 to 38 are twelve months of three fields; nine fields complete a line at 155,
    // giving four lines when no column is hidden.
    for (int col = 3; col <= 38; ++col) {
        if (g.ColWidth(col) < 1)
            continue;
        text += ReportPage::field14(row.cell(col));
        if (text.size() > 154) {
            page.lineAt(1, text);
            page.lineCounter += 1;
            text = QString(29, QLatin1Char(' '));
        }
    }
    text = QString(113, QLatin1Char(' '));
    for (int col = 39; col <= 41; ++col) {
        if (g.ColWidth(col) < 1)
            continue;
        text += ReportPage::field14(row.cell(col));
        if (text.size() >= ReportPage::Columns)
            page.lineAt(1, text);
    }
    page.lineCounter += 1;
}

void frmConKQCaqReport::printRow(ReportPage &page, int index)
{
    const services::RowModel::Row &row = printedRow(index);
    if (row.cell(2).trimmed().isEmpty())
        return;
    // Under the months one row takes up to 6 lines: the key, four of months and the year's.
    page.ensureRoom(m_window->yearOnly() ? 3 : 6);
    const bool keyed = !(row.cell(0).trimmed().isEmpty() && row.cell(1).trimmed().isEmpty());
    const bool bold = row.bold || (!row.looks.empty() && row.looks.front().bold);
    // A row without key keeps the face in use when it is bold itself (normal after a page header).
    if (keyed || !bold)
        page.surface().setBold(bold);
    printLines(page, row, false);
}

void frmConKQCaqReport::printClosing(ReportPage &page)
{
    // The family and item groupings get a blank line before the grand totals.
    if (m_window->grouping() != frmConKQCaq::ByFamilyItem) {
        page.ensureRoom(1);
        page.endLine();
        page.lineCounter += 1;
    }
    for (const services::RowModel::Row *row : grandTotals()) {
        if (row->cell(2).trimmed().isEmpty())
            continue;
        page.ensureRoom(m_window->yearOnly() ? 3 : 6);
        page.surface().setBold(true);
        printLines(page, *row, true);
    }
}

} // namespace stock_register
