/*
 * Builds the two SQL statements of the valued stock card and turns their results into records and
 * per-item opening balances. The column helpers fix the order of the leading columns, on which
 * both arms of the UNION and the positional ORDER BY depend. The condition helpers carry their
 * parameter values along with their text, so the order in which pieces are appended is also the
 * order of the values. StockCardReader then steps through the card's result one record per call,
 * while readOpeningBalances runs its own statement and sums the whole result at once.
 */
#include "materials/StockCardSql.h"

#include "materials/CostValueLists.h"
#include "platform/Database.h"
#include "services/DateBox.h"
#include "services/TextBlocks.h"

namespace materials {

namespace {

// Puts the group key in PARAM and the item in PARAM2, or the item in PARAM when there is no
// grouping. StockCardRecord's itemCode(), family() and procedencia() undo this mapping by the same
// grouping number, so both must change together. `family` ends in "AS " because its alias depends
// on the case: PARAM when grouping by family, PARAM1 otherwise.
QString groupColumns(const StockCardQuery &q)
{
    const QString family = q.salesFamily ? QStringLiteral("   VNDADFIT.ADFIT_FAM_VENDA  AS ")
                                         : QStringLiteral("   ENGAITCD.AITCD_COMMC_CODE AS ");
    switch (q.grouping) {
    case StockCardQuery::ByFamily:
        return family + QStringLiteral("PARAM,") + QStringLiteral("  ENGAITDT.AITDT_PROCEDENCIA AS PARAM1,")
            + QStringLiteral("  ENGAITCD.AITCD_COD_ITEM  AS PARAM2,");
    case StockCardQuery::ByProcedencia:
        return QStringLiteral("   ENGAITDT.AITDT_PROCEDENCIA AS PARAM,") + family + QStringLiteral("PARAM1,")
            + QStringLiteral("  ENGAITCD.AITCD_COD_ITEM  AS PARAM2,");
    default:
        return QStringLiteral("  ENGAITCD.AITCD_COD_ITEM  AS PARAM,") + family + QStringLiteral("PARAM1,")
            + QStringLiteral("  ENGAITDT.AITDT_PROCEDENCIA AS PARAM2,");
    }
}

// Follows the three group columns, so these are result columns 4 to 6 and the first line key is
// always column 7. The trailing comma requires more columns after it.
QString itemColumns()
{
    return QStringLiteral(" ENGAITCD.AITCD_DESCRICAO   AS DESCITEM,") + QStringLiteral(" ENGAITCD.AITCD_UNID_MEDIDA AS UNIDMED,")
        + QStringLiteral(" ENGAITCD.AITCD_STS_DOCUM   AS STATUS,");
}

const QString And = QStringLiteral("  AND  ");

// The company, the unit and the item range of the table whose column prefix is `prefix`
// ("ADMATRNS.ATRNS_", "ENGAITDT.AITDT_").
platform::Conditions itemsOf(const StockCardQuery &q, const QString &prefix)
{
    // Returned as conditions rather than finished text, so that one caller can open a WHERE with
    // them and another can add to them first.
    platform::Conditions c;
    c.equal(prefix + QStringLiteral("EMPRESA"), q.company).equal(prefix + QStringLiteral("UNIDADE"), q.unit);
    return c.range(prefix + QStringLiteral("COD_ITEM"), q.itemFrom, q.itemTo);
}

platform::Statement rangeConditions(const StockCardQuery &q)
{
    platform::Conditions c;
    c.range(QStringLiteral("ENGAITDT.AITDT_PROCEDENCIA"), q.procedenciaFrom, q.procedenciaTo);
    // The join to VNDADFIT stands here and not with the other joins, because the table is in the
    // FROM list only for the sales family. It is an inner join, so an item without a row there is
    // left out of the card.
    if (q.salesFamily)
        c.add(QStringLiteral("VNDADFIT.ADFIT_COD_ITEM  = ENGAITCD.AITCD_COD_ITEM"))
            .range(QStringLiteral("VNDADFIT.ADFIT_FAM_VENDA"), q.familyFrom, q.familyTo);
    else
        c.range(QStringLiteral("ENGAITCD.AITCD_COMMC_CODE"), q.familyFrom, q.familyTo);
    // Every condition gets a leading AND, so this text can only follow a WHERE that already has a
    // condition.
    return c.prefixed(And);
}

// The movements' dates inside the period of the date boxes (a blank box is no bound).
platform::Statement periodConditions(const StockCardQuery &q, const QString &column)
{
    platform::Conditions c;
    if (q.hasInitialDate())
        c.atLeast(column, services::dateFieldToColumn(q.initialDate));
    if (q.hasFinalDate())
        c.atMost(column, services::dateFieldToColumn(q.finalDate));
    return c.prefixed(And) + QStringLiteral(" ");
}

// Covers the group and item columns except the status. The list ends in a comma: the caller must
// append the status, which is also selected, and then any line keys. One list serves all
// groupings, since the order of GROUP BY columns does not change the groups.
QString groupByItem(const StockCardQuery &q)
{
    return QStringLiteral(" GROUP BY ENGAITCD.AITCD_COD_ITEM,") + QStringLiteral("          ENGAITCD.AITCD_DESCRICAO,")
        + (q.salesFamily ? QStringLiteral("       VNDADFIT.ADFIT_FAM_VENDA,") : QStringLiteral("       ENGAITCD.AITCD_COMMC_CODE,"))
        + QStringLiteral("          ENGAITDT.AITDT_PROCEDENCIA,") + QStringLiteral("          ENGAITCD.AITCD_UNID_MEDIDA,");
}

} // namespace


platform::Statement stockCardSql(const StockCardQuery &q)
{
    const bool detailed = q.kind == StockCardQuery::Detailed;
    platform::Statement st;
    // An alias of the statement's own text: pieces without parameters go through `sql`, pieces
    // with parameters through `st +=`, and both extend the same string in sequence.
    QString &sql = st.sql;
    sql = QStringLiteral("SELECT ") + groupColumns(q) + itemColumns();
    switch (q.kind) {
    case StockCardQuery::Detailed:
        // Sign, date and time become columns 7, 8 and 9. The time is selected for the ordering
        // alone; the reader never fetches it.
        sql += QStringLiteral(" ATRNS_SINAL             AS SINAL, ") + QStringLiteral(" ATRNS_DATA              AS DATAMOV, ")
            + QStringLiteral(" ATRNS_HORA              AS HORAMOV, ") + QStringLiteral(" ATRNS_DOCUMENTO         AS DOCUMENTO, ")
            + QStringLiteral(" ATRNS_NUM_DOCUM         AS NUMERO, ") + QStringLiteral(" ATRNS_APLICACAO         AS APLICACAO, ")
            + QStringLiteral("    (ATRNS_QTD_ESTOQUE)  AS QTD_ESTQ, ") + plainValueList() + plainTotalList();
        break;
    case StockCardQuery::BySign:
        sql += QStringLiteral(" ATRNS_SINAL          AS SINAL, ") + summedValueList() + summedTotalList();
        break;
    default:
        // The document type comes before the sign here, so lines sort by columns 7 and 8 as type,
        // then sign.
        sql += QStringLiteral(" ATRNS_DOCUMENTO   AS DOCUMENTO, ") + QStringLiteral(" ATRNS_SINAL       AS SINAL, ")
            + summedValueList() + summedTotalList();
        break;
    }
    sql += q.salesFamily ? QStringLiteral(" FROM ADMATRNS, ENGAITDT, ENGAITCD, VNDADFIT ")
                         : QStringLiteral(" FROM ADMATRNS, ENGAITDT, ENGAITCD ");
    st += itemsOf(q, QStringLiteral("ADMATRNS.ATRNS_")).where();
    // Movements with a blank sign are left out, and a NULL sign fails the comparison too. A blank
    // sign in the result therefore marks a row of the second arm, an item without movement in the
    // period.
    sql += QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL    <> ' ' ")
        + QStringLiteral("  AND  ENGAITCD.AITCD_COD_ITEM     = ADMATRNS.ATRNS_COD_ITEM ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_EMPRESA      = ADMATRNS.ATRNS_EMPRESA ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_UNIDADE      = ADMATRNS.ATRNS_UNIDADE ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_COD_ITEM     = ADMATRNS.ATRNS_COD_ITEM ");
    st += rangeConditions(q);
    st += periodConditions(q, QStringLiteral("ATRNS_DATA"));
    if (!detailed)
        sql += groupByItem(q) + QStringLiteral("          ENGAITCD.AITCD_STS_DOCUM,")
            + (q.kind == StockCardQuery::BySign ? QStringLiteral("       ATRNS_SINAL ")
                                                : QStringLiteral("    ATRNS_DOCUMENTO, ") + QStringLiteral("    ATRNS_SINAL "));

    // At least one date is needed for this arm: with no bounds the NOT EXISTS and EXISTS below
    // would test the same movements, and no item could satisfy both.
    if (q.withUnmovedItems()) {
        sql += QStringLiteral(" UNION ALL SELECT ") + groupColumns(q) + itemColumns();
        switch (q.kind) {
        case StockCardQuery::Detailed:
            sql += QStringLiteral(" ' ' AS SINAL, ") + QStringLiteral(" ' ' AS DATAMOV, ") + QStringLiteral(" ' ' AS HORAMOV, ")
                + QStringLiteral(" ' ' AS DOCUMENTO, ") + QStringLiteral(" ' ' AS NUMERO, ") + QStringLiteral(" ' ' AS APLICACAO, ");
            break;
        case StockCardQuery::BySign:
            sql += QStringLiteral(" ' ' AS SINAL, ");
            break;
        default:
            sql += QStringLiteral(" ' ' AS DOCUMENTO, ") + QStringLiteral(" ' ' AS SINAL, ");
            break;
        }
        // Zeros stand in for the quantity, the values and the three totals, because both arms of a
        // UNION need the same number of columns in the same order.
        sql += QStringLiteral("  0  AS QTD_ESTQ, ");
        for (int k = 0; k < Values; ++k)
            sql += QStringLiteral("  0  AS ") + valueAlias(k) + QStringLiteral(", ");
        sql += QStringLiteral("  0  AS TOTAL1, ") + QStringLiteral("  0  AS TOTAL2, ") + QStringLiteral("  0  AS TOTAL3 ");
        sql += q.salesFamily ? QStringLiteral(" FROM ENGAITDT, ENGAITCD, VNDADFIT ") : QStringLiteral(" FROM ENGAITDT, ENGAITCD ");
        st += itemsOf(q, QStringLiteral("ENGAITDT.AITDT_")).where();
        sql += QStringLiteral("  AND  ENGAITCD.AITCD_COD_ITEM     = ENGAITDT.AITDT_COD_ITEM ");
        st += rangeConditions(q);
        const QString match = QStringLiteral(" WHERE ADMATRNS.ATRNS_EMPRESA  = ENGAITDT.AITDT_EMPRESA ")
            + QStringLiteral("  AND  ADMATRNS.ATRNS_UNIDADE  = ENGAITDT.AITDT_UNIDADE ")
            + QStringLiteral("  AND  ADMATRNS.ATRNS_COD_ITEM = ENGAITDT.AITDT_COD_ITEM ");
        // With a period of March, an item that moved only in January passes both tests and is
        // added. One that moved in January and March fails NOT EXISTS and comes from the first arm
        // instead, and one that never moved fails EXISTS and is not shown.
        sql += QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM ADMATRNS ") + match
            + QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL    <> ' ' ");
        st += periodConditions(q, QStringLiteral("ADMATRNS.ATRNS_DATA"));
        sql += QStringLiteral(" ) ");
        sql += QStringLiteral("  AND EXISTS (SELECT 1 FROM ADMATRNS ") + match
            + QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL    <> ' ' ) ");
        // Nothing is summed in this arm; the grouping only folds repeated rows into one.
        if (!detailed)
            sql += groupByItem(q) + QStringLiteral("          ENGAITCD.AITCD_STS_DOCUM ");
    }

    // Sorting is by position because it applies to the combined result of both arms. Column 1 is
    // the group and 3 the item, or 1 alone is the item without grouping. Adding or moving a column
    // before the line keys shifts 7, 8 and 9.
    sql += QStringLiteral(" ORDER BY ");
    sql += q.grouping == StockCardQuery::NoGrouping ? QStringLiteral("  1, ") : QStringLiteral(" 1, 3, ");
    switch (q.kind) {
    case StockCardQuery::Detailed:
        sql += QStringLiteral(" 8, 9 ");
        break;
    case StockCardQuery::BySign:
        sql += QStringLiteral(" 7 ");
        break;
    default:
        sql += q.grouping == StockCardQuery::ByFamily ? QStringLiteral("  7, 8 ") : QStringLiteral(" 7, 8 ");
        break;
    }
    return st;
}

platform::Statement openingBalancesSql(const StockCardQuery &q)
{
    if (!q.hasInitialDate())
        return {};
    // Only the item range limits this statement, not the procedência or family ranges, so it may
    // return balances for items the card does not show. The date test is strict: a movement on the
    // initial date belongs to the period, not to the opening balance.
    platform::Conditions c = itemsOf(q, QStringLiteral("ATRNS_"));
    c.add(QStringLiteral("ATRNS_SINAL    <> ' '"))
        .add(QStringLiteral("ATRNS_DATA     < ?"), {services::dateFieldToColumn(q.initialDate)});
    return QStringLiteral("SELECT        ATRNS_COD_ITEM AS COD_ITEM,") + QStringLiteral(" ATRNS_SINAL    AS SINAL, ")
        + summedValueList() + summedTotalList() + QStringLiteral(" FROM ADMATRNS ") + c.where()
        + QStringLiteral("  GROUP BY ATRNS_COD_ITEM,") + QStringLiteral("          ATRNS_SINAL ")
        + QStringLiteral(" ORDER BY 1,2 ");
}

// The recordset is held by reference and must outlive the reader. `itemFirst` must be true only
// for a statement without grouping: otherwise a new item within the same group would go unnoticed
// and keep the previous item's description, unit and status.
StockCardReader::StockCardReader(platform::Recordset &rs, bool values, bool itemFirst)
    : m_rs(rs), m_costs(rs), m_values(values), m_itemFirst(itemFirst)
{
    m_param = rs.indexOf(QStringLiteral("PARAM"));
    m_param1 = rs.indexOf(QStringLiteral("PARAM1"));
    m_param2 = rs.indexOf(QStringLiteral("PARAM2"));
    m_desc = rs.indexOf(QStringLiteral("DESCITEM"));
    m_unit = rs.indexOf(QStringLiteral("UNIDMED"));
    m_status = rs.indexOf(QStringLiteral("STATUS"));
    m_sign = rs.indexOf(QStringLiteral("SINAL"));
    // The per-sign statement has no DOCUMENTO column, and only the detailed one has DATAMOV,
    // NUMERO and APLICACAO, so these lookups may find nothing.
    m_doc = rs.indexOf(QStringLiteral("DOCUMENTO"));
    m_date = rs.indexOf(QStringLiteral("DATAMOV"));
    m_number = rs.indexOf(QStringLiteral("NUMERO"));
    m_application = rs.indexOf(QStringLiteral("APLICACAO"));
    if (!values)
        m_costs.leaveValuesUnread(rs);
}

bool StockCardReader::next(StockCardRecord &out)
{
    if (m_rs.eof())
        return false;
    // Read into the record's own strings: a value equal to the one they hold (the item of every
    // line of an item, a sign, a document type) makes no new string.
    auto read = [&](int index, QString &into) { m_rs.readOptionalText(index, into); };
    read(m_param, out.param);
    // Without grouping the first column is the item, and the second key (the procedência) is
    // the item's: read again only for another item.
    if (!m_itemFirst)
        read(m_param2, out.param2);
    // A null key in `m_last` means nothing has been read yet. For grouped records of items A, A, B
    // in one family, the item columns are read at the first A and at B; the second A reuses them.
    if (m_last.param.isNull() || out.param != m_last.param || (!m_itemFirst && out.param2 != m_last.param2)) {
        m_last.param = out.param;
        if (m_itemFirst)
            read(m_param2, m_last.param2);
        else
            m_last.param2 = out.param2;
        read(m_param1, m_last.param1);
        read(m_desc, m_last.descItem);
        read(m_unit, m_last.unidMed);
        read(m_status, m_last.status);
    }
    // Shared with the record unless it holds them already.
    auto share = [](QString &to, const QString &from) {
        if (!services::sameText(to, from))
            to = from;
    };
    // The item columns are handed over on every call, so `out` is complete even when the caller
    // passes a different record each time.
    if (m_itemFirst)
        share(out.param2, m_last.param2);
    share(out.param1, m_last.param1);
    share(out.descItem, m_last.descItem);
    share(out.unidMed, m_last.unidMed);
    share(out.status, m_last.status);
    readTexts(m_rs, m_texts, {{m_sign, &out.sinal}, {m_doc, &out.documento}, {m_date, &out.dataMov}, {m_number, &out.numero},
                     {m_application, &out.aplicacao}});
    m_costs.read(m_rs, &out.figures, m_values);
    // Moves on only after all columns are read, since the texts and figures come from the current
    // row.
    m_rs.moveNext();
    return true;
}

OpeningBalances readOpeningBalances(platform::Database &db, const StockCardQuery &q, bool values)
{
    OpeningBalances opening;
    const platform::Statement st = openingBalancesSql(q);
    // Without an initial date there is no statement to run, and the empty hash stands for zero
    // balances.
    if (st.sql.isEmpty())
        return opening;
    platform::Recordset rs = db.openRecordset(st);
    const CostColumns costs(rs);
    const int item = rs.indexOf(QStringLiteral("COD_ITEM")), sign = rs.indexOf(QStringLiteral("SINAL"));
    CostFigures f;
    for (; !rs.eof(); rs.moveNext()) {
        costs.read(rs, &f, values);
        const QString s = rs.text(sign);
        // Every row that is not an entry counts as an exit.
        opening[trimRight(rs.text(item))].addRecord(s == QLatin1String("+") ? QLatin1Char('+') : QLatin1Char('-'), f);
    }
    return opening;
}


} // namespace materials
