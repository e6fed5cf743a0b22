/*
 * Builds a stock register from the summed stock transactions up to a limit date, one line per
 * item, optionally grouped by family, origin, status or stock account. registerSql puts the
 * grouping column first in both the select list and the order, and produceRows depends on that to
 * open and close groups while reading forward once. defineColumns copies the tick boxes into
 * m_ticks before titles and rows are written, so that widths, titles and values follow the same
 * choices. Value columns are computed by one formula, repeated in writeTitleRow and putValues,
 * which must stay in step.
 */
#include "stock_register/frmConKQCtr.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/ErrorReport.h"
#include "services/LookupDialog.h"
#include "services/ModKQ.h"
#include "services/RangeFields.h"
#include "services/Session.h"
#include "services/StockTransaction.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"
#include "stock_register/CostMath.h"
#include "stock_register/frmConKQCtrReport.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>

namespace stock_register {

using platform::Currency;
using platform::FlexGrid;
using services::session;

namespace {

// What each classifier column of the statement holds in each grouping mode.
enum What { Item, Family, Origin, Status, Account };
// Row is the grouping mode, position is PARAM to PARAM4. Position 0 is the group key. Each row
// must name the five classifiers once, because produceRows inverts it to find where each one was
// selected.
constexpr What ClassifierOf[5][5] = {
    {Family, Origin, Status, Account, Item},   // 0 family
    {Origin, Family, Status, Account, Item},   // 1 procedência
    {Status, Family, Origin, Account, Item},   // 2 status
    {Account, Family, Origin, Status, Item},   // 3 stock account
    {Item, Family, Origin, Status, Account},   // 4 none
};

// Sort keys carry no thousands separators, unlike the texts shown in the cells.
const QString MoneyKey = QStringLiteral("#######0.00");
const QString QuantityKey = QStringLiteral("#######0.000");
const QString Blanks5 = QStringLiteral("     ");

QString fmt(Currency v, const QString &pattern)
{
    return platform::workstation::format(v, pattern);
}

// A unit value: the value over the quantity, the value itself for a quantity of 0.
Currency unitValue(Currency value, Currency qty)
{
    // The zero test comes first to avoid dividing by zero. A value of 10.00 over a quantity of 4
    // gives 2.50; over 0 it stays 10.00.
    return qty.isZero() ? value : divide2(value, qty);
}

} // namespace

// Counts one for whatever is added and ignores item.count, so it must be given single items.
// Adding a finished group would count that group as one item.
void frmConKQCtr::Sums::add(const Sums &item)
{
    qty += item.qty;
    count += 1;
    for (int i = 0; i < Values; ++i)
        values[size_t(i)] += item.values[size_t(i)];
    for (int i = 0; i < 3; ++i)
        totals[size_t(i)] += item.totals[size_t(i)];
}

KQ_DESCRIBE_WINDOW(frmConKQCtr, "mnuConKQCtr", "mnuConKqT", 1, "Registro de Estoque Financeiro", 311,
                   "3.1.1-. Registro de Estoque Financeiro", false)

frmConKQCtr::frmConKQCtr(QWidget *parent) : CostQueryWindow([] {
    Options o = valueGridOptions(frmConKQCtr::description(), 9, 4);
    o.exportTitleGroups = {9, 56, 3};   // the values from column 9 on, a title over each three
    o.printValidates = true;
    o.queryButtonHint = false;
    o.clearFocus = QStringLiteral("OptTipoFamilia(0)");
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia seleção");
    return o;
}(), parent)
{
    const QString itemHintEnd = QStringLiteral(" F2 - Consulta Itens. F3 - Consulta Itens com FO e taxa para o subcentro.");
    const Range families = services::AddFamilyRange(*this, QStringLiteral("Família de Vendas"));
    addRange(QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"), QStringLiteral("Código do Item"), 16,
             QStringLiteral("Informe o Código de Item inicial.") + itemHintEnd,
             QStringLiteral("Informe o Código de Item final.") + itemHintEnd,
             QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    const Range origins = addRange(QStringLiteral("txtProcedenciaInicial"), QStringLiteral("txtProcedenciaFinal"), QStringLiteral("Procedência"), 1,
                                   QStringLiteral("Informe o código de Procedência Inicial, F2- Consulta códigos de Procedência."),
                                   QStringLiteral("Informe o código de Procedência Final, F2- Consulta códigos de Procedência."),
                                   QStringLiteral("O Código da Procedência inicial deverá ser menor que a final. Verifique e corrija"));
    const Range statuses = addRange(QStringLiteral("txtStatusInicial"), QStringLiteral("txtStatusFinal"), QStringLiteral("Status"), 2,
                                    QStringLiteral("Informe o código do Status Inicial, F2- Consulta códigos de Status de Itens."),
                                    QStringLiteral("Informe o código do Status Final, F2- Consulta códigos de Status de Itens."),
                                    QStringLiteral("O Código do Status inicial deverá ser menor que a final. Verifique e corrija"));
    const Range accounts = addRange(QStringLiteral("txtContaContabilInicial"), QStringLiteral("txtContaContabilFinal"), QStringLiteral("C. Contábil Estq."), 11,
                                    QStringLiteral("Informe a Conta Contábil de estoque Inicial, F2- Consulta Conta Contábil de estoque de Itens."),
                                    QStringLiteral("Informe a Conta Contábil de estoque Final, F2- Consulta Conta Contábil de estoque de Itens."),
                                    QStringLiteral("Conta Contábil inicial deverá ser menor que a final. Verifique e corrija"));
    families.initial->label->setObjectName(QStringLiteral("lblFamilia"));

    Field date;
    date.name = QStringLiteral("txtInicial");
    date.caption = QStringLiteral("Data Limite");
    date.width = 8;
    date.isDate = true;
    date.hint = QStringLiteral("Informe a data limite a consultar, F2 - Consulta calendário.");
    // An empty limit date becomes the server's date.
    date.validate = [this] {
        if (dateBox(QStringLiteral("txtInicial"))->isBlank())
            dateBox(QStringLiteral("txtInicial"))->setDigits(modCode::ServerNow().toString(QStringLiteral("ddMMyyyy")));
        return true;
    };
    addField(date);

    // The lookup is chosen when F2 is pressed, since the family kind can change while the window
    // is open.
    for (Field *f : {families.initial, families.final}) {
        f->f2 = F2Kind::Custom;
        f->customF2 = [this] { familyF2(); };
    }
    for (const char *name : {"txtProdutoInicial", "txtProdutoFinal"})
        field(QString::fromLatin1(name))->f2 = F2Kind::Item;
    const auto originSql = [] { return QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC ORDER BY 1 "); };
    const auto statusSql = [] { return QStringLiteral("SELECT ASTDC_CODIGO AS CODIGO, ASTDC_DESCRICAO AS NOME FROM GRLASTDC ORDER BY 1 "); };
    const auto accountSql = [this] {
        // DISTINCT is needed because the account is read from the item rows of CSTADCIT, and many
        // items can share one. Company and unit are read when the lambda runs, not when the window
        // is built.
        return platform::Statement(QStringLiteral("SELECT DISTINCT GRLAPLCO.APLCO_CODIGO AS CODIGO, GRLAPLCO.APLCO_DESCRICAO AS NOME "
                                                  "FROM CSTADCIT, GRLAPLCO WHERE CSTADCIT.ADCIT_EMPRESA = ?"),
                                   {session().CurrentCompany})
            .bind(QStringLiteral(" AND CSTADCIT.ADCIT_UNIDADE = ?"), defaultUnit)
            .add(QStringLiteral(" AND GRLAPLCO.APLCO_EMPRESA = CSTADCIT.ADCIT_EMPRESA"
                                " AND GRLAPLCO.APLCO_CODIGO = CSTADCIT.ADCIT_CONTA_ESTQ ORDER BY 1 "));
    };
    services::SetRangeLookup(origins, QStringLiteral("Selecione uma Procedência"), originSql);
    services::SetRangeLookup(statuses, QStringLiteral("Selecione um Status de Item"), statusSql);
    services::SetRangeLookup(accounts, QStringLiteral("Selecione uma Conta Contábil de Estoque"), accountSql);

    // "&Limpar" keeps the stock-account range: its start values follow what the fields hold.
    for (const char *name : {"txtContaContabilInicial", "txtContaContabilFinal"}) {
        const QString n = QString::fromLatin1(name);
        // The name is captured by value and the field looked up on each change, so no reference
        // into the loop survives it. The cast requires these two boxes to be QLineEdit widgets.
        connect(static_cast<QLineEdit *>(field(n)->widget), &QLineEdit::textChanged, this,
                [this, n](const QString &t) { field(n)->startValue = t; });
    }

    OptionGroup kind;
    kind.name = QStringLiteral("OptTipoFamilia");
    kind.caption = QStringLiteral("Família");
    kind.captions = {QStringLiteral("de Vendas"), QStringLiteral("de Materiais")};
    kind.defaultIndex = 0;   // what "&Limpar" chooses
    OptionGroup &kindGroup = addOptionGroup(kind);
    // Neither kind is chosen when the window opens (the materials family is then used).
    for (QRadioButton *b : kindGroup.buttons) {
        // Qt does not let the checked button of an exclusive set be unchecked, so exclusivity is
        // lifted for the change and restored afterwards.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // Kept in step with the buttons: -1 stands for no choice, and the group must be allowed to
    // stay that way.
    kindGroup.mode = -1;
    kindGroup.mayStayUnchosen = true;

    addCheckBox(QStringLiteral("chkCusto(0)"), QStringLiteral("Custo Médio"), true);
    addCheckBox(QStringLiteral("chkCusto(1)"), QStringLiteral("Custo Total"), false);
    addCurrencyBoxes();
    addCheckBox(QStringLiteral("chkComponente"), QStringLiteral("Detalhado"), false);

    // The order of the captions is the order of the rows in ClassifierOf; moving one requires
    // moving the other.
    OptionGroup summary;
    summary.name = QStringLiteral("optResumo");
    summary.caption = QStringLiteral("Resumo por");
    summary.captions = {QStringLiteral("Família"), QStringLiteral("Procedência"), QStringLiteral("Status"),
                        QStringLiteral("C. Contábil Estq."), QStringLiteral("Sem Agrupamento")};
    summary.hints = {QStringLiteral("Resumido por Família do Item."), QStringLiteral("Resumido por Procedência do Item."),
                     QStringLiteral("Resumido por Status do Item."),
                     QStringLiteral("Resumido por Conta Contábil de Estoque do Item."),
                     QStringLiteral("Sem resumo. (permite ordenação)")};
    summary.defaultIndex = NoGrouping;
    addOptionGroup(summary);

    finishSetup();
    // The grid's hint says whether its titles sort.
    setHint(grid(), [this] {
        // Evaluated from the boxes as they are when the hint is asked for, not as they were at the
        // last query.
        return grouping() == NoGrouping && !detailed()
            ? QStringLiteral("Consultando informações conforme parâmetros solicitados. "
                             "Selecione a coluna para ordenação. F2-Copia seleção")
            : options().gridHint;
    });
    // Runs last because it writes to the date box, which must exist by then.
    load();
}

// Defined here, where frmConKQCtrReport is a complete type, as deleting the object held by
// m_report requires.
frmConKQCtr::~frmConKQCtr() = default;

void frmConKQCtr::load()
{
    // When the cost parameters cannot be loaded, the limit date is left unfilled.
    if (!loadCostParameters())
        return;
    dateBox(QStringLiteral("txtInicial"))->setDigits(modCode::ServerNow().toString(QStringLiteral("ddMMyyyy")));
}

// Reads the button itself rather than the group's mode. With neither button chosen it returns
// false, which is how the materials family becomes the one used.
bool frmConKQCtr::salesFamily() const
{
    return findChild<QRadioButton *>(QStringLiteral("OptTipoFamilia(0)"))->isChecked();
}
bool frmConKQCtr::averageTicked() const { return checkBox(QStringLiteral("chkCusto(0)"))->isChecked(); }
bool frmConKQCtr::totalTicked() const { return checkBox(QStringLiteral("chkCusto(1)"))->isChecked(); }
bool frmConKQCtr::detailed() const { return checkBox(QStringLiteral("chkComponente"))->isChecked(); }

// Tests both buttons, unlike salesFamily: with neither chosen no lookup opens, although a query
// would then go by materials family.
void frmConKQCtr::familyF2()
{
    const bool sales = salesFamily();
    const bool materials = findChild<QRadioButton *>(QStringLiteral("OptTipoFamilia(1)"))->isChecked();
    if (sales)
        services::ShowLookup(QStringLiteral("Selecione uma Família de Vendas"),
                             QStringLiteral(" SELECT AFAVE_CODIGO AS CODIGO, AFAVE_DESCRICAO AS NOME FROM GRLAFAVE ORDER BY 1 "));
    else if (materials)
        services::ShowLookup(QStringLiteral("Selecione uma Família de Materiais"),
                             QStringLiteral(" SELECT ACOMC_COD_COMC AS CODIGO, ACOMC_DESCR_COMC AS NOME FROM GRLACOMC ORDER BY 1 "));
}

// ---------------------------------------------------------------- checks

bool frmConKQCtr::windowChecks()
{
    // Returns false so that a check can warn and refuse the query in one return statement.
    auto fail = [this](const QString &message) {
        platform::prompter().message(message, platform::Prompter::Icon::Warning);
        setFocus();
        return false;
    };
    // With both boxes clear there would be no value column to fill. The currency boxes are checked
    // afterwards, so one message appears at a time.
    if (!averageTicked() && !totalTicked())
        return fail(QStringLiteral("Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija"));
    return checkCurrencyTicked();
}

// ---------------------------------------------------------------- the statement

platform::Statement frmConKQCtr::registerSql() const
{
    // The clamp keeps the table index valid: an unchosen group, -1, is treated as 0, the family
    // grouping.
    const int mode = std::clamp(this->mode(QStringLiteral("optResumo")), 0, 4);
    const bool sales = salesFamily();
    // One expression serves the select list, the range, the GROUP BY and the ORDER BY, so the
    // family shown is the one filtered and grouped on.
    const QString family = sales ? QStringLiteral("VNDADFIT.ADFIT_FAM_VENDA") : QStringLiteral("ENGAITCD.AITCD_COMMC_CODE");
    // Indexed by What, so the order must be item, family, origin, status, account.
    const QString columnOf[5] = {QStringLiteral("ENGAITCD.AITCD_COD_ITEM"), family, QStringLiteral("ENGAITDT.AITDT_PROCEDENCIA"),
                                 QStringLiteral("ENGAITCD.AITCD_STS_DOCUM"), QStringLiteral("CSTADCIT.ADCIT_CONTA_ESTQ")};
    // The range between an initial and a final box.
    auto range = [this](platform::Conditions &c, const QString &column, const char *from, const char *to) {
        c.range(column, text(QString::fromLatin1(from)), text(QString::fromLatin1(to)));
    };

    platform::Statement st;
    QString &sql = st.sql;
    sql = QStringLiteral("SELECT ");
    static const char *const aliases[5] = {"PARAM", "PARAM1", "PARAM2", "PARAM3", "PARAM4"};
    for (int i = 0; i < 5; ++i)
        sql += columnOf[ClassifierOf[mode][i]] + QStringLiteral(" AS ") + QLatin1String(aliases[i]) + QStringLiteral(", ");
    // One row comes back per group of the classifiers, with the date of its latest movement within
    // the limit and the sum of its quantities.
    sql += QStringLiteral("ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ENGAITCD.AITCD_UNID_MEDIDA AS UNIDMED, "
                          "MAX(ADMATRNS.ATRNS_DATA) AS DATACUSTO, SUM(ADMATRNS.ATRNS_QTD_ESTOQUE) AS QTD_ESTQ");
    // Component outside, currency inside: produceRows looks up the first alias and reads the
    // others by position. Component 2 in currency 3 lands at index 3 x 1 + 2 = 5 of the values.
    for (int k = 1; k <= Components; ++k)
        for (int c = 1; c <= 3; ++c)
            sql += QStringLiteral(", SUM(ADMATRNS.") + services::valueColumnName(k, c) + QStringLiteral(") AS ")
                + services::valueAlias(k, c);
    // A component without a value counts as zero in the currency totals.
    for (int c = 1; c <= 3; ++c)
        sql += QStringLiteral(", SUM(") + services::componentSum(c, QStringLiteral(" + "), QStringLiteral("ADMATRNS."))
            + QStringLiteral(") AS TOTAL%1").arg(c);
    // VNDADFIT joins in for the sales family alone. Being an inner join, it drops items that have
    // no row there.
    sql += QStringLiteral(" FROM ADMATRNS, ENGAITDT, ENGAITCD, ");
    if (sales)
        sql += QStringLiteral("VNDADFIT, ");
    sql += QStringLiteral("CSTADCIT");

    platform::Conditions c;
    c.equal(QStringLiteral("ADMATRNS.ATRNS_EMPRESA"), session().CurrentCompany)
        .equal(QStringLiteral("ADMATRNS.ATRNS_UNIDADE"), defaultUnit);
    range(c, QStringLiteral("ADMATRNS.ATRNS_COD_ITEM"), "txtProdutoInicial", "txtProdutoFinal");
    // Movements with a blank sign are left out of both quantities and values, and the limit date
    // itself is included.
    c.add(QStringLiteral("ADMATRNS.ATRNS_SINAL <> ' '"))
        .atMost(QStringLiteral("ADMATRNS.ATRNS_DATA"), services::dateFieldToColumn(text(QStringLiteral("txtInicial"))))
        .add(QStringLiteral("ENGAITCD.AITCD_COD_ITEM = ADMATRNS.ATRNS_COD_ITEM"));
    range(c, QStringLiteral("ENGAITCD.AITCD_STS_DOCUM"), "txtStatusInicial", "txtStatusFinal");
    c.add(QStringLiteral("ENGAITDT.AITDT_EMPRESA = ADMATRNS.ATRNS_EMPRESA"))
        .add(QStringLiteral("ENGAITDT.AITDT_UNIDADE = ADMATRNS.ATRNS_UNIDADE"))
        .add(QStringLiteral("ENGAITDT.AITDT_COD_ITEM = ADMATRNS.ATRNS_COD_ITEM"));
    range(c, QStringLiteral("ENGAITDT.AITDT_PROCEDENCIA"), "txtProcedenciaInicial", "txtProcedenciaFinal");
    // Must accompany the table added to FROM above; without it every item would be paired with
    // every row of VNDADFIT.
    if (sales)
        c.add(QStringLiteral("VNDADFIT.ADFIT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM"));
    range(c, family, "txtFamiliaInicial", "txtFamiliaFinal");
    c.add(QStringLiteral("CSTADCIT.ADCIT_EMPRESA = ADMATRNS.ATRNS_EMPRESA"))
        .add(QStringLiteral("CSTADCIT.ADCIT_UNIDADE = ADMATRNS.ATRNS_UNIDADE"))
        .add(QStringLiteral("CSTADCIT.ADCIT_COD_ITEM = ADMATRNS.ATRNS_COD_ITEM"));
    range(c, QStringLiteral("CSTADCIT.ADCIT_CONTA_ESTQ"), "txtContaContabilInicial", "txtContaContabilFinal");
    // Appended to the same statement that sql refers to, so the conditions land after FROM and
    // before the GROUP BY added next.
    st += c.where();
    // Lists each selected column that is not an aggregate, as SQL requires.
    sql += QStringLiteral(" GROUP BY ENGAITCD.AITCD_COD_ITEM, ENGAITCD.AITCD_DESCRICAO, ") + family
        + QStringLiteral(", ENGAITDT.AITDT_PROCEDENCIA, ENGAITCD.AITCD_STS_DOCUM, CSTADCIT.ADCIT_CONTA_ESTQ,"
                         " ENGAITCD.AITCD_UNID_MEDIDA");
    sql += QStringLiteral(" ORDER BY ");
    // Rows of one group must arrive together, because produceRows starts a new group whenever the
    // key changes. Ordered by item alone, one family could get several headings.
    if (mode != NoGrouping)
        sql += columnOf[ClassifierOf[mode][0]] + QStringLiteral(", ");
    sql += QStringLiteral("ENGAITCD.AITCD_COD_ITEM");
    return st;
}

QStringList frmConKQCtr::componentAbbreviations() const
{
    return componentNames();
}

// ---------------------------------------------------------------- the grid

void frmConKQCtr::defineColumns()
{
    // The boxes as they stand now: the rows read them for every cell.
    m_ticks.average = averageTicked();
    m_ticks.total = totalTicked();
    m_ticks.detailed = detailed();
    for (int c = 1; c <= 3; ++c)
        m_ticks.currency[size_t(c - 1)] = currencyTicked(c);
    const bool detail = m_ticks.detailed;
    // Nine descriptive columns plus six values (unit and total in three currencies) make 15; with
    // detail the six repeat for eight components, 9 + 48 = 57.
    m_visibleCount = detail ? 57 : 15;
    setTotalsColumns(m_visibleCount);
    std::vector<Column> cols(size_t(detail ? DetailedCols : PlainCols));
    for (int c = 0; c < int(cols.size()); ++c) {
        Column &col = cols[size_t(c)];
        col.hidden = c >= m_visibleCount;
        // Hidden columns are not marked as numbers.
        col.number = c == 6 || (c >= 9 && !col.hidden);
        if (detail)
            continue;
        // The plain layout sorts by its titles: the texts by themselves, the quantity, the date
        // and the values by their keys in the hidden columns 15 to 22.
        if (c <= 5 || c == 7)
            col.sort = Sort::Text;
        else if (c == 6 || c == 8 || (c >= 9 && c <= 14)) {
            col.sort = Sort::Numeric;
            // Quantity goes to 15, the date in column 8 to 16, and the values in 9 to 14 to 17 to
            // 22.
            col.keyColumn = c == 6 ? 15 : c + 8;
        }
    }
    setColumns(cols);
}

// Writes one of the two title rows from m_ticks and m_abbrev, so defineColumns must have run and
// writeHeader must have set the abbreviations.
void frmConKQCtr::writeTitleRow(int row)
{
    FlexGrid *g = grid();
    const int mode = grouping();
    auto title = [&](int col, const QString &t, int align = FlexGrid::AlignLeftCenter) {
        if (t.isEmpty())
            g->setTextMatrix(row, col, t);
        else
            fitAndWrite(row, col, align, t);
    };
    static const char *const groupTitles[4] = {"Família", "Procedência", "Status", "C.Contábil"};
    const QStringList itemTitles = {QStringLiteral("Código"), QStringLiteral("Código de Item"), QStringLiteral("Família"),
                                    QStringLiteral("Proc."), QStringLiteral("Status"), QStringLiteral("C.Contábil"),
                                    QStringLiteral("Qtd. Estoque"), QStringLiteral("U/M"), QStringLiteral("Ult. Custo")};
    // Without grouping the item titles stand in row 0 and row 1 stays empty up to column 8. With
    // grouping they move to row 1 and row 0 names the group, which also keeps mode 4 away from
    // groupTitles, whose last index is 3.
    const bool itemTitleRow = (row == 0) == (mode == NoGrouping);
    for (int c = 0; c <= 8; ++c) {
        QString t;
        if (itemTitleRow)
            t = itemTitles.at(c);
        else if (row == 0 && c == 0)
            t = QStringLiteral("Código");
        else if (row == 0 && c == 1)
            t = QString::fromUtf8(groupTitles[mode]);
        title(c, t, c == 6 ? FlexGrid::AlignRightCenter : FlexGrid::AlignLeftCenter);
    }
    const bool detail = m_ticks.detailed;
    const int groups = detail ? Components : 1;
    for (int k = 0; k < groups; ++k) {
        for (int type = 0; type < 2; ++type) {
            if (!(type == 0 ? m_ticks.average : m_ticks.total))
                continue;
            for (int c = 1; c <= 3; ++c) {
                // Columns start at 9: three currencies of unit value, then three of total, six per
                // component. The third component's total in currency 2 is 12 + 8 + 3 + 2 = 25.
                const int col = (detail ? 6 * k : 0) + 8 + 3 * type + c;
                QString t;
                // An unticked currency gets an empty title, written without fitting the column to
                // it.
                if (m_ticks.currency[size_t(c - 1)]) {
                    // Components beyond the names available get an empty title instead of an index
                    // out of range.
                    if (row == 0)
                        t = detail ? (k < m_abbrev.size() ? m_abbrev.at(k) : QString()) : QStringLiteral("Valor");
                    else
                        t = (type == 0 ? QStringLiteral("Unit. em ") : QStringLiteral("Total em ")) + currencyName(c);
                }
                title(col, t, row == 0 ? FlexGrid::AlignLeftCenter : FlexGrid::AlignRightCenter);
            }
        }
    }
}

void frmConKQCtr::writeHeader()
{
    m_abbrev = m_ticks.detailed ? componentAbbreviations() : QStringList();
    if (m_abbrev.size() > Components)
        m_abbrev = m_abbrev.mid(0, Components);
    writeTitleRow(0);
    // The second row has to exist before its titles are written; data then starts at row 2, which
    // rowCounter records.
    grid()->setRows(2);
    writeTitleRow(1);
    rowCounter = 2;
}

// Fills the value cells of an item, a subtotal or the grand total alike. Cells of unticked
// currencies or value types are left untouched.
void frmConKQCtr::putValues(services::RowModel::Row &row, const Sums &s, bool bold) const
{
    auto number = [&](int col, int c, Currency v) {
        if (m_ticks.currency[size_t(c - 1)])
            row.putNumber(col, services::formatMoney(v, row.texts()), bold, bold);   // the Money pattern
    };
    const int groups = m_ticks.detailed ? Components : 1;
    for (int k = 0; k < groups; ++k)
        for (int c = 1; c <= 3; ++c) {
            // Detail takes the component's own value, index 3k + c - 1, so the second component in
            // currency 2 is at 4; otherwise the currency total is used.
            const Currency v = m_ticks.detailed ? s.values[size_t(3 * k + c - 1)] : s.totals[size_t(c - 1)];
            const int col = 8 + 6 * k + c;
            // Divided from the sums, so a subtotal shows a weighted average. Items worth 10.00 for
            // 1 unit and 30.00 for 9 give 40.00 / 10 = 4.00, not the mean of their unit values.
            if (m_ticks.average)
                number(col, c, unitValue(v, s.qty));
            if (m_ticks.total)
                number(col + 3, c, v);
        }
}

// Keys are addressed by the visible column they sort, and exist for the plain layout alone. They
// hold the same figures putValues shows, in the patterns without separators.
void frmConKQCtr::putKeys(services::RowModel::Row &row, const Sums &s, const QString &date) const
{
    row.setKey(6, fmt(s.qty, QuantityKey));
    // The date as the database holds it, the form in which the statement compares it with the
    // limit, not the text shown in the cell.
    row.setKey(8, date);
    for (int c = 1; c <= 3; ++c) {
        const Currency v = s.totals[size_t(c - 1)];
        if (m_ticks.average)
            row.setKey(8 + c, fmt(unitValue(v, s.qty), MoneyKey));
        if (m_ticks.total)
            row.setKey(11 + c, fmt(v, MoneyKey));
    }
}

// Looks a key up once per run and remembers the answer, empty ones included, so heading and
// subtotal need no second lookup. Without grouping the description is empty.
QString frmConKQCtr::groupDescription(const QString &key)
{
    const int mode = grouping();
    // The mode is part of the key because the same code can exist as a family, a status or an
    // account.
    const QString cacheKey = QString::number(mode) + QLatin1Char('|') + key;
    auto it = m_descriptions.constFind(cacheKey);
    if (it != m_descriptions.constEnd())
        return *it;
    QString d;
    switch (mode) {
    case ByFamily:
        d = salesFamily() ? ModKQ::GetSalesFamilyAbbrev(key) : ModKQ::GetCommodityDesc(key);
        break;
    case ByProcedencia:
        d = ModKQ::GetProcedenciaAbbrev(key);
        break;
    case ByStatus:
        d = ModKQ::GetItemStatusAbbrev(key);
        break;
    case ByAccount:
        d = ModKQ::GetAccountDesc(session().CurrentCompany, key);
        break;
    default:
        break;
    }
    m_descriptions.insert(cacheKey, d);
    return d;
}

// Reads the recordset once, forward: heading, items and subtotal for each key, then the grand
// total. Needs m_ticks from defineColumns and rows ordered by the first classifier.
void frmConKQCtr::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    using Kind = services::RowModel::Kind;
    using Row = services::RowModel::Row;
    // Needed on each run: the cache key does not tell sales from materials families, so a
    // description kept from the other kind would be shown for the same code.
    m_descriptions.clear();
    const int width = m_ticks.detailed ? DetailedCols : PlainCols;
    Sums group, grand;
    // A bold text fitted on itself without its trailing blanks, and five blanks more.
    auto boldText = [](Row &row, int col, const QString &t) {
        row.put(col, t, services::AlignLeft, services::trimRight(t) + Blanks5, true, true);
    };
    static const QString DateSample = QStringLiteral("99/99/9999");
    if (!rs.eof()) {
        const int mode = grouping();
        int cls[5];
        for (int i = 0; i < 5; ++i)
            cls[i] = rs.indexOf(i == 0 ? QStringLiteral("PARAM") : QStringLiteral("PARAM%1").arg(i));
        int where[5];   // the statement column of item, family, origin, status, account
        // Inverts the table. Grouped by origin, PARAM holds the origin and PARAM4 the item, so
        // where[Origin] is cls[0] and where[Item] is cls[4].
        for (int i = 0; i < 5; ++i)
            where[ClassifierOf[mode][i]] = cls[i];
        const int iDesc = rs.indexOf(QStringLiteral("DESCITEM"));
        const int iUnit = rs.indexOf(QStringLiteral("UNIDMED"));
        const int iDate = rs.indexOf(QStringLiteral("DATACUSTO"));
        const int iQty = rs.indexOf(QStringLiteral("QTD_ESTQ"));
        const int iFirstValue = rs.indexOf(QStringLiteral("MAP_01"));
        const int iTotal = rs.indexOf(QStringLiteral("TOTAL1"));
        // Grid columns 0 to 5 keep this order in each grouping, whatever order the statement
        // selected them in.
        const int textCols[6] = {where[Item], iDesc, where[Family], where[Origin], where[Status], where[Account]};
        bool full = false;
        while (!rs.eof()) {
            // Without grouping the key is the item code, so the inner loop ends at the next item
            // and neither heading nor subtotal is written.
            const QString key = rs.text(cls[0]);
            QString description;
            if (mode != NoGrouping) {
                description = groupDescription(key);
                Row &heading = rows.addCells(Kind::Heading, width);
                boldText(heading, 0, key);
                boldText(heading, 1, description);
            }
            while (!rs.eof() && rs.text(cls[0]) == key) {
                Sums item;
                // Rounded before being added, so subtotals and the grand total are sums of the
                // rounded item figures: three decimals for quantities, two for values.
                item.qty = modCode::DbCurrency(rs, iQty).rounded(3);
                for (int i = 0; i < Values; ++i)
                    item.values[size_t(i)] = modCode::DbCurrency(rs, iFirstValue + i).rounded(2);
                for (int i = 0; i < 3; ++i)
                    item.totals[size_t(i)] = modCode::DbCurrency(rs, iTotal + i).rounded(2);
                // Added before the room check below, which is harmless to the output because a
                // group cut short gets no subtotal.
                group.add(item);
                Row &row = rows.addCells(Kind::Detail, width);
                // The texts read into the rows' blocks, not a string each.
                auto read = [&](int index) {
                    QString t;
                    rs.readText(index, t, rows.texts());
                    return t;
                };
                for (int c = 0; c < 6; ++c)
                    row.putText(c, read(textCols[c]));
                row.putNumber(6, services::formatQuantity(item.qty, row.texts()));   // the Quantity pattern
                row.putText(7, read(iUnit));
                const QString raw = rs.text(iDate);
                // A text shorter than eight characters is not a full date and is shown as read.
                // The sample gives the column one width for the dates.
                row.put(8, raw.size() >= 8 ? services::showDate(raw) : raw, services::AlignLeft, DateSample, false, true);
                putValues(row, item, false);
                if (!m_ticks.detailed)
                    putKeys(row, item, raw);
                // The rows go to the grid as they are written; a grid out of capacity ends the
                // reading, and the grand total is that of the items kept.
                full = !flushRowsWhileRoom();
                // Leaves before the item reaches the grand total and before the recordset moves
                // on.
                if (full)
                    break;
                grand.add(item);
                rs.moveNext();
            }
            // Ends the outer loop too, skipping the subtotal of the unfinished group but still
            // reaching the grand total.
            if (full)
                break;
            if (mode != NoGrouping) {
                Row &sub = rows.addCells(Kind::Subtotal, width);
                boldText(sub, 0, key);
                boldText(sub, 1, description);
                boldText(sub, 5, QStringLiteral("Nº de Itens"));
                // A group has at least one item here, so this pattern needs no forced zero; the
                // grand total's ends in 0 so that an empty result prints a count of 0.
                sub.putNumber(6, fmt(Currency::fromInt(group.count), QStringLiteral("##,###,###")), true, true);
                putValues(sub, group, true);
                // Starts the next group from zero; omitted, each subtotal would include the groups
                // before it.
                group.clear();
            }
        }
    }
    // The grand total, also of an empty result.
    Row &total = rows.addCells(Kind::GrandTotal, width);
    total.putText(1, QStringLiteral("Total Geral"));
    total.putText(5, QStringLiteral("Nº de Itens"));
    total.putNumber(6, fmt(Currency::fromInt(grand.count), QStringLiteral("##,###,##0")));
    putValues(total, grand, false);
}

void frmConKQCtr::finishGridExtra()
{
    FlexGrid *g = grid();
    g->setMergeCells(FlexGrid::MergeRestrictAll);
    g->setMergeRow(0, true);
    // The range runs past the visible columns, 15 + 2 = 17 in the plain layout, so the test
    // against Cols() keeps it inside the grid.
    for (int c = 9; c <= m_visibleCount + 2 && c < g->Cols(); ++c)
        g->setMergeCol(c, true);
}

// Handles the family kind alone and returns false for the other groups.
bool frmConKQCtr::optionChanged(const QString &groupName, int index)
{
    if (groupName != QLatin1String("OptTipoFamilia"))
        return false;
    field(QStringLiteral("txtFamiliaInicial"))->label->setText(index == 1 ? QStringLiteral("Família de Materiais")
                                                                          : QStringLiteral("Família de Vendas"));
    // Results on screen were read with the other family column, so they are queried again; with
    // none shown, the focus goes to the range whose meaning has just changed.
    if (resultsOnScreen())
        runQuery();
    else
        field(QStringLiteral("txtFamiliaInicial"))->widget->setFocus();
    return true;
}

// Puts back the sales caption, matching the kind that clearing chooses, and today's date by the
// server.
void frmConKQCtr::clearExtra()
{
    field(QStringLiteral("txtFamiliaInicial"))->label->setText(QStringLiteral("Família de Vendas"));
    dateBox(QStringLiteral("txtInicial"))->setDigits(modCode::ServerNow().toString(QStringLiteral("ddMMyyyy")));
}

// Created on first use and kept for later prints. The window keeps ownership, so callers must not
// delete the pointer.
services::Report *frmConKQCtr::report()
{
    if (!m_report)
        m_report = std::make_unique<frmConKQCtrReport>(this);
    return m_report.get();
}

} // namespace stock_register
