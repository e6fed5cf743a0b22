/*
 * Compares the open entries of one count with the stock balances. The statement yields one record
 * per item, location and lot; readReconcileRow loads a record and passes it to classify, which
 * sets margin and class. The informative text, the posting decision and the counters all rest on
 * that stored class, so a row whose quantities or percentage change must be classified again.
 * sameCount repeats the read to compare it with rows loaded earlier.
 */
#include "inventory/Reconciliation.h"

#include "platform/Database.h"
#include "services/modCode.h"

namespace inventory {

QString ReconcileRow::informative() const
{
    switch (kind) {
    case ReconcileClass::NotRegistered:
        return QStringLiteral("Item/Local/Lote não registrado em Estoque");
    case ReconcileClass::WithoutCount:
        return QStringLiteral("Sem valor no Inventário");
    case ReconcileClass::Exceeds:
        return QStringLiteral("Diferença excede o permitido");
    case ReconcileClass::Accepted:
        break;
    }
    return {};
}

bool ReconcileRow::posted() const
{
    // Accepted already rules out a count of zero; the test on counted also keeps out a negative
    // one.
    return kind == ReconcileClass::Accepted && counted > Quantity() && !difference().isZero();
}

void ReconcileCounters::add(const ReconcileRow &row)
{
    ++total;
    switch (row.kind) {
    case ReconcileClass::NotRegistered:
    case ReconcileClass::Exceeds:
        ++notConforming;
        break;
    case ReconcileClass::WithoutCount:
        ++withoutCount;
        break;
    case ReconcileClass::Accepted:
        ++(row.difference().isZero() ? equal : toAlter);
        break;
    }
}

Statement reconciliationStatement(const QString &company, const QString &unit, const QString &number,
                                  const QString &count)
{
    // The stock of each entry comes with it (one statement, no read per row): the sum of the
    // balance rows of the item, location and lot, NULL when there is none.
    Statement s;
    // The inner joins drop an entry whose item lacks a row in ENGAITCD, ENGAITDT or ADMAPEST.
    // Column order matters twice: ORDER BY sorts by position, and readReconcileRow reads by index.
    s.sql = QStringLiteral(
        "SELECT AINVE_COD_ITEM AS COD_ITEM, AITCD_DESCRICAO AS DESCRICAOI, AITDT_PROCEDENCIA AS PROCEDENCIA,"
        " AITCD_UNID_MEDIDA AS UNID_MEDIDA, AINVE_LOCALIZACAO AS LOCALIZACAO, AINVE_LOTE AS LOTE,"
        " APEST_PERC_DIF_INV AS PERC_DIF_INV, SUM(AINVE_QTD_ESTOQUE) AS QTDINV,"
        " (SELECT SUM(AESTQ_QTD_ESTOQUE) FROM ADMAESTQ WHERE AESTQ_EMPRESA = ? AND AESTQ_UNIDADE = ?"
        "   AND AESTQ_COD_ITEM = AINVE_COD_ITEM AND AESTQ_LOCALIZACAO = AINVE_LOCALIZACAO"
        "   AND AESTQ_LOTE = AINVE_LOTE) AS QTDESTQ"
        " FROM ADMAINVE, ENGAITCD, ENGAITDT, ADMAPEST"
        " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?"
        "   AND AITCD_COD_ITEM = AINVE_COD_ITEM"
        "   AND AITDT_EMPRESA = AINVE_EMPRESA AND AITDT_UNIDADE = AINVE_UNIDADE AND AITDT_COD_ITEM = AINVE_COD_ITEM"
        "   AND APEST_EMPRESA = AINVE_EMPRESA AND APEST_UNIDADE = AINVE_UNIDADE AND APEST_COD_ITEM = AINVE_COD_ITEM"
        "   AND AINVE_CONTAGEM = ? AND AINVE_DATA_ENC = '00000000'"
        " GROUP BY AINVE_COD_ITEM, AITCD_DESCRICAO, AITDT_PROCEDENCIA, AITCD_UNID_MEDIDA, AINVE_LOCALIZACAO,"
        "   AINVE_LOTE, APEST_PERC_DIF_INV"
        " ORDER BY 1, 5, 6 ");
    const QString c = modCode::PadKey(company, 2);
    const QString u = modCode::PadKey(unit, 8);
    // Bound in textual order: the first company and unit belong to the stock subquery, the second
    // pair to the outer WHERE.
    s.values = {c, u, c, u, number, count};
    return s;
}

void classify(ReconcileRow &row)
{
    row.margin = Quantity();
    if (!row.percent.isZero()) {
        // percent × stock / 100, exactly in the four decimals of the fixed point, rounded half away
        // from zero.
        const __int128 product = __int128(row.percent.raw()) * row.stock.raw();
        // Both factors carry four decimals, so one Scale is divided out along with the 100. For
        // 2.5% of 10.002: 25000 × 100020 / 1000000 gives 2500 remainder 500000, which rounds up to
        // 2501, or 0.2501.
        const __int128 divisor = __int128(100) * Quantity::Scale;
        __int128 q = product / divisor;
        const __int128 r = product % divisor;
        if (2 * (r < 0 ? -r : r) >= divisor)
            q += product < 0 ? -1 : 1;
        row.margin = Quantity::fromRaw(std::int64_t(q));
    }
    const auto abs = [](Quantity v) { return v < Quantity() ? -v : v; };
    // Order matters: an unregistered row stays NotRegistered even when counted as zero. The margin
    // itself is still accepted: with stock 100 and 5%, a count of 95 passes and 94.999 exceeds.
    // Absolute values are compared because negative stock makes the margin negative.
    if (!row.registered)
        row.kind = ReconcileClass::NotRegistered;
    else if (row.counted.isZero())
        row.kind = ReconcileClass::WithoutCount;
    else if (abs(row.difference()) > abs(row.margin))
        row.kind = ReconcileClass::Exceeds;
    else
        row.kind = ReconcileClass::Accepted;
}

const QString CountChangedMessage = QStringLiteral("A contagem foi alterada após a consulta. Consulte novamente.");

bool sameCount(const std::vector<ReconcileRow> &shown, platform::Recordset &rs)
{
    size_t i = 0;
    for (; !rs.eof(); rs.moveNext(), ++i) {
        if (i >= shown.size())
            return false;
        const ReconcileRow &was = shown[i];
        const ReconcileRow now = readReconcileRow(rs);
        // Stock and percentage are not compared, so a balance that moved does not make the result
        // false.
        if (now.item != was.item || now.location != was.location || now.lot != was.lot || now.counted != was.counted)
            return false;
    }
    // Fewer records than shown also count as a change.
    return i == shown.size();
}

ReconcileRow readReconcileRow(const platform::Recordset &rs)
{
    ReconcileRow r {.item = rs.text(0), .description = rs.text(1), .origin = rs.text(2), .unitOfMeasure = rs.text(3),
                    .location = rs.text(4), .lot = rs.text(5)};
    r.percent = rs.value(6).isNull() ? Quantity() : quantityFromDb(rs.value(6)).rounded(2);
    r.counted = rs.value(7).isNull() ? Quantity() : quantityFromDb(rs.value(7));
    const QVariant stock = rs.value(8);
    // A sum of 0 still means registered; only NULL or blank text means no balance row.
    r.registered = !stock.isNull() && !(stock.typeId() == QMetaType::QString && stock.toString().trimmed().isEmpty());
    r.stock = r.registered ? quantityFromDb(stock) : Quantity();
    classify(r);
    return r;
}

} // namespace inventory
