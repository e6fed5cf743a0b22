#include "inventory/InventoryComparisons.h"

#include "services/modCode.h"

namespace inventory {

namespace {

QString rangeConditions()
{
    return QStringLiteral(" AND AINVE_LOCALIZACAO >= ? AND AINVE_LOCALIZACAO <= ?"
                          " AND AINVE_COD_ITEM >= ? AND AINVE_COD_ITEM <= ?");
}

void addRanges(QVariantList &params, const CompareRanges &r)
{
    params << modCode::PadKey(r.locationFrom, LocationWidth) << modCode::PadKey(r.locationTo, LocationWidth)
           << modCode::PadKey(r.itemFrom, ItemWidth) << modCode::PadKey(r.itemTo, ItemWidth);
}

// Which texts a merged row reads besides its key and quantities.
enum class MergedTexts { All, Ungrouped, ByItem, ByLocation };

void mergeRows(platform::Recordset &rs, const QString &first, MergedTexts texts,
               const std::function<void(const CountComparisonRow &)> &take)
{
    const bool locationDescription = texts != MergedTexts::Ungrouped;
    const bool locationMarks = texts == MergedTexts::All || texts == MergedTexts::ByLocation;
    const bool itemStatus = texts == MergedTexts::All || texts == MergedTexts::ByItem;
    const QString firstCount = first.trimmed();
    CountComparisonRow r;
    QString location, item, lot, count;
    bool open = false;
    bool ofFirst = false;
    for (; !rs.eof(); rs.moveNext()) {
        rs.readText(0, location);
        rs.readText(4, item);
        rs.readText(9, lot);
        if (!open || location != r.location || item != r.item || lot != r.lot) {
            if (open)
                take(r);
            open = true;
            r.location = location;
            r.item = item;
            r.lot = lot;
            if (locationDescription)
                rs.readText(1, r.locationDescription);
            if (locationMarks) {
                rs.readText(2, r.locationStatus);
                rs.readText(3, r.locationBlocked);
            }
            rs.readText(5, r.itemDescription);
            if (itemStatus)
                rs.readText(6, r.itemStatus);
            rs.readText(7, r.origin);
            rs.readText(8, r.unitOfMeasure);
            r.first = r.second = Quantity();
            // A key's first row is of either count; a second row, ordered after the first
            // count's, is of the second.
            rs.readText(10, count);
            ofFirst = count.trimmed() == firstCount;
        } else {
            ofFirst = false;
        }
        Quantity q;
        if (!rs.readCurrency(11, q, 3))
            q = quantityFromDb(rs.value(11));
        (ofFirst ? r.first : r.second) = q;
    }
    if (open)
        take(r);
}

} // namespace

// ---- count against stock ----------------------------------------------------------------------

Statement stockComparisonStatement(const StockComparison &c)
{
    const int level = int(c.level);
    QString groupColumns = QStringLiteral("AINVE_COD_ITEM, AITCD_DESCRICAO, AITDT_PROCEDENCIA, AITCD_UNID_MEDIDA");
    QString counted = QStringLiteral("SELECT AINVE_COD_ITEM AS COD_ITEM, AITCD_DESCRICAO AS DESCRICAOI,"
                                     " AITDT_PROCEDENCIA AS PROCEDENCIA, AITCD_UNID_MEDIDA AS UNID_MEDIDA");
    QString outer = QStringLiteral("SELECT C.COD_ITEM, C.DESCRICAOI, C.PROCEDENCIA, C.UNID_MEDIDA");
    QString stockColumns = QStringLiteral("AESTQ_COD_ITEM");
    QString join = QStringLiteral("S.AESTQ_COD_ITEM = C.COD_ITEM");
    QString exists = QStringLiteral(" AESTQ_EMPRESA = ADMAINVE.AINVE_EMPRESA AND AESTQ_UNIDADE = ADMAINVE.AINVE_UNIDADE"
                                    " AND AESTQ_COD_ITEM = ADMAINVE.AINVE_COD_ITEM");
    QString order = QStringLiteral(" ORDER BY 1 ");
    if (level >= 1) {
        counted += QStringLiteral(", AINVE_LOCALIZACAO AS LOCALIZACAO");
        groupColumns += QStringLiteral(", AINVE_LOCALIZACAO");
        outer += QStringLiteral(", C.LOCALIZACAO");
        stockColumns += QStringLiteral(", AESTQ_LOCALIZACAO");
        join += QStringLiteral(" AND S.AESTQ_LOCALIZACAO = C.LOCALIZACAO");
        exists += QStringLiteral(" AND AESTQ_LOCALIZACAO = ADMAINVE.AINVE_LOCALIZACAO");
        order = QStringLiteral(" ORDER BY 1, 5 ");
    }
    if (level >= 2) {
        counted += QStringLiteral(", AINVE_LOTE AS LOTE");
        groupColumns += QStringLiteral(", AINVE_LOTE");
        outer += QStringLiteral(", C.LOTE");
        stockColumns += QStringLiteral(", AESTQ_LOTE");
        join += QStringLiteral(" AND S.AESTQ_LOTE = C.LOTE");
        exists += QStringLiteral(" AND AESTQ_LOTE = ADMAINVE.AINVE_LOTE");
        order = QStringLiteral(" ORDER BY 1, 5, 6 ");
    }
    // The sums are multiplied by 1.0 so that every row of the column is a decimal number: a
    // driver that types a computed column by its first row reads them all alike.
    counted += QStringLiteral(", SUM(AINVE_QTD_ESTOQUE) * 1.0 AS QTDINV FROM ADMAINVE, ENGAITCD, ENGAITDT"
                              " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?")
        + rangeConditions()
        + QStringLiteral(" AND AITCD_COD_ITEM = AINVE_COD_ITEM AND AITDT_EMPRESA = AINVE_EMPRESA"
                         " AND AITDT_UNIDADE = AINVE_UNIDADE AND AITDT_COD_ITEM = AINVE_COD_ITEM"
                         " AND AINVE_CONTAGEM = ?");
    if (c.selection == StockSelection::InStock)
        counted += QStringLiteral("  AND EXISTS (SELECT AESTQ_COD_ITEM FROM ADMAESTQ WHERE") + exists + u')';
    else if (c.selection == StockSelection::NotInStock)
        counted += QStringLiteral("  AND NOT EXISTS (SELECT AESTQ_COD_ITEM FROM ADMAESTQ WHERE") + exists + u')';
    counted += QStringLiteral(" GROUP BY ") + groupColumns;

    Statement s;
    s.sql = outer + QStringLiteral(", C.QTDINV, S.QTDESTQ FROM (") + counted
        + QStringLiteral(") C LEFT JOIN (SELECT ") + stockColumns
        + QStringLiteral(", SUM(AESTQ_QTD_ESTOQUE) * 1.0 AS QTDESTQ FROM ADMAESTQ WHERE AESTQ_EMPRESA = ?"
                         " AND AESTQ_UNIDADE = ? AND AESTQ_COD_ITEM >= ? AND AESTQ_COD_ITEM <= ? GROUP BY ")
        + stockColumns + QStringLiteral(") S ON ") + join + order;
    s.params << c.company << c.unit << c.number;
    addRanges(s.params, c.ranges);
    s.params << c.count << c.company << c.unit << modCode::PadKey(c.ranges.itemFrom, ItemWidth)
             << modCode::PadKey(c.ranges.itemTo, ItemWidth);
    return s;
}

std::vector<StockComparisonRow> compareWithStock(platform::Database &db, const StockComparison &c)
{
    const Statement s = stockComparisonStatement(c);
    platform::Recordset rs = db.openRecordset({s.sql, s.params});
    return readStockRows(rs, c.level);
}

std::vector<StockComparisonRow> readStockRows(platform::Recordset &rs, StockLevel stockLevel)
{
    const int level = int(stockLevel);
    const int quantities = 4 + level;
    std::vector<StockComparisonRow> rows;
    for (; !rs.eof(); rs.moveNext()) {
        StockComparisonRow r;
        r.item = rs.text(0);
        r.description = rs.text(1);
        r.origin = rs.text(2);
        r.unitOfMeasure = rs.text(3);
        if (level >= 1)
            r.location = rs.text(4);
        if (level >= 2)
            r.lot = rs.text(5);
        r.counted = quantityFromDb(rs.value(quantities));
        r.stock = quantityFromDb(rs.value(quantities + 1));
        rows.push_back(std::move(r));
    }
    return rows;
}

// ---- count against count ----------------------------------------------------------------------

Statement countComparisonStatement(const CountComparison &c)
{
    Statement s;
    s.sql = QStringLiteral(
        "SELECT ALOCA_LOCALIZACAO AS LOCAL, ALOCA_DESCRICAO AS DESCRICAOL, ALOCA_STATUS AS STATUSL,"
        " ALOCA_BLOQUEADO AS BLOQUEADOL, AINVE_COD_ITEM AS COD_ITEM, AITCD_DESCRICAO AS DESCRICAOI,"
        " AITCD_STS_DOCUM AS STATUSI, AITDT_PROCEDENCIA AS PROCEDENCIA, AITCD_UNID_MEDIDA AS UNID_MEDIDA,"
        " AINVE_LOTE AS LOTE, AINVE_CONTAGEM AS CONTAGEM, AINVE_QTD_ESTOQUE AS QTD"
        " FROM ADMAINVE, GRLALOCA, ENGAITCD, ENGAITDT"
        " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?");
    s.sql += rangeConditions();
    s.sql += QStringLiteral(
        " AND ALOCA_EMPRESA = AINVE_EMPRESA AND ALOCA_UNIDADE = AINVE_UNIDADE AND ALOCA_LOCALIZACAO = AINVE_LOCALIZACAO"
        " AND AITCD_COD_ITEM = AINVE_COD_ITEM AND AITDT_EMPRESA = AINVE_EMPRESA AND AITDT_UNIDADE = AINVE_UNIDADE"
        " AND AITDT_COD_ITEM = AINVE_COD_ITEM AND (AINVE_CONTAGEM = ? OR AINVE_CONTAGEM = ?)");
    s.params << c.company << c.unit << c.number;
    addRanges(s.params, c.ranges);
    s.params << c.first << c.second;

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
        s.params << c.first << c.second;
        break;
    case CountSelection::MissingInFirst:
        s.sql += QStringLiteral(" AND EXISTS") + entryOf(QStringLiteral("INVE1")) + QStringLiteral(" AND NOT EXISTS")
            + entryOf(QStringLiteral("INVE2"));
        s.params << c.second << c.first;
        break;
    case CountSelection::MissingInSecond:
        s.sql += QStringLiteral(" AND EXISTS") + entryOf(QStringLiteral("INVE1")) + QStringLiteral(" AND NOT EXISTS")
            + entryOf(QStringLiteral("INVE2"));
        s.params << c.first << c.second;
        break;
    }
    const QString countOrder = c.first > c.second ? QStringLiteral("11 DESC ") : QStringLiteral("11 ");
    s.sql += c.grouping == CountGrouping::Location ? QStringLiteral(" ORDER BY 1, 5, 10, ") + countOrder
                                                   : QStringLiteral(" ORDER BY 5, 1, 10, ") + countOrder;
    return s;
}

std::vector<CountComparisonRow> compareCounts(platform::Database &db, const CountComparison &c)
{
    const Statement s = countComparisonStatement(c);
    platform::Recordset rs = db.openRecordset({s.sql, s.params});
    return mergeCountRows(rs, c.first);
}

std::vector<CountComparisonRow> mergeCountRows(platform::Recordset &rs, const QString &first)
{
    std::vector<CountComparisonRow> rows;
    mergeRows(rs, first, MergedTexts::All, [&rows](const CountComparisonRow &r) { rows.push_back(r); });
    return rows;
}

void mergeCountRows(platform::Recordset &rs, const QString &first, CountGrouping grouping,
                    const std::function<void(const CountComparisonRow &)> &take)
{
    const MergedTexts texts = grouping == CountGrouping::None       ? MergedTexts::Ungrouped
                            : grouping == CountGrouping::Item ? MergedTexts::ByItem
                                                              : MergedTexts::ByLocation;
    mergeRows(rs, first, texts, take);
}

} // namespace inventory
