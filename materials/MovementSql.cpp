/*
 * Turns a MovementQuery into one SQL statement and the values bound to it. List positions become
 * MovementKey values, keys become column expressions, and the same expressions go into the select
 * list, the grouping and the ordering. The statement grows strictly from left to right, fixed text
 * and bound pieces alike, so that the values stay in the order of their '?'. The detailed form
 * lists single movements with two companion columns, while the summary groups by the keys and the
 * sign.
 */
#include "materials/MovementSql.h"

#include "materials/CostValueLists.h"
#include "services/DateBox.h"

#include <functional>

namespace materials {

namespace {

// "  AND  column >= ?  AND  column <= ?" for the range between an initial and a final box.
platform::Statement range(const char *column, const QString &from, const QString &to)
{
    return platform::Conditions().range(QString::fromLatin1(column), from, to).prefixed(QStringLiteral("  AND  "));
}

// "  AND  ADMATRNS.ATRNS_DATA  >= ? " / "<= ? " for a filled date box; nothing for a blank one.
platform::Statement dateBound(const char *comparison, const QString &ddmmyyyy)
{
    // A box holding only blanks counts as empty and leaves that side of the date range open; the
    // two bounds are independent of each other.
    if (ddmmyyyy.trimmed().isEmpty())
        return {};
    return platform::Statement().bind(QStringLiteral("  AND  ADMATRNS.ATRNS_DATA  ") + QLatin1String(comparison)
                                          + QStringLiteral(" ? "),
                                      services::dateFieldToColumn(ddmmyyyy));
}

// The heading of a companion column's key.
const char *companionHeading(MovementKey k)
{
    // Covers the four kinds companionKey can return, so a kind added there needs its heading here.
    switch (k) {
    case MovementKey::Family: return "Familía";
    case MovementKey::Account: return "C.Contábil";
    case MovementKey::Application: return "Aplicação";
    case MovementKey::Destination: return "Dest.";
    default: return "";
    }
}

// The key of companion column 7 (`second` false) or 8 (`second` true): the sub-key in that place
// when it is a family, an account or an application, otherwise what goes with the main key.
MovementKey companionKey(const MovementQuery &q, bool second)
{
    // A date, document or item sub-key does not take the column and falls through to the main
    // key's choice. With main key Item, ordD = 3 and ordDD = 0, column 7 is the account (the
    // sub-key) and column 8 the application (the default).
    const MovementKey sub = second ? q.secondSubKey() : q.firstSubKey();
    if (sub == MovementKey::Family || sub == MovementKey::Account || sub == MovementKey::Application)
        return sub;
    // Each pair leaves out the main key, which the listing already selects as PARAM.
    switch (q.mainKey()) {
    case MovementKey::Family: return second ? MovementKey::Destination : MovementKey::Account;
    case MovementKey::Account: return second ? MovementKey::Destination : MovementKey::Application;
    case MovementKey::Destination: return second ? MovementKey::Account : MovementKey::Application;
    case MovementKey::Application: return second ? MovementKey::Destination : MovementKey::Family;
    default: return second ? MovementKey::Application : MovementKey::Family;
    }
}

} // namespace

MovementKey resumoKey(int index)
{
    // The cast relies on the enumerators standing in the order of the main list, Family = 0 to
    // Item = 8; reordering the enum would silently change the keys.
    return index >= 0 && index <= 8 ? MovementKey(index) : MovementKey::None;
}

MovementKey subKey(int index)
{
    // The sub-key lists have an order of their own, so position 6 is the item here but 8 in the
    // main list. MovementQuery::itemKey and dateKey test the raw positions and must change
    // together with this table.
    static const MovementKey keys[7] = {MovementKey::None, MovementKey::Family, MovementKey::Date, MovementKey::Account,
                                        MovementKey::Application, MovementKey::Document, MovementKey::Item};
    return index >= 0 && index <= 6 ? keys[index] : MovementKey::None;
}

QString keyExpression(MovementKey key, bool salesFamily)
{
    switch (key) {
    case MovementKey::Family:
        // The sales family column needs VNDADFIT among the tables, which movementSql adds under
        // the same flag.
        return salesFamily ? QStringLiteral(" VNDADFIT.ADFIT_FAM_VENDA ") : QStringLiteral(" ENGAITCD.AITCD_COMMC_CODE ");
    case MovementKey::Procedencia: return QStringLiteral(" ENGAITDT.AITDT_PROCEDENCIA ");
    case MovementKey::Date: return QStringLiteral(" ADMATRNS.ATRNS_DATA ");
    case MovementKey::Status: return QStringLiteral(" ENGAITCD.AITCD_STS_DOCUM ");
    case MovementKey::Account: return QStringLiteral(" CSTADCIT.ADCIT_CONTA_ESTQ ");
    case MovementKey::Destination: return QStringLiteral(" CSTADCIT.ADCIT_DESTINO ");
    case MovementKey::Application: return QStringLiteral(" ADMATRNS.ATRNS_APLICACAO ");
    case MovementKey::Document: return QStringLiteral(" ADMATRNS.ATRNS_DOCUMENTO ");
    case MovementKey::Item: return QStringLiteral(" ENGAITCD.AITCD_COD_ITEM ");
    case MovementKey::None: break;
    }
    return QStringLiteral(" ");
}

QString MovementQuery::col7Expression() const
{
    return keyExpression(companionKey(*this, false), salesFamily);
}

QString MovementQuery::col7Heading() const
{
    // The headings hold accented letters as UTF-8 bytes, hence fromUtf8 and not fromLatin1.
    return QString::fromUtf8(companionHeading(companionKey(*this, false)));
}

QString MovementQuery::col8Expression() const
{
    return keyExpression(companionKey(*this, true), salesFamily);
}

QString MovementQuery::col8Heading() const
{
    return QString::fromUtf8(companionHeading(companionKey(*this, true)));
}

platform::Statement movementSql(const MovementQuery &q)
{
    // One string per key serves SELECT, GROUP BY and ORDER BY, so the grouped and the selected
    // columns cannot drift apart.
    const QString resumo = keyExpression(q.mainKey(), q.salesFamily);
    const QString first = keyExpression(q.firstSubKey(), q.salesFamily);
    const QString second = keyExpression(q.secondSubKey(), q.salesFamily);
    const bool hasFirst = q.ordD > 0, hasSecond = q.ordDD > 0;

    platform::Statement st;
    // A reference to the statement's own text: appending to `sql` and adding to `st` extend the
    // same string, so pieces can be mixed as long as they are added in their final order.
    QString &sql = st.sql;
    // The chosen sub-keys' expressions (the second one is PARAM3), each as `piece` writes it.
    const auto subKeys = [&](const std::function<QString(const QString &expression, int param)> &piece) {
        if (hasFirst)
            sql += piece(first, 2);
        // The number belongs to the place, not to a count: with ordD = 0 and ordDD = 3 the list
        // has PARAM and PARAM3 but no PARAM2.
        if (hasSecond)
            sql += piece(second, 3);
    };
    // The comma leads, because these expressions follow the main key in GROUP BY and ORDER BY.
    const auto listed = [](const QString &expression, int) { return QStringLiteral(", ") + expression + QStringLiteral(" "); };
    sql = QStringLiteral("SELECT ");
    sql.reserve(4096);
    sql += QStringLiteral(" ") + resumo + QStringLiteral(" AS PARAM,");
    if (!q.detailed) {
        subKeys([](const QString &expression, int param) {
            return QStringLiteral(" ") + expression + QStringLiteral(" AS PARAM%1,").arg(param);
        });
        // Description and unit are read only when the item is a key. Without it they would have to
        // be grouped by as well, which would split the sums by item.
        if (q.itemKey())
            sql += QStringLiteral(" ENGAITCD.AITCD_DESCRICAO   AS DESCITEM,") + QStringLiteral(" ENGAITCD.AITCD_UNID_MEDIDA AS UNIDMED,");
        sql += QStringLiteral(" ATRNS_SINAL             AS SINAL, ") + summedValueList() + summedTotalList();
    } else {
        // With the item as main key its code is already there as PARAM, so CODITEM is left out and
        // a reader has to take the code from PARAM.
        if (q.mainKey() != MovementKey::Item)
            sql += QStringLiteral("  ENGAITCD.AITCD_COD_ITEM  AS CODITEM,");
        sql += QStringLiteral(" ENGAITCD.AITCD_DESCRICAO   AS DESCITEM,") + QStringLiteral(" ENGAITCD.AITCD_UNID_MEDIDA AS UNIDMED,");
        sql += QStringLiteral(" ") + q.col7Expression() + QStringLiteral("        AS COL7,");
        sql += QStringLiteral(" ") + q.col8Expression() + QStringLiteral("        AS COL8,");
        sql += QStringLiteral(" ATRNS_SINAL                AS SINAL, ") + QStringLiteral(" ATRNS_DATA                 AS DATAMOV, ")
            + QStringLiteral(" ATRNS_HORA                 AS HORAMOV, ") + QStringLiteral(" ATRNS_DOCUMENTO            AS DOCUMENTO, ")
            + QStringLiteral(" ATRNS_NUM_DOCUM            AS NUMERO, ") + QStringLiteral(" ATRNS_LOCALIZACAO          AS LOCALIZACAO, ")
            + QStringLiteral(" ATRNS_LOTE                 AS LOTE, ") + QStringLiteral("    (ATRNS_QTD_ESTOQUE)  AS QTD_ESTQ, ")
            + plainValueList() + plainTotalList();
    }

    // GRLALOCA is joined only to filter on blocked or available places. For all stock it stays
    // out, so a movement whose location has no row there is still listed.
    const bool locations = q.stock != MovementQuery::AllStock;
    sql += QStringLiteral(" FROM ADMATRNS, ENGAITDT, ENGAITCD, ");
    if (q.salesFamily)
        sql += QStringLiteral("VNDADFIT, ");
    if (locations)
        sql += QStringLiteral("GRLALOCA, ");
    // CSTADCIT closes the list without a comma; each optional table before it brings its own.
    sql += QStringLiteral("CSTADCIT ");

    st.add(QStringLiteral(" WHERE ADMATRNS.ATRNS_EMPRESA    = ? ") + QStringLiteral("  AND  ADMATRNS.ATRNS_UNIDADE    = ? "),
           {q.company, q.unit});
    st += range("ADMATRNS.ATRNS_COD_ITEM", q.itemFrom, q.itemTo);
    st += range("ADMATRNS.ATRNS_APLICACAO", q.applicationFrom, q.applicationTo);
    st += range("ADMATRNS.ATRNS_DOCUMENTO", q.documentFrom, q.documentTo);
    st += dateBound(">=", q.initialDate);
    st += dateBound("<=", q.finalDate);
    // With both kinds wanted, any sign but blank passes. The last branch is also the one taken
    // when neither flag is set, and it reads the exits.
    if (q.entries && q.exits)
        sql += QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL      <> ' ' ");
    else if (q.entries)
        sql += QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL    = '+' ");
    else
        sql += QStringLiteral("  AND  ADMATRNS.ATRNS_SINAL = '-' ");
    sql += QStringLiteral("  AND  ENGAITCD.AITCD_COD_ITEM     = ADMATRNS.ATRNS_COD_ITEM ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_EMPRESA      = ADMATRNS.ATRNS_EMPRESA ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_UNIDADE      = ADMATRNS.ATRNS_UNIDADE ")
        + QStringLiteral("  AND  ENGAITDT.AITDT_COD_ITEM     = ADMATRNS.ATRNS_COD_ITEM ");
    st += range("ENGAITDT.AITDT_PROCEDENCIA", q.procedenciaFrom, q.procedenciaTo);
    // An inner join by item: with sales families, an item that has no VNDADFIT row drops out of
    // the result even when the family range is open.
    if (q.salesFamily)
        st += QStringLiteral("  AND  VNDADFIT.ADFIT_COD_ITEM  = ENGAITCD.AITCD_COD_ITEM")
            + range("VNDADFIT.ADFIT_FAM_VENDA", q.familyFrom, q.familyTo);
    else
        st += range("ENGAITCD.AITCD_COMMC_CODE", q.familyFrom, q.familyTo);
    st += range("ENGAITCD.AITCD_STS_DOCUM", q.statusFrom, q.statusTo);
    sql += QStringLiteral("  AND  CSTADCIT.ADCIT_EMPRESA     = ADMATRNS.ATRNS_EMPRESA ")
        + QStringLiteral("  AND  CSTADCIT.ADCIT_UNIDADE     = ADMATRNS.ATRNS_UNIDADE ")
        + QStringLiteral("  AND  CSTADCIT.ADCIT_COD_ITEM    = ADMATRNS.ATRNS_COD_ITEM  ");
    st += range("CSTADCIT.ADCIT_CONTA_ESTQ", q.accountFrom, q.accountTo);
    st += range("CSTADCIT.ADCIT_DESTINO", q.destinationFrom, q.destinationTo);
    if (locations)
        sql += QStringLiteral("  AND  GRLALOCA.ALOCA_EMPRESA     = ADMATRNS.ATRNS_EMPRESA ")
            + QStringLiteral("  AND  GRLALOCA.ALOCA_UNIDADE     = ADMATRNS.ATRNS_UNIDADE ")
            + QStringLiteral("  AND  GRLALOCA.ALOCA_LOCALIZACAO = ADMATRNS.ATRNS_LOCALIZACAO ")
            + (q.stock == MovementQuery::Available ? QStringLiteral(" AND  ALOCA_BLOQUEADO = 'N' ")
                                                   : QStringLiteral(" AND  ALOCA_BLOQUEADO = 'S' "));

    if (!q.detailed) {
        sql += QStringLiteral(" GROUP BY ") + resumo + QStringLiteral(" ");
        subKeys(listed);
        // Must follow the same condition as the select list above, since a selected column that is
        // not summed has to be grouped by.
        if (q.itemKey())
            sql += QStringLiteral(", ENGAITCD.AITCD_DESCRICAO, ") + QStringLiteral("  ENGAITCD.AITCD_UNID_MEDIDA ");
        // The sign is part of the group, so one key combination with entries and exits gives two
        // records, one for '+' and one for '-'.
        sql += QStringLiteral(",  ATRNS_SINAL ");
    }
    // Records of one key must come next to each other, because the walk of the result closes a
    // group when the key changes.
    sql += QStringLiteral(" ORDER BY ") + QStringLiteral(" ") + resumo + QStringLiteral(" ");
    subKeys(listed);
    if (!q.detailed)
        sql += QStringLiteral(",  ATRNS_SINAL ");
    else if (!q.dateKey())
        sql += QStringLiteral(", ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL ");
    else
        sql += QStringLiteral(", ATRNS_HORA, ATRNS_SINAL ");
    return st;
}

} // namespace materials
