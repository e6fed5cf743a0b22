/*
 * Turns an OpCostQuery into the one SELECT of the cost query, and builds the lookup statements of
 * the range boxes. opCostSql writes the key columns first, then the text of valueColumns, the FROM
 * list, the conditions of filter, and last the grouping and sorting. The same key positions steer
 * the select list, GROUP BY and ORDER BY, so a change in one of these usually needs the same
 * change in the others. Values never go into the text here: they travel with the conditions inside
 * platform::Statement, in the order in which the conditions are added.
 */
#include "production/OpCostSql.h"

#include "platform/Database.h"
#include "services/CostComponents.h"
#include "services/DateBox.h"

namespace production {

namespace {


// Callers count components from 0, while valueAlias is given them from 1; currencies already run
// from 1 to 3. So col("VALOR", 0, 1) is "ACOPS_VALOR_" followed by valueAlias(1, 1).
QString col(const char *kind, int component, int currency)
{
    return QStringLiteral("ACOPS_%1_").arg(QLatin1String(kind)) + services::valueAlias(component + 1, currency);
}

// Shifts the component exactly as col does, so a column and its result name end in the same
// suffix.
QString alias(const char *prefix, int component, int currency)
{
    return QStringLiteral("%1_").arg(QLatin1String(prefix)) + services::valueAlias(component + 1, currency);
}

// The sums over the eight components of one kind of column, per currency: the first currency's
// pieces end in "+", the others' in "+ ".
QString componentSums(const QString &open, const char *kind, const char *as, bool last)
{
    // `open` already brings the parenthesis that is closed after component 7. With " SUM(" the
    // first currency becomes one SUM over eight added columns, named for example TOTALPG_1.
    QString sql;
    for (int m = 1; m <= 3; ++m) {
        const QString plus = m == 1 ? QStringLiteral("+") : QStringLiteral("+ ");
        sql += open + col(kind, 0, m) + plus;
        for (int c = 1; c < 7; ++c)
            sql += QStringLiteral("     ") + col(kind, c, m) + plus;
        // Component 7 stands outside the loop because it ends the expression: it gets the closing
        // parenthesis and the name instead of a plus. `last` drops the comma after currency 3
        // only; both calls below pass false, since more columns follow them.
        sql += QStringLiteral("     ") + col(kind, 7, m) + QStringLiteral(") AS ") + QLatin1String(as) + QString::number(m)
            + (last && m == 3 ? QStringLiteral(" ") : QStringLiteral(", "));
    }
    return sql;
}

// The value columns, summed (" SUM(") or per order ("    (").
QString valueColumns(bool summed)
{
    // A summary must aggregate each value column because GROUP BY holds only the keys and the
    // item's texts. An order list gets the same expressions in plain parentheses, so the result
    // names are identical in both forms.
    const QString open = summed ? QStringLiteral(" SUM(") : QStringLiteral("    (");
    QString sql = open + QStringLiteral("AOPSF_QTD_FABRICAR) AS QTD_FABRICAR, ") + open
        + QStringLiteral("AOPSF_QTD_FABRICAD) AS QTD_FABRICADA, ");
    for (int c = 0; c < 8; ++c)
        for (int m = 1; m <= 3; ++m)
            sql += open + col("VALOR", c, m) + QStringLiteral(") AS ") + alias("PG", c, m) + QStringLiteral(", ");
    sql += componentSums(open, "VALOR", "TOTALPG_", false);
    for (int c = 0; c < 8; ++c)
        for (int m = 1; m <= 3; ++m)
            sql += open + col("TOT", c, m) + QStringLiteral(") AS ") + alias("T", c, m) + QStringLiteral(", ");
    sql += componentSums(open, "TOT", "TOTAL_", false);
    // The difference is taken inside the parenthesis, so a summary adds up the differences of the
    // single orders: totals 100 and 50 with paid 60 and 50 give 40 + 0 = 40.
    for (int c = 0; c < 8; ++c)
        for (int m = 1; m <= 3; ++m)
            sql += open + col("TOT", c, m) + QLatin1Char('-') + col("VALOR", c, m) + QStringLiteral(") AS ")
                + alias("PR", c, m) + QStringLiteral(", ");
    // In process per currency: the totals minus the paid values.
    for (int m = 1; m <= 3; ++m) {
        const QString plusTot = m == 1 ? QStringLiteral("+") : QStringLiteral("+ ");
        sql += open + QLatin1Char('(') + col("TOT", 0, m) + plusTot;
        for (int c = 1; c < 7; ++c)
            sql += QStringLiteral("      ") + col("TOT", c, m) + plusTot;
        sql += QStringLiteral("      ") + col("TOT", 7, m) + QStringLiteral(") - ");
        // This second inner parenthesis makes the minus apply to all eight paid components.
        // Without it only the first would be subtracted: a total of 100 with 30 and 20 paid would
        // give 90 instead of 50.
        sql += QStringLiteral("     (") + col("VALOR", 0, m) + QLatin1Char('+');
        for (int c = 1; c < 7; ++c)
            sql += QStringLiteral("      ") + col("VALOR", c, m) + QLatin1Char('+');
        // Closes the paid sum and then the parenthesis of `open`. The last currency gets no comma,
        // because FROM follows directly in opCostSql.
        sql += QStringLiteral("      ") + col("VALOR", 7, m) + QStringLiteral(")) AS TOTALPR_") + QString::number(m)
            + (m == 3 ? QStringLiteral(" ") : QStringLiteral(", "));
    }
    return sql;
}

const QString And = QStringLiteral("  AND  ");

// A filled date box as the stored date; blank for a blank box (no bound).
QString dateOf(const QString &ddmmyyyy)
{
    // A box holding only spaces counts as blank, so it is never handed to the conversion.
    return ddmmyyyy.trimmed().isEmpty() ? QString() : services::dateFieldToColumn(ddmmyyyy);
}

// column >= ? and column <= ? for the filled boxes of a date range.
void dateRange(platform::Conditions &c, const QString &column, const QString &from, const QString &to)
{
    // Each bound stands alone: with only the first box filled, the range is open upwards and adds
    // one condition and one value.
    if (const QString d = dateOf(from); !d.isEmpty())
        c.atLeast(column, d);
    if (const QString d = dateOf(to); !d.isEmpty())
        c.atMost(column, d);
}

// Gives the whole WHERE with its values. It also holds the joins of the three tables, so
// opCostSql's FROM list depends on it.
platform::Statement filter(const OpCostQuery &q)
{
    platform::Conditions c;
    c.equal(QStringLiteral("CPRAOPSF.AOPSF_EMPRESA"), q.company)
        .equal(QStringLiteral("CPRAOPSF.AOPSF_UNIDADE"), q.unit)
        .range(QStringLiteral("CPRAOPSF.AOPSF_NUM_OP"), q.orderFrom, q.orderTo)
        .range(QStringLiteral("CPRAOPSF.AOPSF_COD_ITEM"), q.itemFrom, q.itemTo)
        .range(QStringLiteral("CPRAOPSF.AOPSF_APLICACAO"), q.applicationFrom, q.applicationTo);
    dateRange(c, QStringLiteral("CPRAOPSF.AOPSF_DATA_INI"), q.startFrom, q.startTo);
    dateRange(c, QStringLiteral("CPRAOPSF.AOPSF_DATA_EFET"), q.effectiveFrom, q.effectiveTo);
    // Open orders are the effective ones not closed; closed orders may be bounded by their
    // closing date, which never hides an open order.
    const QString open = QStringLiteral("(CPRAOPSF.AOPSF_DATA_EFET <> '00000000' AND CPRAOPSF.AOPSF_DATA_TER = '00000000')");
    // The closed orders get their own Conditions, so the values of the closing dates stay with
    // their text and enter `c` at the place where that text is added.
    platform::Conditions closing;
    // The opening parenthesis belongs to the first condition and its partner is appended after
    // joining, which keeps the date bounds inside the group. The test against '00000000' is needed
    // even with a range: under an upper bound alone, an order without a closing date would compare
    // as the earliest.
    closing.add(QStringLiteral("(CPRAOPSF.AOPSF_DATA_TER <> '00000000'"));
    dateRange(closing, QStringLiteral("CPRAOPSF.AOPSF_DATA_TER"), q.closingFrom, q.closingTo);
    const platform::Statement closed = closing.joined() + QStringLiteral(")");
    // The outer parentheses keep the OR from reaching the neighbouring conditions; without them,
    // AND would bind first and closed orders of other companies could match. With neither flag
    // set, the open orders are taken.
    if (q.inProcess && q.closed)
        c.add(QStringLiteral("(") + open + QStringLiteral(" OR ") + closed + QStringLiteral(")"));
    else if (q.closed)
        c.add(closed);
    else
        c.add(open);
    // Costs join by company, unit and order number, the item by its code alone. These are inner
    // joins, so an order without a cost row or without its item does not appear. The family range
    // tests the item's table because the family is a column of the item.
    c.add(QStringLiteral("CPRAOPSF.AOPSF_EMPRESA   = CSTACOPS.ACOPS_EMPRESA"))
        .add(QStringLiteral("CPRAOPSF.AOPSF_UNIDADE   = CSTACOPS.ACOPS_UNIDADE"))
        .add(QStringLiteral("CPRAOPSF.AOPSF_NUM_OP    = CSTACOPS.ACOPS_NUM_OP"))
        .add(QStringLiteral("CPRAOPSF.AOPSF_COD_ITEM   = ENGAITCD.AITCD_COD_ITEM"))
        .range(QStringLiteral("ENGAITCD.AITCD_COMMC_CODE"), q.familyFrom, q.familyTo);
    return c.where();
}

// Both pieces end in a comma, so they can only stand before another column; the value columns
// always follow them.
const QString DescItem = QStringLiteral(" ENGAITCD.AITCD_DESCRICAO   AS DESCITEM,");
const QString UnidMed = QStringLiteral(" ENGAITCD.AITCD_UNID_MEDIDA AS UNIDMED,");

// The three order dates, each left out when it is already one of the given keys.
QString datePieces(const OpCostQuery &q, int keys)
{
    // `keys` tells how many leading keys are selected as PARAM columns. With the start date in the
    // first box and "OP" in the second, DATA_INI is left out because PARAM already holds it. With
    // 0 the first test is harmless: the first key is then Order, which is no date.
    auto shown = [&](int key) {
        return !(q.key1() == key || (keys > 1 && q.key2() == key));
    };
    QString sql;
    if (shown(StartDate))
        sql += QStringLiteral(" CPRAOPSF.AOPSF_DATA_INI    AS DATA_INI, ");
    if (shown(EffectiveDate))
        sql += QStringLiteral(" CPRAOPSF.AOPSF_DATA_EFET   AS DATA_EFE, ");
    if (shown(ClosingDate))
        sql += QStringLiteral(" CPRAOPSF.AOPSF_DATA_TER    AS DATA_TER, ");
    return sql;
}

} // namespace

QString keyCaption(int key)
{
    // The index is the Key value, so this list must keep the order of the enum. NoKey and other
    // values outside 0 to 6 give an empty string.
    static const char *const captions[7] = {"Familía", "Aplicação", "Código de Item", "Data de Inicio",
                                            "Data de Efetivação", "Data de Encerramento", "OP"};
    return key >= 0 && key < 7 ? QString::fromUtf8(captions[key]) : QString();
}

QString keyColumn(int key)
{
    // Indexed by Key as well. The blanks around the name let callers join it directly to keywords
    // and commas. An unknown key gives no text, which would leave a broken list, so the second and
    // third keys are compared with NoKey before they are written.
    static const char *const columns[7] = {"ENGAITCD.AITCD_COMMC_CODE", "CPRAOPSF.AOPSF_APLICACAO", "ENGAITCD.AITCD_COD_ITEM",
                                           "CPRAOPSF.AOPSF_DATA_INI", "CPRAOPSF.AOPSF_DATA_EFET", "CPRAOPSF.AOPSF_DATA_TER",
                                           "CPRAOPSF.AOPSF_NUM_OP"};
    return key >= 0 && key < 7 ? QLatin1Char(' ') + QLatin1String(columns[key]) + QLatin1Char(' ') : QString();
}

int OpCostQuery::companion() const
{
    switch (orderBox()) {
    case 2:
        // The first choice is the item, unless the first key already shows it. With Item in the
        // first box, "OP" in the second and Application in the third, the application is taken as
        // well, so the family is shown.
        if (key1() != Item)
            return Item;
        return key3() == Application ? Family : Application;
    case 3:
        if (key1() != Item && key2() != Item)
            return Item;
        return key1() == Application || key2() == Application ? Family : Application;
    default:
        return Item;
    }
}

platform::Statement opCostSql(const OpCostQuery &q)
{
    const bool list = q.orderList();
    platform::Statement st;
    // `sql` is the text inside `st`, not a copy. Pieces without values are added through it, while
    // the filter goes through `st` so that its values come along.
    QString &sql = st.sql;
    sql = QStringLiteral("SELECT ");
    // The index here is not the Key value: 0 is the item, 1 the application and 2 the family.
    const QString companionAs[3] = {QStringLiteral(" ENGAITCD.AITCD_COD_ITEM   AS "),
                                    QStringLiteral(" CPRAOPSF.AOPSF_APLICACAO  AS "),
                                    QStringLiteral(" ENGAITCD.AITCD_COMMC_CODE AS ")};
    auto companionPiece = [&](const QString &as) {
        const int c = q.companion();
        if (c == Item)
            return companionAs[0] + as + QLatin1Char(',');
        if (c == Application)
            return companionAs[1] + as + QStringLiteral(", ");
        return (q.orderBox() == 3 ? QStringLiteral(" ENGAITCD.AITCD_COMMC_CODE  AS ") : companionAs[2]) + as
            + QStringLiteral(", ");
    };
    // The alias of the order number moves with its box: PARAM, PARAM2 or PARAM3, with the
    // companion one further from the second box on. Family first and "OP" second gives PARAM =
    // family, PARAM2 = order, PARAM3 = item. Keys that stand after "OP" are not selected; they
    // only sort.
    switch (q.orderBox()) {
    case 1:
        sql += QStringLiteral(" ") + keyColumn(Order) + QStringLiteral(" AS PARAM,")
            + QStringLiteral(" ENGAITCD.AITCD_COD_ITEM    AS CODITEM,") + DescItem + UnidMed
            + datePieces(q, 0);
        break;
    case 2:
        sql += QStringLiteral(" ") + keyColumn(q.key1()) + QStringLiteral(" AS PARAM,") + QStringLiteral(" ")
            + keyColumn(Order) + QStringLiteral(" AS PARAM2,") + companionPiece(QStringLiteral("PARAM3")) + DescItem
            + UnidMed + datePieces(q, 1);
        break;
    case 3:
        sql += QStringLiteral(" ") + keyColumn(q.key1()) + QStringLiteral(" AS PARAM,") + QStringLiteral(" ")
            + keyColumn(q.key2()) + QStringLiteral(" AS PARAM2,") + QStringLiteral(" ") + keyColumn(Order)
            + QStringLiteral(" AS PARAM3,") + companionPiece(QStringLiteral("PARAM4")) + DescItem + UnidMed
            + datePieces(q, 2);
        break;
    default:
        sql += QStringLiteral(" ") + keyColumn(q.key1()) + QStringLiteral(" AS PARAM,");
        if (q.key2() != NoKey)
            sql += QStringLiteral(" ") + keyColumn(q.key2()) + QStringLiteral(" AS PARAM2,");
        if (q.key3() != NoKey)
            sql += QStringLiteral(" ") + keyColumn(q.key3()) + QStringLiteral(" AS PARAM3,");
        // The item's texts are selected only under an item key. Under other keys they would have
        // to be grouped too and would split each sum by item.
        if (q.isKey(Item))
            sql += DescItem + UnidMed;
        break;
    }
    sql += valueColumns(!list);
    sql += QStringLiteral(" FROM CPRAOPSF, CSTACOPS, ENGAITCD ");
    st += filter(q);
    if (!list) {
        // Repeats each selected column that is not summed, including the item's description and
        // unit, as SQL requires of a grouped SELECT.
        sql += QStringLiteral(" GROUP BY ") + keyColumn(q.key1()) + QLatin1Char(' ');
        if (q.key2() != NoKey)
            sql += QStringLiteral(", ") + keyColumn(q.key2()) + QLatin1Char(' ');
        if (q.key3() != NoKey)
            sql += QStringLiteral(", ") + keyColumn(q.key3()) + QLatin1Char(' ');
        if (q.isKey(Item))
            sql += QStringLiteral(", ENGAITCD.AITCD_DESCRICAO, ") + QStringLiteral("  ENGAITCD.AITCD_UNID_MEDIDA ");
        // Sorting by the keys in box order brings equal keys together, which the control break in
        // walkOpCosts needs to form its levels.
        sql += QStringLiteral(" ORDER BY ") + QLatin1Char(' ') + keyColumn(q.key1()) + QLatin1Char(' ');
        if (q.key2() != NoKey)
            sql += QStringLiteral(", ") + keyColumn(q.key2()) + QLatin1Char(' ');
        if (q.key3() != NoKey)
            sql += QStringLiteral(", ") + keyColumn(q.key3()) + QLatin1Char(' ');
    } else {
        sql += QStringLiteral(" ORDER BY ");
        bool first = true;
        // Order is skipped wherever it stands and appended last, so it settles the sequence among
        // equal keys. With "OP" first and the family second, the list sorts by family, then order
        // number.
        for (int key : {q.key1(), q.key2(), q.key3()}) {
            if (key == NoKey || key == Order)
                continue;
            sql += (first ? QStringLiteral(" ") : QStringLiteral(", ")) + keyColumn(key) + QLatin1Char(' ');
            first = false;
        }
        sql += (first ? QStringLiteral(" ") : QStringLiteral(", ")) + keyColumn(Order) + QLatin1Char(' ');
    }
    return st;
}

namespace {

// The company's and unit's production orders, the conditions every lookup list starts from.
platform::Conditions ordersOf(const QString &company, const QString &unit)
{
    return platform::Conditions()
        .equal(QStringLiteral("CPRAOPSF.AOPSF_EMPRESA"), company)
        .equal(QStringLiteral("CPRAOPSF.AOPSF_UNIDADE"), unit);
}

} // namespace

platform::Statement familyLookupSql(const QString &company, const QString &unit)
{
    // EXISTS lists each family row once however many orders use it, and leaves out families
    // without orders. ORDER BY 1 sorts by CODIGO.
    return QStringLiteral("SELECT GRLACOMC.ACOMC_COD_COMC AS CODIGO, GRLACOMC.ACOMC_DESCR_COMC AS NOME FROM GRLACOMC ")
        + QStringLiteral(" WHERE EXISTS (SELECT * FROM CPRAOPSF, ENGAITCD ")
        + ordersOf(company, unit)
              .add(QStringLiteral("CPRAOPSF.AOPSF_COD_ITEM = ENGAITCD.AITCD_COD_ITEM"))
              .add(QStringLiteral("ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC"))
              .where()
        + QStringLiteral(" ) ORDER BY 1 ");
}

platform::Statement itemLookupSql(const QString &company, const QString &unit)
{
    // Starts from the orders, so an item would appear once per order; DISTINCT reduces that to one
    // line.
    return QStringLiteral("SELECT DISTINCT CPRAOPSF.AOPSF_COD_ITEM AS CODIGO, ENGAITCD.AITCD_DESCRICAO AS NOME FROM CPRAOPSF, ENGAITCD ")
        + ordersOf(company, unit).add(QStringLiteral("CPRAOPSF.AOPSF_COD_ITEM = ENGAITCD.AITCD_COD_ITEM")).where()
        + QStringLiteral(" ORDER BY 1 ");
}

platform::Statement applicationLookupSql(const QString &company, const QString &unit)
{
    return QStringLiteral("SELECT GRLAAPLC.AAPLC_CODIGO AS CODIGO, GRLAAPLC.AAPLC_DESCRICAO AS NOME FROM GRLAAPLC ")
        + QStringLiteral(" WHERE EXISTS (SELECT * FROM CPRAOPSF, ENGAITCD ")
        + ordersOf(company, unit).add(QStringLiteral("CPRAOPSF.AOPSF_APLICACAO = GRLAAPLC.AAPLC_CODIGO")).where()
        + QStringLiteral(" ) ORDER BY 1 ");
}

platform::Statement orderLookupSql(const QString &company, const QString &unit)
{
    // An order has no name of its own here; NOME is the description of its item.
    return QStringLiteral("SELECT CPRAOPSF.AOPSF_NUM_OP AS CODIGO, ENGAITCD.AITCD_DESCRICAO AS NOME FROM CPRAOPSF, ENGAITCD ")
        + ordersOf(company, unit).add(QStringLiteral("CPRAOPSF.AOPSF_COD_ITEM = ENGAITCD.AITCD_COD_ITEM")).where()
        + QStringLiteral(" ORDER BY 1 ");
}

} // namespace production
