/*
 * Compares what received stock cost in two chosen years, by month and for the whole year, per
 * family, per item or per item within its family. A run goes through the field checks and
 * windowChecks(), then sideQueries() finds out whether there are receipts and loads the
 * descriptions. mainSql() sums value and quantity by key and year-month, and produceRows() gathers
 * those ordered rows into sums that addTriplet() writes as three rows: first year, second year and
 * percentage change. The titles, the rows and the final layout share one column plan: 0 to 2 for
 * code, description and year, 3 to 38 for three columns a month, 39 to 41 for the year.
 * produceRows() closes a key when the next one appears, so it depends on the ORDER BY of
 * mainSql().
 */
#include "stock_register/frmConKQCaq.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/LookupDialog.h"
#include "services/ModConverte.h"
#include "services/ModKQ.h"
#include "services/RangeFields.h"
#include "services/Session.h"
#include "services/StockTransaction.h"
#include "services/TextBlocks.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"
#include "stock_register/CostMath.h"
#include "stock_register/frmConKQCaqReport.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

#include <cstring>
#include <limits>
#include <QRadioButton>
#include <QScrollBar>

namespace stock_register {

using platform::Currency;
using platform::DbError;
using platform::FlexGrid;
using services::session;

namespace {

const QString VarRow = QStringLiteral("Var.(%)");
const QString VarRowFit = VarRow + QStringLiteral("     ");   // what a bold variation row's title is fitted on

// A month without receipts has a zero quantity and shows a zero unit cost instead of dividing by
// zero.
Currency unitCost(Currency value, Currency qty)
{
    return qty.isZero() ? Currency() : divide2(value, qty);
}

// A percentage held in hundredths, a fall in parentheses; one beyond what a money value holds
// (a unit cost grown ten-billionfold) shows as the largest one.
QString percent(__int128 hundredths, bool fall, services::TextBlocks *blocks)
{
    // The cap is applied before the multiplication, because hundredths times Scale / 100 must
    // still fit 64 bits. With four decimals in a Currency, 1250 hundredths become raw 125000,
    // which is 12.50.
    constexpr std::int64_t MaxHundredths = std::numeric_limits<std::int64_t>::max() / (Currency::Scale / 100);
    const Currency v = Currency::fromRaw(std::int64_t(std::min<__int128>(hundredths, MaxHundredths)) * (Currency::Scale / 100));
    if (!fall)
        return blocks ? services::formatMoney(v, *blocks) : services::formatMoney(v);
    if (!blocks)
        return QLatin1Char('(') + services::formatMoney(v) + QLatin1Char(')');
    char buf[48];
    const char *first = services::formatGroupedInto(v, 2, buf);
    // The text is written towards the end of the buffer and stops at buf + 47, so its length is
    // counted from wherever its first character landed.
    const qsizetype n = buf + 47 - first;
    // At most 47 characters come out of buf, and the two parentheses make 49. Enlarging buf means
    // enlarging this array too.
    char wrapped[50];
    wrapped[0] = '(';
    std::memcpy(wrapped + 1, first, size_t(n));
    wrapped[n + 1] = ')';
    return blocks->add(wrapped, n + 2);
}

} // namespace

// The first year `a` is the base. From 200.00 to 150.00 the quotient is 10000 × 50 / 200 = 2500
// hundredths, shown as 25.00 in parentheses; from 200.00 to 250.00 it is 25.00 without them. A
// zero on either side gives no percentage, only a zero, so a key bought in just one of the years
// shows no change.
QString frmConKQCaq::variation(Currency a, Currency b, services::TextBlocks *blocks)
{
    // This also keeps a zero `a` from becoming the divisor below.
    if (a.isZero() || b.isZero() || a == b)
        return services::formatMoney(Currency());
    // 100 − 100 × b / a for a fall, 100 × b / a − 100 for a rise.
    if (a > b)
        return percent(roundedQuotient(__int128(10000) * (a.raw() - b.raw()), a.raw()), true, blocks);
    // The product is taken in 128 bits because 10000 times a raw amount can pass the 64-bit range.
    // The raw scale of both amounts cancels out in the division.
    return percent(roundedQuotient(__int128(10000) * (b.raw() - a.raw()), a.raw()), false, blocks);
}

// Takes values and quantities rather than finished unit costs, so that the rounding of the costs
// does not distort the percentage. With any of the four at zero there is no unit cost to compare
// and the result is zero.
QString frmConKQCaq::unitVariation(Currency v1, Currency q1, Currency v2, Currency q2, services::TextBlocks *blocks)
{
    if (v1.isZero() || q1.isZero() || v2.isZero() || q2.isZero())
        return services::formatMoney(Currency());
    // The unit costs are compared at two decimals; the percentage comes from the exact ones.
    const __int128 u1 = roundedQuotient(__int128(v1.raw()) * 100, q1.raw());
    // Value and quantity have the same raw scale, so the quotient times 100 is the unit cost in
    // hundredths. 100.00 over 30 and 100.04 over 30 both give 333, and the change then shows as
    // zero although the exact costs differ.
    const __int128 u2 = roundedQuotient(__int128(v2.raw()) * 100, q2.raw());
    // Cross-multiplying avoids a second rounding. For 100.00 over 10 and 150.00 over 12, a stands
    // for 1200 and b for 1500, so the rise is 10000 × 300 / 1200 = 2500 hundredths, or 25.00,
    // which agrees with 10.00 against 12.50.
    const __int128 a = __int128(v1.raw()) * q2.raw();   // u1 and u2 over a common denominator
    const __int128 b = __int128(v2.raw()) * q1.raw();
    if (u1 > u2)
        return percent(roundedQuotient(10000 * (a - b), a), true, blocks);
    if (u1 < u2)
        return percent(roundedQuotient(10000 * (b - a), a), false, blocks);
    return services::formatMoney(Currency());
}

KQ_DESCRIBE_WINDOW(frmConKQCaq, "mnuConKQCaq", "mnuConKqT", 2, "Variação no Custo de Aquisição", 312,
                   "3.1.2-. Variação no Custo de Aquisição", true)

frmConKQCaq::frmConKQCaq(QWidget *parent) : CostQueryWindow([] {
    // The options are built while the base window is still to be constructed, so this lambda
    // captures nothing and must not touch members; the window's static description is all it
    // starts from.
    Options o(frmConKQCaq::description());
    o.gridCopy = false;   // F2 in the grids copies nothing here
    o.totalsGrid = true;
    // Has to agree with the two rows that writeTitles() fills, with the starting rowCounter and
    // with the fixed rows set in finishGridExtra().
    o.titleRows = 2;
    o.exportMinimum = 2;
    o.exportLocksMenuItem = QStringLiteral("mnuConKQCaq");
    // The code, description and year columns; finishGridExtra() fixes the same three.
    o.fixedCols = 3;
    o.panelColumns = 4;
    o.clearFocus = QStringLiteral("txtAnoOrigem");
    o.gridHint = QStringLiteral("Consultando conforme parâmetros solicitados");
    o.sideQueriesAlongside = true;   // the probe and the descriptions are read while the receipts start
    o.totalsTitlesFrom = 3;
    o.noRowsText = QStringLiteral("Sem movimento");
    o.noRowsColumn = 1;
    return o;
}(), parent)
{
    // The register's rows of the company and unit (the columns named from `prefix`).
    const auto registerRows = [this](const QString &prefix) {
        // Company and unit are read when the lambda is called, so a lookup opened later uses the
        // values of that moment. The prefix carries the table name where the statement joins
        // several tables.
        return platform::Conditions()
            .equal(prefix + QStringLiteral("EMPRESA"), session().CurrentCompany)
            .equal(prefix + QStringLiteral("UNIDADE"), defaultUnit);
    };
    const auto yearSql = [this, registerRows] {
        // Lists only years that have receipts, newest first. The blank NOME gives this lookup the
        // same pair of columns as the family and item lookups.
        const QString sub = modCode::SubstringFunction();
        return platform::Statement(
                   QStringLiteral("SELECT DISTINCT %1(ANRTR_DATA,1,4) AS CODIGO, ' ' AS NOME FROM ADMANRTR").arg(sub))
            + registerRows(QStringLiteral("ANRTR_")).where() + QStringLiteral("  ORDER BY 1 DESC");
    };
    for (int i = 0; i < 2; ++i) {
        Field year;
        year.name = i == 0 ? QStringLiteral("txtAnoOrigem") : QStringLiteral("txtAnoDest");
        year.caption = i == 0 ? QStringLiteral("Anos a Comparar") : QString();
        year.width = 4;
        year.hint = QStringLiteral("Informe o ano a consultar. F2 - Consulta anos.");
        // The index is captured by value, since the validator runs long after this loop has ended.
        year.validate = [this, i] { return i == 0 ? firstYearEnter() : secondYearEnter(); };
        year.f2 = F2Kind::Custom;
        const QString name = year.name;
        year.customF2 = [this, name, yearSql] {
            services::ShowLookup(QStringLiteral("Selecione um ano a consultar"), yearSql());
            field(name)->widget->setFocus();
        };
        addField(year);
    }
    const Range families = services::AddFamilyRange(*this, QStringLiteral("Família de Materiais"));
    const Range items = services::AddItemRange(*this, QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"),
                                               QStringLiteral("O código do Item inicial deverá ser menor ou igual ao final. Verifique e corrija"),
                                               true);
    const auto familySql = [registerRows] {
        // EXISTS lists a family once however many receipts it has; a plain join would repeat it
        // for each of them.
        return QStringLiteral("SELECT GRLACOMC.ACOMC_COD_COMC AS CODIGO, GRLACOMC.ACOMC_DESCR_COMC AS NOME FROM GRLACOMC "
                              " WHERE EXISTS (SELECT * FROM ADMANRTR, ENGAITCD")
            + registerRows(QStringLiteral("ADMANRTR.ANRTR_"))
                  .add(QStringLiteral("ADMANRTR.ANRTR_COD_ITEM = ENGAITCD.AITCD_COD_ITEM"))
                  .add(QStringLiteral("ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC"))
                  .where()
            + QStringLiteral(") ORDER BY 1 ");
    };
    const auto itemSql = [registerRows] {
        // DISTINCT does for the items what EXISTS does for the families, as an item has a row here
        // for each of its receipts.
        return QStringLiteral("SELECT DISTINCT ADMANRTR.ANRTR_COD_ITEM AS CODIGO, ENGAITCD.AITCD_DESCRICAO AS NOME "
                              "FROM ADMANRTR, ENGAITCD")
            + registerRows(QStringLiteral("ADMANRTR.ANRTR_"))
                  .add(QStringLiteral("ADMANRTR.ANRTR_COD_ITEM = ENGAITCD.AITCD_COD_ITEM"))
                  .where()
            + QStringLiteral(" ORDER BY 1 ");
    };
    services::SetRangeLookup(families, QStringLiteral("Selecione uma Família de Materiais"), familySql);
    services::SetRangeLookup(items, QStringLiteral("Selecione um Código de Item"), itemSql);
    // The end of the chain: "&Consultar", or a warning and back to the first year.
    field(QStringLiteral("txtProdutoFinal"))->validate = [this] {
        // load() enables the button once the cost parameters are read. While another check is
        // running this field's validator, it passes without a message and without moving the
        // focus.
        if (!checkMode().isEmpty() || button(QStringLiteral("cmdConsultar"))->isEnabled())
            return true;
        platform::prompter().message(QStringLiteral("Verifique o período informado"));
        field(QStringLiteral("txtAnoOrigem"))->widget->setFocus();
        return false;
    };

    OptionGroup summary;
    summary.name = QStringLiteral("optResumo");
    summary.caption = QStringLiteral("Resumo");
    // The order of the captions is the order of the grouping values: title() uses the same number
    // to pick the key title, and the statements branch on it.
    summary.captions = {QStringLiteral("Família"), QStringLiteral("Código de Item"), QStringLiteral("Família/Código de Item")};
    summary.hints = {QStringLiteral("Variação no Custo de Aquisição resumido por Família."),
                     QStringLiteral("Variação no Custo de Aquisição resumido por Produto."),
                     QStringLiteral("Variação no Custo de Aquisição resumido por Família/Produto.")};
    summary.defaultIndex = ByFamilyItem;
    addOptionGroup(summary);
    OptionGroup total;
    total.name = QStringLiteral("optOpçãoEmp");
    total.caption = QStringLiteral("Total");
    total.captions = {QStringLiteral("Ano"), QStringLiteral("Mensal")};
    total.hints = {QString(), QString()};
    addOptionGroup(total);
    OptionGroup money;
    money.name = QStringLiteral("optMoeda");
    money.caption = QStringLiteral("Moeda");
    // The captions stay empty here because the currency names come with the cost parameters;
    // load() fills them in.
    money.captions = {QString(), QString(), QString()};
    addOptionGroup(money);

    std::vector<Column> cols(static_cast<size_t>(Cols));
    // The three key columns stay text, and everything from the first month onwards is numeric.
    for (int c = 3; c < Cols; ++c)
        cols[size_t(c)].number = true;
    setColumns(cols);

    finishSetup();
    // The totals grid shows its two title rows and the grand total's three rows whole.
    FlexGrid *totals = totalsGrid();
    totals->setFixedHeight(5 * totals->verticalHeader()->defaultSectionSize() + 2 * totals->frameWidth()
                           + totals->horizontalScrollBar()->sizeHint().height());
    // Both grids start out hidden and disabled, as there is nothing to show before the first
    // query.
    for (FlexGrid *g : {grid(), totalsGrid()}) {
        g->setEnabled(false);
        g->setVisible(false);
    }
    // Comes last because it writes on the currency buttons and enables "cmdConsultar", which must
    // exist by then.
    load();
}

// Defined here, where the report class held by m_report is a complete type, as the unique_ptr
// needs for deleting it.
frmConKQCaq::~frmConKQCaq() = default;

void frmConKQCaq::load()
{
    // When the parameters cannot be loaded, the currency captions stay empty and the query button
    // is not enabled here.
    if (!loadCostParameters())
        return;
    OptionGroup *g = group(QStringLiteral("optMoeda"));
    for (int c = 0; c < 3; ++c)
        g->buttons[size_t(c)]->setText(costCurrencyName(c));
    button(QStringLiteral("cmdConsultar"))->setEnabled(true);
}

QString frmConKQCaq::currencyCaption() const
{
    const int c = mode(QStringLiteral("optMoeda"));
    // A negative mode means that no currency is chosen, and the caption is then empty.
    return c >= 0 && c < 3 ? costCurrencyName(c) : QString();
}

// ---------------------------------------------------------------- years and checks

// A year is valid when "0101" followed by it, widened by the six-digit rule, is a date; the
// field then takes the four-digit year.
bool frmConKQCaq::yearCheck(const QString &name)
{
    const QString t = text(name);
    if (t.trimmed().isEmpty())
        return false;
    // "24" makes "010124", widened to "01012024"; "95" makes "01011995"; "2024" already gives
    // eight digits and is left alone. Three digits give a text of seven, which the length test
    // below turns down.
    QString d = QStringLiteral("0101") + t;
    modCode::ExpandDate6(d);
    const QDate date = d.size() == 8 ? QDate::fromString(d, QStringLiteral("ddMMyyyy")) : QDate();
    if (!date.isValid())
        return false;
    // The four-digit form is needed further on: the statements compare this text with the first
    // four characters of the receipt date, and produceRows() matches it against the period.
    setText(name, date.toString(QStringLiteral("yyyy")));
    return true;
}

bool frmConKQCaq::firstYearEnter()
{
    if (yearCheck(QStringLiteral("txtAnoOrigem")))
        return true;
    refuse(QStringLiteral("txtAnoOrigem"), QStringLiteral("Ano inválido, formato incorreto."));
    return false;
}

// The second year is widened first and the first year is then checked again, so both are in four
// digits when they are compared; otherwise "24" and "2024" would pass as different years. A bad
// second year is reported only once the first one has passed.
bool frmConKQCaq::secondYearEnter()
{
    const bool valid = yearCheck(QStringLiteral("txtAnoDest"));
    bool firstOk = false;
    // Runs the first year's own validator in check mode, which also brings that field to four
    // digits if it was changed in the meantime.
    inCheckMode([&] { firstOk = enterField(QStringLiteral("txtAnoOrigem")); });
    if (!firstOk)
        return false;
    if (text(QStringLiteral("txtAnoOrigem")) == text(QStringLiteral("txtAnoDest"))) {
        refuse(QStringLiteral("txtAnoDest"), QStringLiteral("Anos a comparar iguais, verifique e corrija."));
        return false;
    }
    if (!valid) {
        refuse(QStringLiteral("txtAnoDest"), QStringLiteral("Ano inválido, formato incorreto."));
        return false;
    }
    return true;
}

bool frmConKQCaq::windowChecks()
{
    // The choice has to be tested here, since mainSql() forces the currency into 1 to 3 and would
    // not notice that none was made.
    if (mode(QStringLiteral("optMoeda")) < 0) {
        refuse(QStringLiteral("optMoeda(0)"), QStringLiteral("Pelo menos uma moeda deverá ser escolhida"));
        return false;
    }
    return true;
}

bool frmConKQCaq::sideQueries()
{
    bool found = false;
    try {
        platform::Recordset rs = session().db().openRecordset(probeSql());
        // Both an empty result and a null company count as nothing found.
        found = !rs.eof() && !rs.value(0).isNull();
    } catch (const DbError &e) {
        // The error for a missing current record is another form of an empty result; other
        // database errors are passed on to the caller.
        if (e.number() != DbError::NoCurrentRecord)
            throw;
    }
    if (!found) {
        // No receipts: the grids stay hidden and printing and export off.
        platform::prompter().message(QStringLiteral("Não existe informação para os parâmetros informados."),
                                     platform::Prompter::Icon::Warning);
        field(QStringLiteral("txtAnoOrigem"))->widget->setFocus();
        return false;
    }
    // The descriptions of the run come from one statement each (families, items in the range).
    // Room for as many as the last run read, so the tables are not grown again.
    for (auto &d : m_descriptions) {
        const qsizetype last = d.size();
        // Clearing the tables on each run lets changed descriptions be read again. Index 0 holds
        // items and index 1 families, as description() expects.
        d.clear();
        d.reserve(last);
    }
    platform::Recordset d = session().db().openRecordset(familyDescriptionsSql());
    for (; !d.eof(); d.moveNext())
        m_descriptions[1].insert(d.text(0), d.text(1));
    const platform::Statement items = itemDescriptionsSql();
    // Grouping by family shows no items, and itemDescriptionsSql() says so with an empty
    // statement.
    if (!items.sql.isEmpty()) {
        platform::Recordset i = session().db().openRecordset(items);
        for (; !i.eof(); i.moveNext())
            m_descriptions[0].insert(i.text(0), i.text(1));
    }
    return true;
}

platform::Statement frmConKQCaq::familyDescriptionsSql() const
{
    // Uses the same family limits as selectionConditions(), so the codes of the result are
    // normally found here without a read for each one.
    return QStringLiteral("SELECT ACOMC_COD_COMC, ACOMC_DESCR_COMC FROM GRLACOMC")
        + platform::Conditions().range(QStringLiteral("ACOMC_COD_COMC"), text(QStringLiteral("txtFamiliaInicial")),
                                       text(QStringLiteral("txtFamiliaFinal"))).where();
}

platform::Statement frmConKQCaq::itemDescriptionsSql() const
{
    if (grouping() == ByFamily)
        return {};
    return QStringLiteral("SELECT AITCD_COD_ITEM, AITCD_DESCRICAO FROM ENGAITCD")
        + platform::Conditions().range(QStringLiteral("AITCD_COD_ITEM"), text(QStringLiteral("txtProdutoInicial")),
                                       text(QStringLiteral("txtProdutoFinal"))).where();
}

bool frmConKQCaq::optionChanged(const QString &groupName, int)
{
    // Only the currency changes what is summed in the statement, so results already on screen are
    // queried again. The other option groups are answered with false.
    if (groupName != QLatin1String("optMoeda"))
        return false;
    if (resultsOnScreen())
        runQuery();
    return true;
}

// ---------------------------------------------------------------- statements

platform::Conditions frmConKQCaq::receiptsOfUnit() const
{
    platform::Conditions c;
    c.equal(QStringLiteral("ADMANRTR.ANRTR_EMPRESA"), session().CurrentCompany)
        .equal(QStringLiteral("ADMANRTR.ANRTR_UNIDADE"), defaultUnit);
    return c;
}

platform::Statement frmConKQCaq::selectionConditions() const
{
    // The receipt date is a text that starts with the year, which is why its first four characters
    // can be compared with the typed years.
    const QString year = modCode::SubstringFunction() + QStringLiteral("(ADMANRTR.ANRTR_DATA,1,4)");
    platform::Conditions c;
    c.range(QStringLiteral("GRLACOMC.ACOMC_COD_COMC"), text(QStringLiteral("txtFamiliaInicial")),
            text(QStringLiteral("txtFamiliaFinal")))
        .range(QStringLiteral("ADMANRTR.ANRTR_COD_ITEM"), text(QStringLiteral("txtProdutoInicial")),
               text(QStringLiteral("txtProdutoFinal")))
        .add(QStringLiteral("(") + year + QStringLiteral(" = ? OR ") + year + QStringLiteral(" = ?)"),
             {text(QStringLiteral("txtAnoOrigem")), text(QStringLiteral("txtAnoDest"))})
        .add(QStringLiteral("ADMANRTR.ANRTR_COD_ITEM = ENGAITCD.AITCD_COD_ITEM"))
        .add(QStringLiteral("ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC"));
    // Returned without WHERE because both probeSql() and mainSql() add it to the conditions of
    // receiptsOfUnit().
    return c.joined();
}

platform::Statement frmConKQCaq::probeSql() const
{
    // The company is fixed by the conditions, so grouping by it gives one row at most, whatever
    // the number of receipts. The probe leaves out the join with the stock transactions and the
    // test for a zero quantity, so the main statement can still come back empty after it succeeds.
    return QStringLiteral("SELECT ADMANRTR.ANRTR_EMPRESA AS EMPRESA FROM ADMANRTR, ENGAITCD, GRLACOMC")
        + receiptsOfUnit().add(selectionConditions()).where()
        + QStringLiteral(" GROUP BY ADMANRTR.ANRTR_EMPRESA ORDER BY ADMANRTR.ANRTR_EMPRESA");
}

platform::Statement frmConKQCaq::mainSql() const
{
    const QString sub = modCode::SubstringFunction();
    const int g = grouping();
    const QString key = g == ByFamily ? QStringLiteral("GRLACOMC.ACOMC_COD_COMC") : QStringLiteral("ENGAITCD.AITCD_COD_ITEM");
    // The first six characters are year and month, such as "202403", so each key gets one row a
    // month.
    const QString period = QStringLiteral("%1(ADMANRTR.ANRTR_DATA,1,6)").arg(sub);
    platform::Statement st;
    // A reference to the text inside `st`: what is appended through `sql` after the conditions
    // continues the same statement.
    QString &sql = st.sql;
    sql = QStringLiteral("SELECT ") + key + QStringLiteral(" AS xParam, ");
    if (g == ByFamilyItem)
        sql += QStringLiteral("GRLACOMC.ACOMC_COD_COMC AS xParam1, ");
    // A component without a value counts as zero in the cost.
    sql += period + QStringLiteral(" AS xPeriodo, SUM(")
        + services::componentSum(std::clamp(currency(), 1, 3), QStringLiteral(" + "), QStringLiteral("ADMATRNS."))
        + QStringLiteral(") AS VALORCUSTO, SUM(ADMANRTR.ANRTR_QTD_ESTOQUE) AS QUANTIDADE"
                         " FROM ADMATRNS, ADMANRTR, ENGAITCD, GRLACOMC");
    // Each receipt with its stock transaction.
    platform::Conditions c = receiptsOfUnit();
    // Together with the lot, date and time below, these columns identify the one transaction of a
    // receipt. Dropping one could match several transactions and count the quantity more than
    // once.
    for (const char *col : {"EMPRESA", "UNIDADE", "COD_ITEM", "DOCUMENTO", "NUM_DOCUM", "LOCALIZACAO"})
        c.add(QStringLiteral("ADMATRNS.ATRNS_%1 = ADMANRTR.ANRTR_%1").arg(QLatin1String(col)));
    c.add(QStringLiteral("ADMANRTR.ANRTR_QTD_ESTOQUE <> 0"));
    for (const char *col : {"LOTE", "DATA", "HORA"})
        c.add(QStringLiteral("ADMATRNS.ATRNS_%1 = ADMANRTR.ANRTR_%1").arg(QLatin1String(col)));
    st += c.add(selectionConditions()).where() + QStringLiteral(" GROUP BY ");
    if (g == ByFamily)
        sql += QStringLiteral("GRLACOMC.ACOMC_COD_COMC, ");
    else if (g == ByItem)
        sql += QStringLiteral("ENGAITCD.AITCD_COD_ITEM, ");
    else
        sql += QStringLiteral("ENGAITCD.AITCD_COD_ITEM, GRLACOMC.ACOMC_COD_COMC, ");
    // The numbers are positions in the SELECT list. With both keys, position 2 is the family, 1
    // the item and 3 the period, which puts the items of a family together for its subtotal;
    // otherwise 1 is the key and 2 the period.
    sql += period + (g == ByFamilyItem ? QStringLiteral(" ORDER BY 2,1,3 ") : QStringLiteral(" ORDER BY 1,2 "));
    return st;
}

// ---------------------------------------------------------------- the grids

void frmConKQCaq::writeCell(FlexGrid *g, int row, int col, const QString &text, int align, const QString &sample,
                            bool bold)
{
    // The column is fitted on the sample, which may be wider than the text shown. The sample lands
    // in the cell as well, so the real text is written over it when the two differ.
    fitAndWrite(row, col, align, sample);
    if (sample != text)
        g->setTextMatrix(row, col, text);
    if (bold)
        g->setCellFontBold(true);
}

QString frmConKQCaq::title(int row, int col) const
{
    static const char *const keyTitles[3] = {"Família", "Código de Item", "Família/Código de Item"};
    if (row == 0) {
        if (col == 0)
            return QStringLiteral("Código");
        if (col == 1)
            return QString::fromUtf8(keyTitles[std::clamp(grouping(), 0, 2)]);
        if (col == 2)
            return QStringLiteral("Ano");
        // Integer division gives the month: columns 3 to 5 yield 1 and columns 36 to 38 yield 12.
        // Column 20 is month 6, and its remainder 2 makes it the unit cost in the second title
        // row.
        return col < 39 ? ModConverte::MonthName(col / 3) : QStringLiteral("Total");
    }
    static const QString sub[3] = {QStringLiteral("Custo"), QStringLiteral("Qtd."), QStringLiteral("Custo Unit.")};
    static const QString year[3] = {QStringLiteral("Custo Total"), QStringLiteral("Qtd. Total"), QStringLiteral("Custo Unit.")};
    if (col < 3)
        return {};
    return col < 39 ? sub[col % 3] : year[col - 39];
}

void frmConKQCaq::writeTitles(FlexGrid *g)
{
    // Row 0: the key titles, a month over each three columns, "Total" over the year's.
    for (int c = 0; c < Cols; ++c) {
        // The month name is repeated in its three columns on purpose: finishGridExtra() merges
        // equal neighbours in this row into one heading.
        const QString t = title(0, c);
        const int align = c == 2 ? FlexGrid::AlignCenterCenter : c < 39 ? FlexGrid::AlignLeftCenter : FlexGrid::AlignRightTop;
        writeCell(g, 0, c, t, align, c < 39 ? t : QStringLiteral(" Total "), false);
    }
    // Row 1 must exist before its cells can be written.
    g->setRows(2);
    // Row 1: the key columns empty but as wide as their widest title, the values' titles.
    static const QString keySamples[3] = {QStringLiteral("Código"), QStringLiteral("Família/Código de Item"),
                                          QStringLiteral("Ano")};
    for (int c = 0; c < Cols; ++c) {
        const QString t = title(1, c);
        if (c < 3)
            writeCell(g, 1, c, t, c == 2 ? FlexGrid::AlignCenterCenter : FlexGrid::AlignLeftCenter, keySamples[c], false);
        else
            writeCell(g, 1, c, t, FlexGrid::AlignRightTop, c < 39 ? t : QLatin1Char(' ') + t + QLatin1Char(' '), false);
    }
}

void frmConKQCaq::writeHeader()
{
    writeTitles(grid());
    // The first data row comes right after the two title rows.
    rowCounter = 2;
}

// Adds the two year rows and the variation row of one key, one family or the grand total. Code and
// description appear on the first row only. Bold rows carry their look cell by cell, while the
// others take a prepared look for the whole row and just receive their texts, which keeps the
// frequent item rows cheap.
void frmConKQCaq::addTriplet(services::RowModel &rows, services::RowModel::Kind kind, const QString &code,
                             const QString &desc, const Pair &p, bool bold)
{
    using Row = services::RowModel::Row;
    // The rows of the result grid widen their key columns; the grand total's rows write them only.
    const bool inGrid = kind != services::RowModel::Kind::GrandTotal;
    const QString blanks = bold ? QStringLiteral("     ") : QString();
    // A cell fitted on `fit` where it has an alignment (else written only), bold with its row.
    auto put = [&](Row &row, int col, const QString &text, int align, const QString &fit, bool shaded = false) {
        row.put(col, text, align, align >= 0 ? fit : QString(), bold, shaded);
    };
    // Numbers are fitted on themselves, in bold rows followed by "99".
    auto numberFit = [bold](const QString &t) { return bold ? t + QStringLiteral("99") : t; };
    // The looks of the rows that are not bold, the same on every item: the year rows' numbers
    // right and fitted on themselves; the variations written only (shaded in the result grid).
    static const std::vector<Row::Look> yearLooks = [] {
        std::vector<Row::Look> looks(static_cast<size_t>(Cols));
        for (int c = 0; c < Cols; ++c) {
            // The key columns are left out because put() gives them their own alignment and fit on
            // each year row.
            looks[size_t(c)].fit = c >= 3;
            if (c >= 3)
                looks[size_t(c)].align = FlexGrid::AlignRightCenter;
        }
        return looks;
    }();
    auto variationLooksOf = [](bool shaded) {
        std::vector<Row::Look> looks(static_cast<size_t>(Cols));
        for (int c = 0; c < Cols; ++c) {
            looks[size_t(c)].fit = false;
            looks[size_t(c)].shaded = shaded && c >= 3;
        }
        return looks;
    };
    // Index 1 is the shaded look for the result grid, index 0 the plain one for the grand total.
    static const std::vector<Row::Look> variationLooks[2] = {variationLooksOf(false), variationLooksOf(true)};
    const QString yearTexts[2] = {text(QStringLiteral("txtAnoOrigem")), text(QStringLiteral("txtAnoDest"))};
    services::TextBlocks &texts = rows.texts();
    for (int y = 0; y < 2; ++y) {
        const Year &v = p.y[y];
        Row &row = bold ? rows.addCells(kind, Cols) : rows.addCells(kind, yearLooks);
        const QString &yearText = yearTexts[y];
        const QString c = y == 0 ? code : QString();
        const QString d = y == 0 ? desc : QString();
        put(row, 0, c, inGrid ? FlexGrid::AlignLeftCenter : -1, c + blanks);
        put(row, 1, d, inGrid ? FlexGrid::AlignLeftCenter : -1, d + blanks);
        put(row, 2, yearText, inGrid ? FlexGrid::AlignCenterCenter : -1, yearText + blanks);
        auto number = [&](int col, const QString &t) {
            if (bold)
                put(row, col, t, FlexGrid::AlignRightCenter, numberFit(t));
            else
                row.set(col, t);
        };
        for (int m = 1; m <= 12; ++m) {
            // Month m fills columns 3m to 3m + 2, so March is in 9, 10 and 11. The arrays are
            // indexed by the month itself and slot 0 is not used here.
            number(3 * m, services::formatMoney(v.value[size_t(m)], texts));
            number(3 * m + 1, services::formatQuantity(v.qty[size_t(m)], texts));
            number(3 * m + 2, services::formatMoney(unitCost(v.value[size_t(m)], v.qty[size_t(m)]), texts));
        }
        number(39, services::formatMoney(v.yearValue, texts));
        number(40, services::formatQuantity(v.yearQty, texts));
        // The year's unit cost is the year's value over its quantity, not the mean of the months:
        // 100.00 for 10 and 300.00 for 20 give 400.00 over 30, about 13.33, while the mean of
        // 10.00 and 15.00 would be 12.50.
        number(41, services::formatMoney(unitCost(v.yearValue, v.yearQty), texts));
    }
    // Key variation rows widen nothing; the bold family rows are measured like their year rows.
    // The variations of the result grid are shaded like its fixed cells.
    Row &row = bold ? rows.addCells(kind, Cols) : rows.addCells(kind, variationLooks[inGrid ? 1 : 0]);
    if (inGrid)
        row.background = grid()->BackColorFixed();
    const int align = bold ? FlexGrid::AlignRightCenter : -1;
    put(row, 0, QString(), -1, QString());
    put(row, 1, QString(), -1, QString());
    put(row, 2, VarRow, bold ? FlexGrid::AlignCenterCenter : -1, VarRowFit);
    const Year &a = p.y[0];
    const Year &b = p.y[1];
    auto value = [&](int col, const QString &t) {
        if (bold)
            put(row, col, t, align, numberFit(t), inGrid);
        else
            row.set(col, t);
    };
    for (int m = 1; m <= 12; ++m) {
        const size_t i = size_t(m);
        value(3 * m, variation(a.value[i], b.value[i], &texts));
        value(3 * m + 1, variation(a.qty[i], b.qty[i], &texts));
        value(3 * m + 2, unitVariation(a.value[i], a.qty[i], b.value[i], b.qty[i], &texts));
    }
    // Worked out from the year's sums, because the percentages of the months cannot be added or
    // averaged into it.
    value(39, variation(a.yearValue, b.yearValue, &texts));
    value(40, variation(a.yearQty, b.yearQty, &texts));
    value(41, unitVariation(a.yearValue, a.yearQty, b.yearValue, b.yearQty, &texts));
}

QString frmConKQCaq::description(const QString &code, bool family)
{
    // A code that the statements of sideQueries() did not bring is read singly and then
    // remembered, even with an empty description, so it costs one read at most until the tables
    // are cleared.
    QHash<QString, QString> &known = m_descriptions[family ? 1 : 0];
    auto it = known.constFind(code);
    if (it != known.constEnd())
        return *it;
    const QString d = family ? ModKQ::GetCommodityDesc(code) : ModKQ::GetItemField(code, QString());
    known.insert(code, d);
    return d;
}

void frmConKQCaq::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    using Kind = services::RowModel::Kind;
    // Without rows nothing is written, not even a grand total.
    if (rs.eof())
        return;
    const bool byFamilyItem = grouping() == ByFamilyItem;
    const int iKey = rs.indexOf(QStringLiteral("xParam"));
    // The family column is selected only when both keys are in use; -1 makes the reads below skip
    // it.
    const int iFamily = byFamilyItem ? rs.indexOf(QStringLiteral("xParam1")) : -1;
    const int iPeriod = rs.indexOf(QStringLiteral("xPeriodo"));
    const int iValue = rs.indexOf(QStringLiteral("VALORCUSTO"));
    const int iQty = rs.indexOf(QStringLiteral("QUANTIDADE"));
    const QString years[2] = {text(QStringLiteral("txtAnoOrigem")), text(QStringLiteral("txtAnoDest"))};

    Pair keySums, familySums, grand;
    // A key's rows, then its sums into the grand total once the grid kept them. The rows go to
    // the grid as they are written: false when the grid is out of capacity, which ends the
    // reading with the grand total of the keys kept.
    auto keyDone = [&](const QString &key) {
        addTriplet(rows, Kind::Detail, key, description(key, grouping() == ByFamily), keySums, false);
        // The sums go into the grand total only after this succeeds, so a key the grid had no room
        // for is not counted.
        if (!flushRowsWhileRoom())
            return false;
        for (int y = 0; y < 2; ++y) {
            for (int m = 1; m <= 12; ++m) {
                grand.y[y].value[size_t(m)] += keySums.y[y].value[size_t(m)];
                grand.y[y].qty[size_t(m)] += keySums.y[y].qty[size_t(m)];
            }
            grand.y[y].yearValue += keySums.y[y].yearValue;
            grand.y[y].yearQty += keySums.y[y].yearQty;
        }
        keySums.clear();
        return true;
    };
    auto familyDone = [&](const QString &family) {
        addTriplet(rows, Kind::Subtotal, family, description(family, true), familySums, true);
        familySums.clear();
    };
    // The key and family read into held strings: they repeat from row to row.
    QString key, family, period;
    rs.readText(iKey, key);
    if (iFamily >= 0)
        rs.readText(iFamily, family);
    // The first row sets the current key and family, so the loop does not close an empty key at
    // the start. It reads that same row again on its first pass.
    QString curKey = key;
    QString curFamily = family;
    bool full = false;
    while (!rs.eof()) {
        rs.readText(iKey, key);
        if (iFamily >= 0)
            rs.readText(iFamily, family);
        const bool familyChanged = byFamilyItem && family != curFamily;
        // A family change closes the key even when the item code stays the same. The key must be
        // closed before the family, because its rows stand above the subtotal.
        if (key != curKey || familyChanged) {
            full = !keyDone(curKey);
            if (full)
                break;
            curKey = key;
            if (familyChanged) {
                familyDone(curFamily);
                curFamily = family;
            }
        }
        rs.readText(iPeriod, period);
        // "202403" gives month 3. A text that is no number gives 0, which the test below rejects
        // before it can be used as an index.
        const int month = QStringView(period).mid(4, 2).toInt();
        // Rounding before adding makes the totals agree with the sum of the amounts shown. A NULL
        // sum reads as zero.
        const Currency value = modCode::DbCurrency(rs, iValue).rounded(2);
        const Currency qty = modCode::DbCurrency(rs, iQty).rounded(3);
        for (int y = 0; y < 2; ++y) {
            if (QStringView(period).left(4) != years[y] || month < 1 || month > 12)
                continue;
            const size_t m = size_t(month);
            // Assigned rather than added, since the statement returns one row for each key and
            // period. The family sums do add, because several items share the same month.
            keySums.y[y].value[m] = value;
            keySums.y[y].qty[m] = qty;
            keySums.y[y].yearValue += value;
            keySums.y[y].yearQty += qty;
            if (byFamilyItem) {
                familySums.y[y].value[m] += value;
                familySums.y[y].qty[m] += qty;
                familySums.y[y].yearValue += value;
                familySums.y[y].yearQty += qty;
            }
            // The two years are never equal after secondYearEnter(), so a row belongs to one of
            // them at most.
            break;
        }
        rs.moveNext();
    }
    // The last key has no following row to close it, so it is closed here. The family subtotal is
    // written only if the grid still had room for that key.
    if (!full && keyDone(curKey) && byFamilyItem)
        familyDone(curFamily);
    // The grand total is built from the keys alone; adding the family subtotals as well would
    // count everything twice.
    addTriplet(rows, Kind::GrandTotal, QString(), QStringLiteral("Total Geral"), grand, false);
}

void frmConKQCaq::finishGridExtra()
{
    for (FlexGrid *x : {grid(), totalsGrid()}) {
        // A grid that does not have all the columns yet is left as it is.
        if (x->Cols() < Cols)
            continue;
        x->setMergeCells(FlexGrid::MergeRestrictAll);
        x->setMergeRow(0, true);
        for (int c = 3; c < Cols; ++c)
            x->setMergeCol(c, true);
        if (yearOnly())
            for (int c = 3; c <= 38; ++c)
                x->setColWidth(c, 0);
        // With only the title rows there is no row 2 to make current.
        if (x->Rows() > 2) {
            x->setFixedRows(2);
            x->setFixedCols(3);
            x->setRow(2);
            x->setCol(3);
        }
    }
}

services::Report *frmConKQCaq::report()
{
    // Created at the first request and kept for the later ones. The window owns it, so the caller
    // must not delete the returned pointer.
    if (!m_report)
        m_report = std::make_unique<frmConKQCaqReport>(this);
    return m_report.get();
}

} // namespace stock_register
