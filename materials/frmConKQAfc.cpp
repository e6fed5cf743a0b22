/*
 * Turns the window's ranges, check boxes and option groups into a valued stock card. cardQuery()
 * supplies the parameters of the statement and of the opening balances, while cardLayout() shapes
 * the columns, the header and the rows; both read the controls afresh on each call. sideQueries()
 * fills m_opening, which produceRows() hands to the walk over the movements, and the grand total
 * is written after that walk. writeHeader() sets the component names, so a layout carries those of
 * the current query only from then on.
 */
#include "materials/frmConKQAfc.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/SummaryGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace materials {

using platform::FlexGrid;
using services::RowModel;
using services::session;


KQ_DESCRIBE_WINDOW(frmConKQAfc, "mnuConKQAfc", "mnuConAnM", 1, "Ficha de Estoque Valorizado", 321,
                   "3.2.1-. Ficha de Estoque Valorizado", false)

frmConKQAfc::frmConKQAfc(QWidget *parent) : MaterialsWindow([] {
    // This lambda is evaluated before the base class is constructed, so it may use static
    // functions and its own local but no member of the window.
    Options o = MaterialsPanel::options(frmConKQAfc::description(), 9);
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia seleção");
    o.sideQueriesAlongside = true;   // the opening balances are read while the movements start
    return o;
}(), parent)
{
    m_panel.build(*this);

    m_grouping = &addOptionGroup(services::SummaryGroup(
        {{QStringLiteral("Família"), QStringLiteral("Resumido por Família do Item.")},
         {QStringLiteral("Procedência"), QStringLiteral("Resumido por Procedência do Item.")}},
        2));

    m_chkMovimento = addCheckBox(QStringLiteral("chkMovimento"), QStringLiteral("Itens com Movimento no período"), true);
    m_chkCusto = addCheckBox(QStringLiteral("chkCusto"), QStringLiteral("Custo Médio"), false);
    m_chkComponente = addCheckBox(QStringLiteral("chkComponente"), QStringLiteral("Custo detalhado por Componente"), false);
    m_chkFichaDet = addCheckBox(QStringLiteral("chkFichaDet"), QStringLiteral("Ficha de estoque detalhada"), false);

    OptionGroup summary;
    summary.name = QStringLiteral("optResumof");
    summary.caption = QStringLiteral("Resumo por");
    summary.captions = {QStringLiteral("Entrada/Saída"), QStringLiteral("Documento")};
    summary.hints = {QStringLiteral("Resumido por Entradas/Saídas."), QStringLiteral("Resumido por documento de movimento de estoque.")};
    summary.defaultIndex = 0;
    m_summary = &addOptionGroup(summary);

    addCurrencyBoxes();

    finishSetup();

    loadCostParameters();
}

frmConKQAfc::~frmConKQAfc() = default;

// ---------------------------------------------------------------- parameters

bool frmConKQAfc::salesFamily() const
{
    return m_panel.salesFamily();
}

int frmConKQAfc::summaryKind() const
{
    // The detailed card overrides the option group: with "Documento" (1) chosen, ticking the box
    // gives 2, and clearing it gives 1 again.
    return m_chkFichaDet->isChecked() ? StockCardQuery::Detailed : m_summary->mode;
}

StockCardQuery frmConKQAfc::cardQuery() const
{
    StockCardQuery q;
    q.grouping = m_grouping->mode;
    q.kind = summaryKind();
    q.salesFamily = salesFamily();
    q.onlyMoved = m_chkMovimento->isChecked();
    q.company = session().CurrentCompany;
    q.unit = defaultUnit;
    q.itemFrom = m_panel.items.initial->value();
    q.itemTo = m_panel.items.final->value();
    q.procedenciaFrom = m_panel.procedencia.initial->value();
    q.procedenciaTo = m_panel.procedencia.final->value();
    q.familyFrom = m_panel.family.initial->value();
    q.familyTo = m_panel.family.final->value();
    q.initialDate = m_panel.dates.initial->value();
    q.finalDate = m_panel.dates.final->value();
    return q;
}

StockCardLayout frmConKQAfc::cardLayout() const
{
    StockCardLayout l;
    l.grouping = m_grouping->mode;
    l.kind = summaryKind();
    l.average = m_chkCusto->isChecked();
    l.components = m_chkComponente->isChecked();
    // Fills both the flags that defineColumns() uses to hide columns and the names that go with
    // them.
    currencyChoice(l.currency, l.currencyNames);
    l.componentNames = m_componentNames;
    return l;
}

bool frmConKQAfc::windowChecks()
{
    // With no currency ticked, defineColumns() would hide every column from 9 on.
    if (!checkCurrencyTicked())
        return false;
    return true;
}

// ---------------------------------------------------------------- options

void frmConKQAfc::detailedChanged()
{
    const bool detailed = m_chkFichaDet->isChecked();
    // Only the buttons are disabled; the chosen mode is left as it is, ready for when the detailed
    // card is switched off.
    for (QRadioButton *b : m_summary->buttons)
        b->setEnabled(!detailed);
}

// ---------------------------------------------------------------- the query

void frmConKQAfc::defineColumns()
{
    const StockCardLayout l = cardLayout();
    std::vector<Column> cols(size_t(l.columns()));
    // From column 9 on the currencies repeat in a fixed order, so the remainder picks the
    // currency: column 9 and column 9 + Currencies both follow currency[0].
    for (int c = 0; c < l.columns(); ++c) {
        Column &col = cols[size_t(c)];
        col.number = c >= 6;
        // The value, component and balance cells of a currency that is not chosen stay hidden.
        if (c >= 9)
            col.hidden = !l.currency[size_t((c - 9) % Currencies)];
    }
    setColumns(cols);
}

void frmConKQAfc::writeHeader()
{
    // Must come before cardLayout(), which copies m_componentNames into the layout; the other way
    // round the header would carry the names of the previous query.
    m_componentNames = headingComponents(m_chkComponente->isChecked());
    m_header = StockCardRows(cardLayout()).header();
    writeTitleRows(m_header);
}

bool frmConKQAfc::sideQueries()
{
    // The cache is keyed by the code alone, so a family's text would answer for a procedência with
    // the same code if it outlived its query.
    m_descriptions.clear();
    // The 24 values only show by cost component.
    m_opening = readOpeningBalances(session().db(), cardQuery(), m_chkComponente->isChecked());
    return true;
}

QString frmConKQAfc::groupDescription(const QString &key)
{
    // Tests for presence and not for a non-empty text, so a code whose description comes back
    // empty is still looked up just once per query.
    auto it = m_descriptions.constFind(key);
    if (it != m_descriptions.constEnd())
        return *it;
    QString d;
    if (m_grouping->mode == StockCardQuery::ByFamily)
        d = salesFamily() ? ModKQ::GetSalesFamilyAbbrev(key) : ModKQ::GetCommodityDesc(key);
    else
        d = ModKQ::GetProcedenciaAbbrev(key);
    m_descriptions.insert(key, d);
    return d;
}

void frmConKQAfc::produceRows(platform::Recordset &rs, RowModel &rows)
{
    StockCardRows card(cardLayout());
    // The rows go straight into the row model as they are written, and to the grid as the walk
    // goes.
    card.writeInto(&rows);
    // With no records the reader and the walk are skipped, and the total below is written from a
    // card that has added nothing.
    if (!rs.eof()) {
        // The components flag and the grouping come from the card's own layout, so what is read
        // matches what the card writes.
        StockCardReader reader(rs, card.layout().components, card.layout().grouping == StockCardQuery::NoGrouping);
        walkStockCard(
            card,
            [&](StockCardRecord &r) { return reader.next(r); }, m_opening,
            [this](const QString &key) { return groupDescription(key); },
            // A grid out of capacity ends the walk; the grand total is that of the rows kept.
            rowsKept());
    }
    // The grand total last (of zeros when nothing was found: the kind then adds its blank row).
    card.writeGrandTotal(rows);
}

} // namespace materials
