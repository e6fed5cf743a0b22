/*
 * Sets one count of an inventory against the stock balances, in a grid and in print. The
 * constructor builds the fields and two option groups; comparison() turns their current state into
 * one StockComparison, and the query, the columns, the rows and the report work from that value.
 * The chosen level decides whether location and lot take part: it hides grid columns and drops
 * captions in print. The report reads its cells back from the grid rows, so the column numbers in
 * defineColumns(), produceRows() and printRow() have to agree.
 */
#include "inventory/frmConKQIxE.h"

#include "platform/Database.h"
#include "services/Session.h"
#include "services/WindowDescription.h"

using services::session;

namespace inventory {

KQ_DESCRIBE_WINDOW(frmConKQIxE, "mnuConKQIxE", "mnuConInv", 2, "Compara Contagem de Inventário x Estoque", 332,
                   "3.3.2-. Compara Contagem de Inventário x Estoque", false)

frmConKQIxE::frmConKQIxE(QWidget *parent) : ComparisonWindow([] {
    // The options are built inside the base class initialiser, before this object's own members
    // exist, so the lambda captures nothing from it.
    Options o = comparisonOptions(description());
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
                                "ordenação. F2-Copia Seleção");
    return o;
}(), parent)
{
    addInventoryField(QStringLiteral("Inventário/Contagem a Comparar"));
    // An empty answer from acceptCount() means the count was not accepted, and the field then
    // fails its check.
    addCountField(1, QString(), [this] { return !acceptCount(1).isEmpty(); });
    addRanges();

    OptionGroup level;
    level.name = QStringLiteral("optResumo");
    level.caption = QStringLiteral("Comparação por");
    // The position of a caption is the value chosen() gives back, and comparison() casts it
    // straight to StockLevel: 0 is the item, 1 adds the location, 2 adds the lot. A new or moved
    // caption needs the enum, the hints and the title texts of pageHeader() in the same order.
    level.captions = {QStringLiteral("Código de Item"), QStringLiteral("Código de Item/Localização"),
                      QStringLiteral("Código de Item/Localização/Lote")};
    level.hints = {QStringLiteral("Comparação por Código do Item."), QStringLiteral("Comparação por Código do Item/Localização."),
                   QStringLiteral("Comparação por Código do Item/Localização/Lote.")};
    addOptionGroup(level);
    OptionGroup selection;
    selection.name = QStringLiteral("optItens");
    selection.caption = QStringLiteral("Seleção");
    // These positions become StockSelection in the same way and index the selection texts of the
    // printed header.
    selection.captions = {QStringLiteral("Todos os Itens no Inventário/Contagem"),
                          QStringLiteral("Só os Itens no Inventário/Contagem e Estoque"),
                          QStringLiteral("Itens novos no Inventário/Contagem")};
    const QString hint = QStringLiteral("Selecione a opção desejada");
    selection.hints = {hint, hint, hint};
    addOptionGroup(selection);
    finishSetup();
}

frmConKQIxE::~frmConKQIxE() = default;

StockComparison frmConKQIxE::comparison() const
{
    return {scope(), text(QStringLiteral("txtContagem1")), StockLevel(chosen(QStringLiteral("optResumo"))),
            StockSelection(chosen(QStringLiteral("optItens")))};
}

platform::Statement frmConKQIxE::queryStatement()
{
    return stockComparisonStatement(comparison());
}

void frmConKQIxE::defineColumns()
{
    // With level 1, for example, the location column has its title and stays visible, while the
    // lot column has an empty title and is hidden. Both columns exist at all three levels, so the
    // numbers of the cells after them do not shift.
    const int level = int(comparison().level);
    const QString count = text(QStringLiteral("txtContagem1"));
    Column location = textColumn(level >= 1 ? QStringLiteral("Localização") : QString());
    location.hidden = level < 1;
    Column lot = textColumn(level >= 2 ? QStringLiteral("Lote") : QString());
    lot.hidden = level < 2;
    // The numbers 9, 10 and 11 are the positions of the three hidden columns that close the list,
    // one for each quantity in columns 5, 6 and 7. A column inserted before them changes these
    // numbers, those in produceRows() and those in the report.
    setColumns({textColumn(QStringLiteral("Código de Item")), textColumn(QStringLiteral("Proc.")), location, lot,
                textColumn(QStringLiteral("U/M")), numberColumn(QStringLiteral("Qtd. em Cont. ") + count, 9),
                numberColumn(QStringLiteral("Qtd. em Estq. "), 10), numberColumn(QStringLiteral("Diferença"), 11),
                textColumn(QStringLiteral("Descrição")), hiddenColumn(), hiddenColumn(), hiddenColumn()});
}

void frmConKQIxE::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    using Row = services::RowModel::Row;
    // The item, location and lot widen their columns to their texts without the trailing blanks
    // the origin widens nothing, the others to their texts.
    static const std::vector<Row::Look> looks = [] {
        std::vector<Row::Look> l(9);
        l[1].fitLength = 0;
        for (int col : {0, 2, 3})
            l[size_t(col)].fitTrimmed = true;
        return l;
    }();
    TrimmedTexts unitOfMeasure(rows.texts()), description(rows.texts());
    QuantityCells quantities(rows.texts());
    readStockRows(rs, comparison().level, rows.texts(), [&](const StockComparisonRow &r) {
        Row &row = rows.addCells(services::RowModel::Kind::Detail, looks);
        row.set(0, r.item).set(1, r.origin).set(2, r.location).set(3, r.lot).set(4, unitOfMeasure.of(r.unitOfMeasure));
        quantities.put(row, 5, r.counted);
        quantities.put(row, 6, r.stock);
        quantities.put(row, 7, r.difference());
        row.set(8, description.of(r.description));
    });
}

// ---- the report --------------------------------------------------------------------------------

int StockComparisonReport::pageHeader(services::ReportPage &page)
{
    const StockComparison c = m_window->comparison();
    static const char *const levels[] = {" POR CÓDIGO DE ITEM ", "  POR CÓDIGO DE ITEM/LOCALIZAÇÃO ",
                                         "  POR CÓDIGO DE ITEM/LOCALIZAÇÃO/LOTE "};
    static const char *const selections[] = {"- TODOS OS ITENS NO INVENTÁRIO/CONTAGEM",
                                             "- SÓ OS ITENS NO INVENTÁRIO/CONTAGEM E ESTOQUE",
                                             "- ITENS NOVOS NO INVENTÁRIO/CONTAGEM"};
    page.beginHeader(m_window->options().menuCaption,
                     QStringLiteral("COMPARAÇÃO CONTAGEM DE INVENTÁRIO ") + c.number + u'/' + c.count
                         + QStringLiteral(" X ESTOQUE ") + QString::fromUtf8(levels[int(c.level)]));
    page.endLine();
    printRanges(page, c.ranges);
    page.at(107, QString::fromUtf8(selections[int(c.selection)]));
    page.endLine();
    page.endLine();
    page.at(1, QStringLiteral("CÓDIGO DE ITEM"));
    page.at(74, QStringLiteral("P"));
    if (c.level != StockLevel::Item)
        page.at(76, QStringLiteral("LOCALIZAÇÃO"));
    if (c.level == StockLevel::ItemLocationLot)
        page.at(88, QStringLiteral("LOTE"));
    printCaptions(page, {{107, QStringLiteral("U/M")}, {116, QStringLiteral("QTDE. EM ") + c.count},
                         {130, QStringLiteral("QTDE. ESTQ.")}, {147, QStringLiteral("DIFERENÇA")}});
    page.endLine();
    page.rule();
    takeRows();
    // This has to follow the number of header lines when one is added or taken out above.
    return 9;
}

void StockComparisonReport::printRow(services::ReportPage &page, int index)
{
    const services::RowModel::Row &r = row(index);
    page.ensureRoom(1);
    // Each pair is a print position and a grid cell: {18, 8} prints cell 8, the description, at
    // position 18.
    printCells(page, r, {{1, 0}, {18, 8}, {74, 1}, {76, 2}});
    if (m_window->comparison().level != StockLevel::ItemLocation)
        page.at(88, r.cell(3));
    page.at(107, r.cell(4));
    printQuantities(page, r);
}

} // namespace inventory
