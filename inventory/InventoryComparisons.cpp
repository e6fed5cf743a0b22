/*
 * Builds the SQL that compares an inventory's counted quantities with the stock or with another
 * count, and turns the results into rows. The readers take columns by position, so a column moved
 * in a statement must be moved in its reader too. The stock statement pairs the quantities in SQL,
 * while the count statement returns single entries that mergeRows pairs afterwards, relying on the
 * statement's order. Rows come either as a vector or one at a time through a callback, with their
 * texts in shared blocks.
 */
#include "inventory/InventoryComparisons.h"

#include "services/modCode.h"

namespace inventory {

namespace {

// The entries of the scope's inventory in its ranges, after the WHERE.
Statement scopeConditions(const ComparisonScope &scope)
{
    // Both bounds of each range are padded to the key's full width here, so callers pass them as
    // typed.
    const CompareRanges &r = scope.ranges;
    platform::Conditions c;
    c.equal(QStringLiteral("AINVE_EMPRESA"), scope.company)
        .equal(QStringLiteral("AINVE_UNIDADE"), scope.unit)
        .equal(QStringLiteral("AINVE_INVENTARIO"), scope.number)
        .range(QStringLiteral("AINVE_LOCALIZACAO"), modCode::PadKey(r.locationFrom, LocationWidth),
               modCode::PadKey(r.locationTo, LocationWidth))
        .range(QStringLiteral("AINVE_COD_ITEM"), modCode::PadKey(r.itemFrom, ItemWidth), modCode::PadKey(r.itemTo, ItemWidth));
    return c.joined();
}

// A text column read into `into`, written into `blocks` when given.
void readText(platform::Recordset &rs, int index, QString &into, platform::TextBlocks *blocks)
{
    if (blocks)
        rs.readText(index, into, *blocks);
    else
        rs.readText(index, into);
}

// A quantity column: a number as it is stored, else its text in the database's form.
Quantity readQuantity(platform::Recordset &rs, int index)
{
    Quantity q;
    if (!rs.readCurrency(index, q, 3))
        q = quantityFromDb(rs.value(index));
    return q;
}

// Which texts a merged row reads besides its key and quantities.
enum class MergedTexts { All, Ungrouped, ByItem, ByLocation };

// Makes one row from neighbouring entries with the same location, item and lot, so the recordset
// must keep a key's entries together, the first count's ahead of the second's. With first as 1, an
// entry of count 1 with 10 and one of count 2 with 12 give a row of 10 and 12; a lone entry of
// count 2 fills only second. The row passed to take is reused, so take must copy what it keeps.
void mergeRows(platform::Recordset &rs, const QString &first, MergedTexts texts, platform::TextBlocks *blocks,
               const std::function<void(const CountComparisonRow &)> &take)
{
    const auto read = [&rs, blocks](int index, QString &into) { readText(rs, index, into, blocks); };
    const bool locationDescription = texts != MergedTexts::Ungrouped;
    const bool locationMarks = texts == MergedTexts::All || texts == MergedTexts::ByLocation;
    const bool itemStatus = texts == MergedTexts::All || texts == MergedTexts::ByItem;
    // A column that is to be read puts -1 in its place. For ByItem the list is -1, 2, 3, -1: the
    // location's two marks are skipped and stay empty in the row.
    const int unread[] = {locationDescription ? -1 : 1, locationMarks ? -1 : 2, locationMarks ? -1 : 3, itemStatus ? -1 : 6};
    rs.leaveUnread(unread);
    const QString firstCount = first.trimmed();
    CountComparisonRow r;
    QString location, item, lot, count;
    bool open = false;
    bool ofFirst = false;
    for (; !rs.eof(); rs.moveNext()) {
        read(0, location);
        read(4, item);
        read(9, lot);
        // The open flag makes the first entry start a row even if its key is empty, like that of
        // the fresh row. A new key hands over the finished row; the last one is handed over after
        // the loop.
        if (!open || location != r.location || item != r.item || lot != r.lot) {
            if (open)
                take(r);
            open = true;
            r.location = location;
            r.item = item;
            r.lot = lot;
            if (locationDescription)
                read(1, r.locationDescription);
            if (locationMarks) {
                read(2, r.locationStatus);
                read(3, r.locationBlocked);
            }
            read(5, r.itemDescription);
            if (itemStatus)
                read(6, r.itemStatus);
            read(7, r.origin);
            read(8, r.unitOfMeasure);
            // Both are cleared because the row is reused: a key found in one count only would
            // otherwise show a quantity of the key before it.
            r.first = r.second = Quantity();
            // A key's first row is of either count; a second row, ordered after the first
            // count's, is of the second.
            read(10, count);
            ofFirst = QStringView(count).trimmed() == firstCount;
        } else {
            // Later entries of a key go to second without a look at their count, each replacing
            // the one before, so a key should bring two at most.
            ofFirst = false;
        }
        (ofFirst ? r.first : r.second) = readQuantity(rs, 11);
    }
    if (open)
        take(r);
}

} // namespace

// ---- count against stock ----------------------------------------------------------------------

Statement stockComparisonStatement(const StockComparison &c)
{
    // The pieces below form two grouped queries over the same key columns: C sums the counted
    // entries and S the stock. The LEFT JOIN keeps a counted key that has no stock, while stock
    // that was not counted does not appear.
    const int level = int(c.level);
    QString groupColumns = QStringLiteral("AINVE_COD_ITEM, AITCD_DESCRICAO, AITDT_PROCEDENCIA, AITCD_UNID_MEDIDA");
    QString counted = QStringLiteral("SELECT AINVE_COD_ITEM AS COD_ITEM, AITCD_DESCRICAO AS DESCRICAOI,"
                                     " AITDT_PROCEDENCIA AS PROCEDENCIA, AITCD_UNID_MEDIDA AS UNID_MEDIDA");
    QString outer = QStringLiteral("SELECT C.COD_ITEM, C.DESCRICAOI, C.PROCEDENCIA, C.UNID_MEDIDA");
    QString stockColumns = QStringLiteral("AESTQ_COD_ITEM");
    QString join = QStringLiteral("S.AESTQ_COD_ITEM = C.COD_ITEM");
    QString exists = QStringLiteral(" AESTQ_EMPRESA = ADMAINVE.AINVE_EMPRESA AND AESTQ_UNIDADE = ADMAINVE.AINVE_UNIDADE"
                                    " AND AESTQ_COD_ITEM = ADMAINVE.AINVE_COD_ITEM");
    QString order = QStringLiteral(" ORDER BY 1");
    // Each level beyond the item adds a key column: the location, then the lot.
    static const char *const keys[] = {"LOCALIZACAO", "LOTE"};
    for (int l = 1; l <= level; ++l) {
        const QString k = QString::fromLatin1(keys[l - 1]);
        counted += QStringLiteral(", AINVE_") + k + QStringLiteral(" AS ") + k;
        groupColumns += QStringLiteral(", AINVE_") + k;
        outer += QStringLiteral(", C.") + k;
        stockColumns += QStringLiteral(", AESTQ_") + k;
        join += QStringLiteral(" AND S.AESTQ_") + k + QStringLiteral(" = C.") + k;
        exists += QStringLiteral(" AND AESTQ_") + k + QStringLiteral(" = ADMAINVE.AINVE_") + k;
        // ORDER BY uses column positions: four item columns come first, so the location is 4 + 1 =
        // 5 and the lot 4 + 2 = 6.
        order += QStringLiteral(", ") + QString::number(4 + l);
    }
    order += u' ';
    // The sums are multiplied by 1.0 so that every row of the column is a decimal number: a
    // driver that types a computed column by its first row reads them all alike.
    counted += QStringLiteral(", SUM(AINVE_QTD_ESTOQUE) * 1.0 AS QTDINV FROM ADMAINVE, ENGAITCD, ENGAITDT WHERE ");
    // Until here exists holds only the conditions that tie a stock record to the entry. They
    // include the level's keys, so at location level an item stocked only in another location
    // counts as not in stock.
    if (c.selection == StockSelection::InStock)
        exists = QStringLiteral("  AND EXISTS (SELECT AESTQ_COD_ITEM FROM ADMAESTQ WHERE") + exists + u')';
    else if (c.selection == StockSelection::NotInStock)
        exists = QStringLiteral("  AND NOT EXISTS (SELECT AESTQ_COD_ITEM FROM ADMAESTQ WHERE") + exists + u')';
    else
        exists.clear();

    // The text is put together in the order its values are bound: the scope's, the count, then the
    // four of the stock query. The exists part has no question marks, so it can stand between
    // them.
    Statement s = outer + QStringLiteral(", C.QTDINV, S.QTDESTQ FROM (") + counted + scopeConditions(c);
    s.bind(QStringLiteral(" AND AITCD_COD_ITEM = AINVE_COD_ITEM AND AITDT_EMPRESA = AINVE_EMPRESA"
                          " AND AITDT_UNIDADE = AINVE_UNIDADE AND AITDT_COD_ITEM = AINVE_COD_ITEM"
                          " AND AINVE_CONTAGEM = ?"),
           c.count);
    // The stock side is limited by company, unit and item range, not by the location range. At
    // item level S therefore sums the item's stock over all locations; at the deeper levels the
    // join picks the counted ones.
    s.add(exists + QStringLiteral(" GROUP BY ") + groupColumns + QStringLiteral(") C LEFT JOIN (SELECT ") + stockColumns
              + QStringLiteral(", SUM(AESTQ_QTD_ESTOQUE) * 1.0 AS QTDESTQ FROM ADMAESTQ WHERE AESTQ_EMPRESA = ?"
                               " AND AESTQ_UNIDADE = ? AND AESTQ_COD_ITEM >= ? AND AESTQ_COD_ITEM <= ? GROUP BY ")
              + stockColumns + QStringLiteral(") S ON ") + join + order,
          {c.company, c.unit, modCode::PadKey(c.ranges.itemFrom, ItemWidth), modCode::PadKey(c.ranges.itemTo, ItemWidth)});
    return s;
}

std::vector<StockComparisonRow> compareWithStock(platform::Database &db, const StockComparison &c)
{
    const Statement s = stockComparisonStatement(c);
    platform::Recordset rs = db.openRecordset(s);
    return readStockRows(rs, c.level);
}

namespace {

void readStock(platform::Recordset &rs, StockLevel stockLevel, platform::TextBlocks *blocks,
               const std::function<void(const StockComparisonRow &)> &take)
{
    const int level = int(stockLevel);
    // The key columns come before the quantities: at item level these are columns 4 and 5, at lot
    // level 6 and 7.
    const int quantities = 4 + level;
    StockComparisonRow r;
    for (; !rs.eof(); rs.moveNext()) {
        readText(rs, 0, r.item, blocks);
        readText(rs, 1, r.description, blocks);
        readText(rs, 2, r.origin, blocks);
        readText(rs, 3, r.unitOfMeasure, blocks);
        if (level >= 1)
            readText(rs, 4, r.location, blocks);
        if (level >= 2)
            readText(rs, 5, r.lot, blocks);
        r.counted = readQuantity(rs, quantities);
        r.stock = readQuantity(rs, quantities + 1);
        take(r);
    }
}

} // namespace

std::vector<StockComparisonRow> readStockRows(platform::Recordset &rs, StockLevel stockLevel)
{
    std::vector<StockComparisonRow> rows;
    readStock(rs, stockLevel, nullptr, [&rows](const StockComparisonRow &r) { rows.push_back(r); });
    return rows;
}

void readStockRows(platform::Recordset &rs, StockLevel level, platform::TextBlocks &blocks,
                   const std::function<void(const StockComparisonRow &)> &take)
{
    readStock(rs, level, &blocks, take);
}

// ---- count against count ----------------------------------------------------------------------

Statement countComparisonStatement(const CountComparison &c)
{
    // mergeRows reads these columns by index from 0, while the ORDER BY below counts from 1: the
    // count is index 10 there and position 11 here.
    Statement s = QStringLiteral(
        "SELECT ALOCA_LOCALIZACAO AS LOCAL, ALOCA_DESCRICAO AS DESCRICAOL, ALOCA_STATUS AS STATUSL,"
        " ALOCA_BLOQUEADO AS BLOQUEADOL, AINVE_COD_ITEM AS COD_ITEM, AITCD_DESCRICAO AS DESCRICAOI,"
        " AITCD_STS_DOCUM AS STATUSI, AITDT_PROCEDENCIA AS PROCEDENCIA, AITCD_UNID_MEDIDA AS UNID_MEDIDA,"
        " AINVE_LOTE AS LOTE, AINVE_CONTAGEM AS CONTAGEM, AINVE_QTD_ESTOQUE AS QTD"
        " FROM ADMAINVE, GRLALOCA, ENGAITCD, ENGAITDT WHERE ");
    s += scopeConditions(c);
    s.add(QStringLiteral(
        " AND ALOCA_EMPRESA = AINVE_EMPRESA AND ALOCA_UNIDADE = AINVE_UNIDADE AND ALOCA_LOCALIZACAO = AINVE_LOCALIZACAO"
        " AND AITCD_COD_ITEM = AINVE_COD_ITEM AND AITDT_EMPRESA = AINVE_EMPRESA AND AITDT_UNIDADE = AINVE_UNIDADE"
        " AND AITDT_COD_ITEM = AINVE_COD_ITEM AND (AINVE_CONTAGEM = ? OR AINVE_CONTAGEM = ?)"),
          {c.first, c.second});

    // The alias keeps the inner table apart from the outer ADMAINVE. Location and lot are not
    // compared, so an item found in both counts at different locations still passes InBoth.
    auto entryOf = [](const QString &alias) {
        return QStringLiteral(" (SELECT ") + alias + QStringLiteral(".AINVE_COD_ITEM FROM ADMAINVE ") + alias
            + QStringLiteral(" WHERE ") + alias + QStringLiteral(".AINVE_EMPRESA = ADMAINVE.AINVE_EMPRESA AND ")
            + alias + QStringLiteral(".AINVE_UNIDADE = ADMAINVE.AINVE_UNIDADE AND ") + alias
            + QStringLiteral(".AINVE_INVENTARIO = ADMAINVE.AINVE_INVENTARIO AND ") + alias
            + QStringLiteral(".AINVE_COD_ITEM = ADMAINVE.AINVE_COD_ITEM AND ") + alias
            + QStringLiteral(".AINVE_CONTAGEM = ?)");
    };
    switch (c.selection) {
    case CountSelection::All:
        break;
    case CountSelection::InBoth:
        s.sql += QStringLiteral(" AND EXISTS") + entryOf(QStringLiteral("INVE1")) + QStringLiteral(" AND EXISTS")
            + entryOf(QStringLiteral("INVE2"));
        s.values << c.first << c.second;
        break;
    case CountSelection::MissingInFirst:
        s.sql += QStringLiteral(" AND EXISTS") + entryOf(QStringLiteral("INVE1")) + QStringLiteral(" AND NOT EXISTS")
            + entryOf(QStringLiteral("INVE2"));
        // INVE1 is the count that must have the item, here the second, so the two values are bound
        // in reverse.
        s.values << c.second << c.first;
        break;
    case CountSelection::MissingInSecond:
        s.sql += QStringLiteral(" AND EXISTS") + entryOf(QStringLiteral("INVE1")) + QStringLiteral(" AND NOT EXISTS")
            + entryOf(QStringLiteral("INVE2"));
        s.values << c.first << c.second;
        break;
    }
    // Puts the first count's entry ahead, as mergeRows needs: with first 2 and second 1 the order
    // is descending, with 1 and 2 ascending.
    const QString countOrder = c.first > c.second ? QStringLiteral("11 DESC ") : QStringLiteral("11 ");
    // Either order keeps the entries of one location, item and lot together; only the leading
    // column differs. A grouping of None is ordered like Item.
    s.sql += c.grouping == CountGrouping::Location ? QStringLiteral(" ORDER BY 1, 5, 10, ") + countOrder
                                                   : QStringLiteral(" ORDER BY 5, 1, 10, ") + countOrder;
    return s;
}

std::vector<CountComparisonRow> compareCounts(platform::Database &db, const CountComparison &c)
{
    const Statement s = countComparisonStatement(c);
    platform::Recordset rs = db.openRecordset(s);
    return mergeCountRows(rs, c.first);
}

std::vector<CountComparisonRow> mergeCountRows(platform::Recordset &rs, const QString &first)
{
    std::vector<CountComparisonRow> rows;
    mergeRows(rs, first, MergedTexts::All, nullptr, [&rows](const CountComparisonRow &r) { rows.push_back(r); });
    return rows;
}

void mergeCountRows(platform::Recordset &rs, const QString &first, CountGrouping grouping, platform::TextBlocks &blocks,
                    const std::function<void(const CountComparisonRow &)> &take)
{
    // None reads the least: the location's description and marks and the item's status are all
    // left out.
    const MergedTexts texts = grouping == CountGrouping::None       ? MergedTexts::Ungrouped
                            : grouping == CountGrouping::Item ? MergedTexts::ByItem
                                                              : MergedTexts::ByLocation;
    mergeRows(rs, first, texts, &blocks, take);
}

} // namespace inventory
