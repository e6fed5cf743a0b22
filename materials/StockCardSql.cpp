#include "materials/StockCardSql.h"

#include "materials/CostValueLists.h"
#include "platform/Database.h"
#include "services/TextBlocks.h"

namespace materials {

namespace {

// A value between the apostrophes of a piece: quotes doubled (the parameter check has already
// turned typed apostrophes into blanks).
QString v(const QString &value)
{
    return platform::sqlEscape(value);
}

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

QString itemColumns()
{
    return QStringLiteral(" ENGAITCD.AITCD_DESCRICAO   AS DESCITEM,") + QStringLiteral(" ENGAITCD.AITCD_UNID_MEDIDA AS UNIDMED,")
        + QStringLiteral(" ENGAITCD.AITCD_STS_DOCUM   AS STATUS,");
}

QString rangeConditions(const StockCardQuery &q)
{
    QString sql = QStringLiteral("  AND  ENGAITDT.AITDT_PROCEDENCIA >= '") + v(q.procedenciaFrom) + QStringLiteral("' ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_PROCEDENCIA <= '") + v(q.procedenciaTo) + QStringLiteral("' ");
    if (q.salesFamily)
        sql += QStringLiteral("  AND  VNDADFIT.ADFIT_COD_ITEM  = ENGAITCD.AITCD_COD_ITEM")
            + QStringLiteral("  AND  VNDADFIT.ADFIT_FAM_VENDA >= '") + v(q.familyFrom) + QStringLiteral("'")
            + QStringLiteral("  AND  VNDADFIT.ADFIT_FAM_VENDA <= '") + v(q.familyTo) + QStringLiteral("'");
    else
        sql += QStringLiteral("  AND  ENGAITCD.AITCD_COMMC_CODE >= '") + v(q.familyFrom) + QStringLiteral("'")
            + QStringLiteral("  AND  ENGAITCD.AITCD_COMMC_CODE <= '") + v(q.familyTo) + QStringLiteral("'");
    return sql;
}

QString groupByItem(const StockCardQuery &q)
{
    return QStringLiteral(" GROUP BY ENGAITCD.AITCD_COD_ITEM,") + QStringLiteral("          ENGAITCD.AITCD_DESCRICAO,")
        + (q.salesFamily ? QStringLiteral("       VNDADFIT.ADFIT_FAM_VENDA,") : QStringLiteral("       ENGAITCD.AITCD_COMMC_CODE,"))
        + QStringLiteral("          ENGAITDT.AITDT_PROCEDENCIA,") + QStringLiteral("          ENGAITCD.AITCD_UNID_MEDIDA,");
}

} // namespace


QString stockCardSql(const StockCardQuery &q)
{
    const bool detailed = q.kind == StockCardQuery::Detailed;
    QString sql = QStringLiteral("SELECT ") + groupColumns(q) + itemColumns();
    switch (q.kind) {
    case StockCardQuery::Detailed:
        sql += QStringLiteral(" ATRNS_SINAL             AS SINAL, ") + QStringLiteral(" ATRNS_DATA              AS DATAMOV, ")
            + QStringLiteral(" ATRNS_HORA              AS HORAMOV, ") + QStringLiteral(" ATRNS_DOCUMENTO         AS DOCUMENTO, ")
            + QStringLiteral(" ATRNS_NUM_DOCUM         AS NUMERO, ") + QStringLiteral(" ATRNS_APLICACAO         AS APLICACAO, ")
            + QStringLiteral("    (ATRNS_QTD_ESTOQUE)  AS QTD_ESTQ, ") + plainValueList() + plainTotalList();
        break;
    case StockCardQuery::BySign:
        sql += QStringLiteral(" ATRNS_SINAL          AS SINAL, ") + summedValueList() + summedTotalList();
        break;
    default:
        sql += QStringLiteral(" ATRNS_DOCUMENTO   AS DOCUMENTO, ") + QStringLiteral(" ATRNS_SINAL       AS SINAL, ")
            + summedValueList() + summedTotalList();
        break;
    }
    sql += q.salesFamily ? QStringLiteral(" FROM ADMATRNS, ENGAITDT, ENGAITCD, VNDADFIT ")
                         : QStringLiteral(" FROM ADMATRNS, ENGAITDT, ENGAITCD ");
    sql += QStringLiteral(" WHERE ADMATRNS.ATRNS_EMPRESA   = '") + v(q.company) + QStringLiteral("' ")
        + QStringLiteral("  AND  ADMATRNS.ATRNS_UNIDADE   = '") + v(q.unit) + QStringLiteral("' ")
        + QStringLiteral("  AND  ADMATRNS.ATRNS_COD_ITEM >= '") + v(q.itemFrom) + QStringLiteral("' ")
        + QStringLiteral("  AND  ADMATRNS.ATRNS_COD_ITEM <= '") + v(q.itemTo) + QStringLiteral("' ");
    sql += QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL    <> ' ' ")
        + QStringLiteral("  AND  ENGAITCD.AITCD_COD_ITEM     = ADMATRNS.ATRNS_COD_ITEM ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_EMPRESA      = ADMATRNS.ATRNS_EMPRESA ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_UNIDADE      = ADMATRNS.ATRNS_UNIDADE ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_COD_ITEM     = ADMATRNS.ATRNS_COD_ITEM ");
    sql += rangeConditions(q);
    const QString from = ymd(q.initialDate), to = ymd(q.finalDate);
    if (!from.isEmpty())
        sql += QStringLiteral("  AND  ATRNS_DATA  >= '") + v(from) + QStringLiteral("' ");
    if (!to.isEmpty())
        sql += QStringLiteral("  AND  ATRNS_DATA  <= '") + v(to) + QStringLiteral("' ");
    if (!detailed)
        sql += groupByItem(q) + QStringLiteral("          ENGAITCD.AITCD_STS_DOCUM,")
            + (q.kind == StockCardQuery::BySign ? QStringLiteral("       ATRNS_SINAL ")
                                                : QStringLiteral("    ATRNS_DOCUMENTO, ") + QStringLiteral("    ATRNS_SINAL "));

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
        sql += QStringLiteral("  0  AS QTD_ESTQ, ");
        for (int k = 0; k < Values; ++k)
            sql += QStringLiteral("  0  AS ") + valueAlias(k) + QStringLiteral(", ");
        sql += QStringLiteral("  0  AS TOTAL1, ") + QStringLiteral("  0  AS TOTAL2, ") + QStringLiteral("  0  AS TOTAL3 ");
        sql += q.salesFamily ? QStringLiteral(" FROM ENGAITDT, ENGAITCD, VNDADFIT ") : QStringLiteral(" FROM ENGAITDT, ENGAITCD ");
        sql += QStringLiteral(" WHERE ENGAITDT.AITDT_EMPRESA   = '") + v(q.company) + QStringLiteral("' ")
            + QStringLiteral("  AND  ENGAITDT.AITDT_UNIDADE   = '") + v(q.unit) + QStringLiteral("' ")
            + QStringLiteral("  AND  ENGAITDT.AITDT_COD_ITEM >= '") + v(q.itemFrom) + QStringLiteral("' ")
            + QStringLiteral("  AND  ENGAITDT.AITDT_COD_ITEM <= '") + v(q.itemTo) + QStringLiteral("' ")
            + QStringLiteral("  AND  ENGAITCD.AITCD_COD_ITEM     = ENGAITDT.AITDT_COD_ITEM ");
        sql += rangeConditions(q);
        const QString match = QStringLiteral(" WHERE ADMATRNS.ATRNS_EMPRESA  = ENGAITDT.AITDT_EMPRESA ")
            + QStringLiteral("  AND  ADMATRNS.ATRNS_UNIDADE  = ENGAITDT.AITDT_UNIDADE ")
            + QStringLiteral("  AND  ADMATRNS.ATRNS_COD_ITEM = ENGAITDT.AITDT_COD_ITEM ");
        sql += QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM ADMATRNS ") + match
            + QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL    <> ' ' ");
        if (!from.isEmpty())
            sql += QStringLiteral("  AND  ADMATRNS.ATRNS_DATA  >= '") + v(from) + QStringLiteral("' ");
        if (!to.isEmpty())
            sql += QStringLiteral("  AND  ADMATRNS.ATRNS_DATA  <= '") + v(to) + QStringLiteral("' ");
        sql += QStringLiteral(" ) ");
        sql += QStringLiteral("  AND EXISTS (SELECT 1 FROM ADMATRNS ") + match
            + QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL    <> ' ' ) ");
        if (!detailed)
            sql += groupByItem(q) + QStringLiteral("          ENGAITCD.AITCD_STS_DOCUM ");
    }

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
    return sql;
}

QString openingBalancesSql(const StockCardQuery &q)
{
    const QString from = ymd(q.initialDate);
    if (from.isEmpty())
        return {};
    return QStringLiteral("SELECT        ATRNS_COD_ITEM AS COD_ITEM,") + QStringLiteral(" ATRNS_SINAL    AS SINAL, ")
        + summedValueList() + summedTotalList() + QStringLiteral(" FROM ADMATRNS ")
        + QStringLiteral(" WHERE ATRNS_EMPRESA   = '") + v(q.company) + QStringLiteral("' ")
        + QStringLiteral("  AND  ATRNS_UNIDADE   = '") + v(q.unit) + QStringLiteral("' ")
        + QStringLiteral("  AND  ATRNS_COD_ITEM >= '") + v(q.itemFrom) + QStringLiteral("' ")
        + QStringLiteral("  AND  ATRNS_COD_ITEM <= '") + v(q.itemTo) + QStringLiteral("' ")
        + QStringLiteral("  AND  ATRNS_SINAL    <> ' ' ") + QStringLiteral("  AND  ATRNS_DATA     < '") + v(from)
        + QStringLiteral("' ") + QStringLiteral(" GROUP BY ATRNS_COD_ITEM,") + QStringLiteral("          ATRNS_SINAL ")
        + QStringLiteral(" ORDER BY 1,2 ");
}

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
    m_doc = rs.indexOf(QStringLiteral("DOCUMENTO"));
    m_date = rs.indexOf(QStringLiteral("DATAMOV"));
    m_number = rs.indexOf(QStringLiteral("NUMERO"));
    m_application = rs.indexOf(QStringLiteral("APLICACAO"));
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
    if (m_itemFirst)
        share(out.param2, m_last.param2);
    share(out.param1, m_last.param1);
    share(out.descItem, m_last.descItem);
    share(out.unidMed, m_last.unidMed);
    share(out.status, m_last.status);
    read(m_sign, out.sinal);
    read(m_doc, out.documento);
    read(m_date, out.dataMov);
    read(m_number, out.numero);
    read(m_application, out.aplicacao);
    m_costs.read(m_rs, &out.figures, m_values);
    m_rs.moveNext();
    return true;
}

OpeningBalances readOpeningBalances(platform::Database &db, const StockCardQuery &q, bool values)
{
    OpeningBalances opening;
    const QString sql = openingBalancesSql(q);
    if (sql.isEmpty())
        return opening;
    platform::Recordset rs = db.openRecordset(sql);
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
