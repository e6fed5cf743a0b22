/*
 * Compares two counts of one inventory in a grid and on paper. The constructor lays out the
 * criteria, and comparison() turns them into the one value that the statement, the columns, the
 * header, the rows and the report work from. Grid positions are the same in every grouping: texts
 * in 0 to 4, quantities in 5 to 7, the description in 8 and hidden columns in 9 to 11. The report
 * prints from these cells by index, so a column moved in the grid must be moved in printRow() too.
 */
#include "inventory/frmConKQIvC.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"
#include "services/SummaryGroup.h"
#include "services/WindowDescription.h"

#include <QRadioButton>

using services::session;

namespace inventory {

namespace {

// Bare caption of the last two selection buttons; checkCount() appends the accepted count to it.
const QString Missing = QStringLiteral("Itens que faltam na Contagem ");

} // namespace

KQ_DESCRIBE_WINDOW(frmConKQIvC, "mnuConKQIvC", "mnuConInv", 1, "Compara Contagens de Inventário", 331,
                   "3.3.1-. Compara Contagens no Inventário ", false)

frmConKQIvC::frmConKQIvC(QWidget *parent) : ComparisonWindow(comparisonOptions(description()), parent)
{
    addInventoryField(QStringLiteral("Inventário a Comparar"));
    for (int which = 1; which <= 2; ++which)
        addCountField(which, which == 1 ? QStringLiteral("Contagem") : QStringLiteral("e"),
                      [this, which] { return checkCount(which); });
    addRanges();

    // What is chosen in this group is cast to CountGrouping by comparison(), so the order of the
    // captions must follow the enumerators.
    addOptionGroup(services::SummaryGroup({{QStringLiteral("Localização"), QStringLiteral("Resumido por Localização.")},
                                           {QStringLiteral("Código de Item"), QStringLiteral("Resumido por Código do Item.")}},
                                          int(CountGrouping::Item)));
    OptionGroup selection;
    selection.name = QStringLiteral("optItens");
    selection.caption = QStringLiteral("Seleção");
    // The order follows CountSelection, as comparison() casts the choice. checkCount() also relies
    // on it: the two buttons for missing items must stay at positions 2 and 3.
    selection.captions = {QStringLiteral("Todos os Itens das Contagens"), QStringLiteral("Só os itens em ambas Contagens"),
                          Missing, Missing};
    const QString hint = QStringLiteral("Selecione a opção desejada");
    selection.hints = {hint, hint, hint, hint};
    addOptionGroup(selection);
    finishSetup();
    // A function rather than a fixed text, because the hint depends on the grouping: ordering by a
    // column is offered only without group lines, since a sort would part the detail rows from
    // their heading.
    setHint(grid(), [this] {
        return mode(QStringLiteral("optResumo")) == int(CountGrouping::None)
            ? QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
                             "ordenação. F2-Copia Seleção")
            : QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia Seleção");
    });
}

frmConKQIvC::~frmConKQIvC() = default;

bool frmConKQIvC::checkCount(int which)
{
    // Count 1 belongs to button 2 and count 2 to button 3. The caption is reset before the check,
    // so a refused count leaves no earlier digit behind; when "3" is accepted it reads "Itens que
    // faltam na Contagem 3".
    QRadioButton *missing = group(QStringLiteral("optItens"))->button(which + 1);
    missing->setText(Missing);
    const QString count = acceptCount(which);
    if (count.isEmpty())
        return false;
    if (which == 2) {
        // An empty first count counts as "0".
        QString first = countDigit(text(QStringLiteral("txtContagem1")));
        if (first.isEmpty())
            first = QStringLiteral("0");
        if (count == first) {
            refuse(*field(QStringLiteral("txtContagem2")), QStringLiteral("Contagens de inventário iguais. Verique e corrija"));
            return false;
        }
    }
    missing->setText(Missing + count);
    return true;
}

// Reads the fields afresh at each call. The values are matched to the members of CountComparison
// by position, so a change of their order there must be repeated here.
CountComparison frmConKQIvC::comparison() const
{
    return {scope(), text(QStringLiteral("txtContagem1")), text(QStringLiteral("txtContagem2")),
            CountGrouping(chosen(QStringLiteral("optResumo"))), CountSelection(chosen(QStringLiteral("optItens")))};
}

platform::Statement frmConKQIvC::queryStatement()
{
    return countComparisonStatement(comparison());
}

void frmConKQIvC::defineColumns()
{
    const CountComparison c = comparison();
    // Must agree with writeHeader(), which fills one title row without grouping and two with it.
    setTitleRows(c.grouping == CountGrouping::None ? 1 : 2);
    const QString first = QStringLiteral("Qtd. em Cont. ") + c.first;
    const QString second = QStringLiteral("Qtd. em Cont. ") + c.second;
    QStringList titles;
    switch (c.grouping) {
    case CountGrouping::Location:
        // The first two titles stay empty when grouped, because detail rows leave these cells
        // blank and the group line fills them under titles of its own.
        titles = {QString(), QString(), QStringLiteral("Código de Item"), QStringLiteral("Lote"), QStringLiteral("U/M")};
        break;
    case CountGrouping::Item:
        titles = {QString(), QString(), QStringLiteral("Localização"), QStringLiteral("Lote"), QStringLiteral("U/M")};
        break;
    case CountGrouping::None:
        titles = {QStringLiteral("Código de Item"), QStringLiteral("Proc."), QStringLiteral("Localização"),
                  QStringLiteral("Lote"), QStringLiteral("U/M")};
        break;
    }
    std::vector<Column> columns;
    for (const QString &t : titles)
        columns.push_back(textColumn(t));
    // The 9, 10 and 11 match the positions of the three hidden columns appended last: five texts,
    // three quantities and the description occupy 0 to 8. A column inserted before them shifts
    // these numbers.
    columns.push_back(numberColumn(first, 9));
    columns.push_back(numberColumn(second, 10));
    columns.push_back(numberColumn(QStringLiteral("Diferença"), 11));
    columns.push_back(textColumn(QStringLiteral("Descrição")));
    for (int key = 0; key < 3; ++key)
        columns.push_back(hiddenColumn());
    setColumns(columns);
}

// Grouped, a first title row names the group line's cells above the columns' titles.
void frmConKQIvC::writeHeader()
{
    const CountGrouping grouping = comparison().grouping;
    if (grouping == CountGrouping::None) {
        QueryWindow::writeHeader();
        return;
    }
    grid()->setRows(2);
    // These titles stand above cells 0 to 2 of the group line, so their order must match the
    // heading cells set in produceRows().
    const QStringList group = grouping == CountGrouping::Location
        ? QStringList{QStringLiteral("Localização"), QStringLiteral("Status"), QStringLiteral("Bloqueado")}
        : QStringList{QStringLiteral("Código de Item"), QStringLiteral("Status"), QStringLiteral("Proc.")};
    for (int c = 0; c < group.size(); ++c)
        fitAndWrite(0, c, platform::FlexGrid::AlignLeftCenter, group.at(c));
    const auto &cols = columns();
    for (size_t c = 0; c < cols.size(); ++c)
        if (!cols[c].hidden)
            fitAndWrite(1, int(c), cols[c].number ? platform::FlexGrid::AlignRightTop : platform::FlexGrid::AlignLeftCenter,
                        cols[c].title);
    // Rows 0 and 1 hold the titles, so counting continues at 2.
    rowCounter = 2;
}

// Writes one detail row for each merged row and, when grouped, a heading before it whenever the
// location or item differs from the previous row. The rows must therefore arrive ordered by that
// value: A, A, B gives two headings, while A, B, A would give three.
void frmConKQIvC::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    using Row = services::RowModel::Row;
    const CountComparison c = comparison();
    const bool grouped = c.grouping != CountGrouping::None;
    const bool byLocation = c.grouping == CountGrouping::Location;
    // Every cell of a detail row widens its column to its text; the first four (the last two
    // of them when grouped) only to their texts without the trailing blanks.
    auto trimmedFrom = [](int first) {
        // One look for each visible column, 0 to 8.
        std::vector<Row::Look> l(9);
        for (int col = first; col < 4; ++col)
            l[size_t(col)].fitTrimmed = true;
        return l;
    };
    static const std::vector<Row::Look> plainLooks = trimmedFrom(0), groupedLooks = trimmedFrom(2);
    const std::vector<Row::Look> &looks = grouped ? groupedLooks : plainLooks;
    TrimmedTexts unitOfMeasure(rows.texts()), description(rows.texts());
    QuantityCells quantities(rows.texts());
    QString group;
    bool first = true;
    mergeCountRows(rs, c.first, c.grouping, rows.texts(), [&](const CountComparisonRow &r) {
        const QString &value = byLocation ? r.location : r.item;
        // The flag is needed because the remembered value starts out empty: without it, a first
        // group whose location or item is empty would get no heading.
        if (grouped && (first || value != group)) {
            auto &heading = byLocation ? rows.heading({r.location, r.locationStatus, r.locationBlocked, {}, {}, {}, {}, {},
                                                       rightTrimmed(r.locationDescription)})
                                       : rows.heading({r.item, r.itemStatus, r.origin, {}, {}, {}, {}, {},
                                                       rightTrimmed(r.itemDescription)});
            // The filled heading cells are fitted to their trimmed text plus five blanks, which
            // leaves a gap before the next column.
            for (int col : {0, 1, 2, 8})
                heading.setFit(col, rightTrimmed(heading.cell(col)) + QStringLiteral("     "));
        }
        first = false;
        group = value;
        Row &row = rows.addCells(services::RowModel::Kind::Detail, looks);
        // Only the ungrouped list repeats the item and its origin in each row; when grouped, cells
        // 0 and 1 belong to the heading.
        if (!grouped)
            row.set(0, r.item).set(1, r.origin);
        row.set(2, byLocation ? r.item : r.location).set(3, r.lot).set(4, unitOfMeasure.of(r.unitOfMeasure));
        quantities.put(row, 5, r.first);
        quantities.put(row, 6, r.second);
        quantities.put(row, 7, r.difference());
        // Shows the description the heading lacks: grouped by item, the heading already has the
        // item's, so the detail gives the location's. In the other groupings the detail gives the
        // item's.
        row.set(8, description.of(c.grouping == CountGrouping::Item ? r.locationDescription : r.itemDescription));
    });
}

// ---- the report --------------------------------------------------------------------------------

int CountComparisonReport::pageHeader(services::ReportPage &page)
{
    const CountComparison c = m_window->comparison();
    // Indexed by the numeric value of CountGrouping, so the texts must stay in the order of its
    // enumerators.
    static const char *const groupings[] = {" AGRUPADO POR LOCALIZAÇÃO", " AGRUPADO POR CÓDIGO DE ITEM", " DETALHADO"};
    QString selection;
    switch (c.selection) {
    case CountSelection::All:
        selection = QStringLiteral(" - TODOS OS ITENS DAS CONTAGENS");
        break;
    case CountSelection::InBoth:
        selection = QStringLiteral(" - SÓ OS ITENS EM AMBAS CONTAGENS");
        break;
    case CountSelection::MissingInFirst:
        selection = QStringLiteral(" - ITENS QUE FALTAM NA CONTAGEM ") + c.first;
        break;
    case CountSelection::MissingInSecond:
        selection = QStringLiteral(" - ITENS QUE FALTAM NA CONTAGEM ") + c.second;
        break;
    }
    page.beginHeader(m_window->options().menuCaption,
                     QStringLiteral("COMPARAÇÃO DE CONTAGENS ") + c.first + QStringLiteral(" E ") + c.second
                         + QStringLiteral(" DE INVENTÁRIO ") + c.number + QString::fromUtf8(groupings[int(c.grouping)])
                         + selection);
    page.endLine();
    printRanges(page, c.ranges);
    page.endLine();
    page.endLine();
    switch (c.grouping) {
    case CountGrouping::Location:
        // The print positions here and in the cases below must match those printRow() uses for the
        // same grouping, or the captions no longer stand above their values.
        printCaptions(page, {{1, QStringLiteral("LOCALIZAÇÃO")}, {91, QStringLiteral("ST. BLOQ.")}});
        page.endLine();
        printCaptions(page, {{18, QStringLiteral("CÓDIGO DE ITEM")}, {91, QStringLiteral("LOTE")}, {107, QStringLiteral("U/M")}});
        break;
    case CountGrouping::Item:
        printCaptions(page, {{1, QStringLiteral("CÓDIGO DE ITEM")}, {72, QStringLiteral("ST. PROC.")}});
        page.endLine();
        printCaptions(page, {{79, QStringLiteral("LOCALIZAÇÃO")}, {91, QStringLiteral("LOTE")}, {107, QStringLiteral("U/M")}});
        break;
    case CountGrouping::None:
        printCaptions(page, {{1, QStringLiteral("CÓDIGO DE ITEM")}, {74, QStringLiteral("P")}, {76, QStringLiteral("LOCALIZAÇÃO")},
                             {88, QStringLiteral("LOTE")}, {107, QStringLiteral("U/M")}});
        break;
    }
    page.at(116, QStringLiteral("QTDE. EM ") + c.first + QStringLiteral("     QTDE. EM ") + c.second
                     + QStringLiteral("      DIFERENÇA"));
    page.endLine();
    page.rule();
    takeRows();
    return 10;
}

// Prints one grid row, either a group line or a detail line. It expects the rows in ascending
// order from 0, because m_groupPrinted carries over from one call to the next.
void CountComparisonReport::printRow(services::ReportPage &page, int index)
{
    // Row 0 begins a printout: clearing the flag keeps an earlier printout from causing a blank
    // line before the first group.
    if (index == 0)
        m_groupPrinted = false;
    const services::RowModel::Row &r = row(index);
    const CountGrouping grouping = m_window->comparison().grouping;
    // Two lines are the most a row advances the counter here: a group line after the first takes a
    // blank line and its own. Asking for both beforehand keeps them together.
    page.ensureRoom(2);
    if (r.kind == services::RowModel::Kind::Heading) {
        if (m_groupPrinted) {
            page.endLine();
            page.lineCounter += 1;
        }
        m_groupPrinted = true;
        const bool byLocation = grouping == CountGrouping::Location;
        page.at(1, r.cell(0));
        // The description begins after the key: a location of 10 characters printed from 1 ends at
        // 10, so 12 is free; an item of 16 ends at 16, so 18 is free.
        page.at(byLocation ? 12 : 18, r.cell(8));
        page.at(byLocation ? 93 : 74, r.cell(1));
        page.at(byLocation ? 96 : 77, r.cell(2));
        page.endLine();
        page.lineCounter += 1;
        return;
    }
    switch (grouping) {
    case CountGrouping::Location:
        // Cell 2 holds whichever of item and location is not the group's key, hence the different
        // print positions for the same cell. The description in cell 8 is not printed on grouped
        // detail lines.
        page.at(18, r.cell(2));
        page.at(91, r.cell(3));
        break;
    case CountGrouping::Item:
        page.at(79, r.cell(2));
        page.at(91, r.cell(3));
        break;
    case CountGrouping::None:
        // Each pair is a print position followed by a grid column: {18, 8} prints the description
        // from cell 8 at position 18, right after the item.
        printCells(page, r, {{1, 0}, {18, 8}, {74, 1}, {76, 2}, {88, 3}});
        break;
    }
    page.at(107, r.cell(4));
    printQuantities(page, r);
}

} // namespace inventory
