#include "materials/frmConKQAfc.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/ModKQ.h"
#include "services/Session.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace materials {

using platform::FlexGrid;
using services::RowModel;
using services::session;

namespace {

const QString SalesFamilySql = QStringLiteral(" SELECT AFAVE_CODIGO AS CODIGO, AFAVE_DESCRICAO AS NOME FROM GRLAFAVE ORDER BY 1 ");
const QString MaterialsFamilySql = QStringLiteral(" SELECT ACOMC_COD_COMC AS CODIGO, ACOMC_DESCR_COMC AS NOME FROM GRLACOMC ORDER BY 1 ");

} // namespace

const services::WindowDescription &frmConKQAfc::description()
{
    static const services::WindowDescription d = [] {
        services::WindowIdentity id;
        id.name = QStringLiteral("frmConKQAfc");
        id.title = QStringLiteral("Ficha de Estoque Valorizado");
        id.functionCode = 321;
        id.menuCaption = QStringLiteral("3.2.1-. Ficha de Estoque Valorizado");
        return services::describe<frmConKQAfc>("mnuConKQAfc", id);
    }();
    return d;
}

KQ_REGISTER_WINDOW(frmConKQAfc::description())

frmConKQAfc::frmConKQAfc(QWidget *parent) : QueryWindow([] {
    Options o(frmConKQAfc::description());
    o.totalsGrid = true;
    o.titleRows = 2;
    o.exportMinimum = 3;
    o.hasReport = false;
    o.fallbackToFim = true;
    o.fixedCols = 1;
    o.totalsTitlesFrom = 9;
    o.panelColumns = 4;
    o.clearFocus = QStringLiteral("OptTipoFamilia(0)");
    o.dateOrderMessage = QStringLiteral("Data Final deve ser maior ou igual a data inicial");
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia seleção");
    return o;
}(), parent)
{
    OptionGroup familyKind;
    familyKind.name = QStringLiteral("OptTipoFamilia");
    familyKind.caption = QStringLiteral("Família");
    familyKind.captions = {QStringLiteral("de Vendas"), QStringLiteral("de Materiais")};
    familyKind.defaultIndex = 0;
    m_familyKind = &addOptionGroup(familyKind);

    m_family = addRange(QStringLiteral("txtFamiliaInicial"), QStringLiteral("txtFamiliaFinal"), QStringLiteral("Família de Vendas"),
                        10, QStringLiteral("Informe o Código da Família inicial. F2 - Consulta Famílias."),
                        QStringLiteral("Informe o Código da Família final. F2 - Consulta Famílias."),
                        QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"), true);
    m_lblFamilia = m_family.initial->label;
    m_lblFamilia->setObjectName(QStringLiteral("lblFamilia"));
    for (Field *f : {m_family.initial, m_family.final}) {
        f->f2 = F2Kind::Lookup;
        f->lookupCaption = QStringLiteral("Selecione uma Família de Vendas");
        f->lookupSql = [this] { return salesFamily() ? SalesFamilySql : MaterialsFamilySql; };
    }

    m_items = addRange(QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"), QStringLiteral("Código do Item"), 16,
                       QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."),
                       QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."),
                       QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    m_items.initial->label->setObjectName(QStringLiteral("lblCommodityCode"));
    for (Field *f : {m_items.initial, m_items.final}) {
        f->f2 = F2Kind::Item;
        f->lookupCaption = QStringLiteral("Selecione um Código de Item");
    }

    m_procedencia = addRange(QStringLiteral("txtProcedenciaInicial"), QStringLiteral("txtProcedenciaFinal"),
                             QStringLiteral("Procedência"), 1,
                             QStringLiteral("Informe o código de Procedência Inicial, F2- Consulta códigos de Procedência."),
                             QStringLiteral("Informe o código de Procedência Final, F2- Consulta códigos de Procedência."),
                             QStringLiteral("O Código da Procedência inicial deverá ser menor que a final. Verifique e corrija"));
    m_procedencia.initial->label->setObjectName(QStringLiteral("lblProcedencia"));
    for (Field *f : {m_procedencia.initial, m_procedencia.final}) {
        f->f2 = F2Kind::Lookup;
        f->lookupCaption = QStringLiteral("Selecione uma Procedência");
        f->lookupSql = [] { return QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC ORDER BY 1 "); };
    }

    m_dates = addDatePair(QStringLiteral("txtInicial"), QStringLiteral("txtFinal"), QStringLiteral("Data"),
                          QStringLiteral("Informe a data do registro de custo de orçamento inicial, F2 - Consulta calendário."),
                          QStringLiteral("Informe a data do registro de custo de orçamento final, F2 - Consulta calendário."));
    m_dates.initial->label->setObjectName(QStringLiteral("lblData"));

    OptionGroup grouping;
    grouping.name = QStringLiteral("optResumo");
    grouping.caption = QStringLiteral("Resumo por");
    grouping.captions = {QStringLiteral("Família"), QStringLiteral("Procedência"), QStringLiteral("Sem Agrupamento")};
    grouping.hints = {QStringLiteral("Resumido por Família do Item."), QStringLiteral("Resumido por Procedência do Item."),
                      QStringLiteral("Sem resumo. (permite ordenação)")};
    grouping.defaultIndex = 2;
    m_grouping = &addOptionGroup(grouping);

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

    for (int m = 0; m < Currencies; ++m)
        m_chkMoeda[size_t(m)] = addCheckBox(QStringLiteral("chkMoeda(%1)").arg(m), QString(), m == 0);

    finishSetup();

    defaultUnit = ModKQ::GetDefaultUnit();
    if (const auto params = readWindowCostParameters(defaultUnit)) {
        m_currencyNames = params->currencyNames;
        for (int m = 0; m < Currencies; ++m)
            m_chkMoeda[size_t(m)]->setText(m_currencyNames[size_t(m)]);
    } else {
        refuseMissingCostParameters();
    }
}

frmConKQAfc::~frmConKQAfc() = default;

// ---------------------------------------------------------------- parameters

bool frmConKQAfc::salesFamily() const
{
    return m_familyKind->button(0)->isChecked();
}

int frmConKQAfc::summaryKind() const
{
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
    q.itemFrom = m_items.initial->value();
    q.itemTo = m_items.final->value();
    q.procedenciaFrom = m_procedencia.initial->value();
    q.procedenciaTo = m_procedencia.final->value();
    q.familyFrom = m_family.initial->value();
    q.familyTo = m_family.final->value();
    q.initialDate = m_dates.initial->value();
    q.finalDate = m_dates.final->value();
    return q;
}

StockCardLayout frmConKQAfc::cardLayout() const
{
    StockCardLayout l;
    l.grouping = m_grouping->mode;
    l.kind = summaryKind();
    l.average = m_chkCusto->isChecked();
    l.components = m_chkComponente->isChecked();
    for (int m = 0; m < Currencies; ++m) {
        l.currency[size_t(m)] = m_chkMoeda[size_t(m)]->isChecked();
        l.currencyNames[size_t(m)] = trimRight(m_currencyNames[size_t(m)]);
    }
    l.componentNames = m_componentNames;
    return l;
}

bool frmConKQAfc::windowChecks()
{
    bool any = false;
    for (QCheckBox *b : m_chkMoeda)
        any = any || b->isChecked();
    if (!any) {
        refuse(this, QStringLiteral("Pelo menos uma moeda deverá ser selecionada. Verifique e corrija"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- options

void frmConKQAfc::familyKindChanged()
{
    const bool sales = salesFamily();
    m_lblFamilia->setText(sales ? QStringLiteral("Família de Vendas") : QStringLiteral("Família de Materiais"));
    for (Field *f : {m_family.initial, m_family.final})
        f->lookupCaption = sales ? QStringLiteral("Selecione uma Família de Vendas") : QStringLiteral("Selecione uma Família de Materiais");
}

void frmConKQAfc::detailedChanged()
{
    const bool detailed = m_chkFichaDet->isChecked();
    for (QRadioButton *b : m_summary->buttons)
        b->setEnabled(!detailed);
}

bool frmConKQAfc::optionChanged(const QString &group, int)
{
    if (group != m_familyKind->name)
        return false;
    familyKindChanged();
    if (resultsOnScreen())
        runQuery();
    else
        m_family.initial->widget->setFocus();
    return true;
}

void frmConKQAfc::checkBoxClicked(const QString &name)
{
    if (name == m_chkFichaDet->objectName())
        detailedChanged();
    if (!checking())
        QueryWindow::checkBoxClicked(name);
}

void frmConKQAfc::clearExtra()
{
    familyKindChanged();
    detailedChanged();
}

// ---------------------------------------------------------------- the query

void frmConKQAfc::defineColumns()
{
    const StockCardLayout l = cardLayout();
    std::vector<Column> cols(size_t(l.columns()));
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
    m_componentNames.clear();
    if (m_chkComponente->isChecked()) {
        platform::Recordset rs = session().db().openRecordset(componentNamesSql(session().CurrentCompany, defaultUnit));
        for (; !rs.eof() && m_componentNames.size() < Components; rs.moveNext())
            m_componentNames << trimRight(rs.text(1));
    }
    m_header = StockCardRows(cardLayout()).header();
    FlexGrid *g = grid();
    g->setRows(int(m_header.size()));
    for (size_t r = 0; r < m_header.size(); ++r)
        for (size_t c = 0; c < m_header[r].cells.size(); ++c) {
            const Cell &cell = m_header[r].cells[c];
            if (cell.text.isEmpty())
                continue;
            fitAndWrite(int(r), int(c), cell.align, cell.text);
        }
    rowCounter = int(m_header.size());
}

bool frmConKQAfc::sideQueries()
{
    m_descriptions.clear();
    m_opening = readOpeningBalances(session().db(), cardQuery());
    return true;
}

QString frmConKQAfc::groupDescription(const QString &key)
{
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

void frmConKQAfc::addRow(RowModel &rows, Row &&row)
{
    RowModel::Kind kind = RowModel::Kind::Detail;
    if (row.kind == RowKind::Heading)
        kind = RowModel::Kind::Heading;
    else if (row.kind == RowKind::GroupTotal)
        kind = RowModel::Kind::Subtotal;
    else if (row.kind == RowKind::GrandTotal)
        kind = RowModel::Kind::GrandTotal;
    services::appendCellRow(rows, kind, std::move(row));
}

void frmConKQAfc::produceRows(platform::Recordset &rs, RowModel &rows)
{
    StockCardRows card(cardLayout());
    if (rs.eof()) {
        // Nothing found: the kind's blank row and a "Total Geral" of zero.
        addRow(rows, card.grandTotalRow());
        return;
    }
    StockCardReader reader(rs, card.layout().components);
    // The rows written so far go to the grid as the walk goes.
    auto take = [&] {
        for (Row &r : card.rows)
            addRow(rows, std::move(r));
        card.rows.clear();
    };
    walkStockCard(
        card,
        [&](StockCardRecord &r) {
            if (!card.rows.empty()) {
                take();
                flushRows();
            }
            return reader.next(r);
        },
        m_opening, [this](const QString &key) { return groupDescription(key); });
    take();
    addRow(rows, card.grandTotalRow());
}

} // namespace materials
