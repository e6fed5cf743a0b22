/*
 * Guards the cost values of an item when a stock transaction is posted, changed or deleted.
 * CheckStockCardNegative replays the item's card around the posting's instant and refuses if a
 * running balance would fall below zero. UpdateItemCostAccumulator adds a posting to the item's
 * accumulator row, or creates the row, once the result is known to fit its columns. Both work on
 * the same array of component and currency values, read through readNumber at two decimals. The
 * lock functions wrap one named item lock that callers take before writing and release afterwards.
 */
#include "transactions/StockChecks.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QApplication>
#include <QLabel>

using platform::Currency;
using platform::DbError;

namespace transactions {

const QString ItemInUseMessage = QStringLiteral("Código de Item em uso, tente mais tarde");
const QString TransactionGoneMessage = QStringLiteral("Registro não encontrado, verifique e corrija.");
const QString RecordLockedMessage = QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");
const QString NegativeCardMessage = QStringLiteral("Foi verificado valor negativo na ficha, verifique e corrija");
const QString ValueTooLargeMessage = QStringLiteral("Valor excede o permitido. Verifique e corrija");

using services::CostValues;

// The prefix lets one condition serve several tables: ATRNS_ for the transactions, ACITM_ for the
// accumulator. Keys are padded to the same widths that accumulatorInsert stores, so an inserted
// row is found again.
platform::Conditions itemConditions(const ItemRef &item, const QString &prefix)
{
    return platform::Conditions()
        .equal(prefix + QStringLiteral("EMPRESA"), modCode::PadKey(item.company, 2))
        .equal(prefix + QStringLiteral("UNIDADE"), modCode::PadKey(item.unit, 8))
        .equal(prefix + QStringLiteral("COD_ITEM"), modCode::PadKey(item.item, 16));
}

namespace {

// The item's counted transactions before (up to and including) or after an instant.
platform::Conditions instantConditions(const ItemRef &item, bool before, const QString &d, const QString &h)
{
    // The two halves meet without overlap: a row with exactly this date and hour belongs to the
    // before half, and the after half starts strictly later. Both forms have three placeholders in
    // the same order, so they share one parameter list.
    platform::Conditions c = itemConditions(item, QStringLiteral("ATRNS_"));
    c.add(before ? QStringLiteral("((ATRNS_DATA < ?) OR (ATRNS_DATA = ? AND ATRNS_HORA <= ?))")
                 : QStringLiteral("((ATRNS_DATA > ?) OR (ATRNS_DATA = ? AND ATRNS_HORA > ?))"),
          {d, d, h});
    c.add(services::countedCondition());
    return c;
}

// "ATRNS_VALOR_MAP_01 AS TMAP_01", optionally inside SUM().
QString valueList(bool sum)
{
    QStringList parts;
    for (int i = 0; i < services::CostValueCount; ++i) {
        const QString column = services::valueColumnName(i);
        // Dropping 12 characters removes ATRNS_VALOR_ and leaves MAP_01, which becomes TMAP_01.
        // The readers go by column index, so the order of this loop matters, not the alias.
        const QString alias = QLatin1Char('T') + column.mid(12);
        parts << (sum ? QStringLiteral("SUM(") + column + QStringLiteral(")") : column) + QStringLiteral(" AS ") + alias;
    }
    return parts.join(QStringLiteral(","));
}

// The 24 value columns of the accumulator and its three per-currency totals.
QStringList accumulatorValueColumns()
{
    QStringList cols;
    for (int i = 0; i < services::CostValueCount; ++i)
        cols << QStringLiteral("ACITM_") + services::valueColumnName(i).mid(6);
    return cols;
}
// Entry m belongs to element m of currencyTotals; the insert and the update both rely on this
// order.
const QStringList AccumulatorTotalColumns {QStringLiteral("ACITM_VALOR_TOT_01"), QStringLiteral("ACITM_VALOR_TOT_02"),
                                           QStringLiteral("ACITM_VALOR_TOT_03")};

} // namespace

Currency readNumber(const QVariant &value, int decimals)
{
    // Values that are not numbers by type take the second path, through DbCurrency, and are then
    // rounded to the same number of decimals.
    if (modCode::IsNumberValue(value))
        return Currency::fromVariant(value, decimals);
    return modCode::DbCurrency(value).rounded(decimals);
}

Currency readNumber(const platform::Recordset &rs, int index, int decimals)
{
    Currency c;
    // The recordset's own currency read is tried first; only when it reports failure is the field
    // taken as a variant.
    if (rs.readCurrency(index, c, decimals))
        return c;
    return readNumber(rs.value(index), decimals);
}

QVariant boundMoney(Currency value)
{
    // Sums are made in Currency and become a double only for binding. A value that passes
    // fitsValueColumn has at most 12 digits, within the 15 a double can hold, so its cents
    // survive.
    return value.toDouble();
}

bool fitsValueColumn(Currency value)
{
    // The 13 characters include the decimal point and a minus sign: 9999999999.99 just fits, while
    // a negative value has one digit less, as in -999999999.99.
    return value.toString(2).size() <= 13;
}

std::array<Currency, services::CostCurrencyCount> currencyTotals(const CostValues &values)
{
    std::array<Currency, services::CostCurrencyCount> t {};
    for (int c = 1; c <= services::ComponentCount; ++c)
        for (int m = 1; m <= services::CostCurrencyCount; ++m)
            t[m - 1] += values.at(c, m);
    return t;
}

bool postingFits(const CostValues &values)
{
    for (const Currency &v : values.values)
        if (!fitsValueColumn(v))
            return false;
    // Totals need their own test, since they can overflow when each value fits: eight components
    // of 2000000000.00 make 16000000000.00, which is 14 characters.
    for (const Currency &t : currencyTotals(values))
        if (!fitsValueColumn(t))
            return false;
    return true;
}

platform::Statement balanceBeforeStatement(const services::TransactionKey &key, const QString &d, const QString &h)
{
    platform::Conditions c = instantConditions({key.company, key.unit, key.item}, true, d, h);
    // Leaves out the stored row of the transaction itself, so a change does not count its old
    // values along with the new ones, and a deletion sees the balance without it.
    c.add(QStringLiteral("NOT (") + services::identityCondition(key).joined() + QStringLiteral(")"));
    return QStringLiteral("SELECT ") + valueList(true) + QStringLiteral(" FROM ADMATRNS") + c.where();
}

platform::Statement laterRowsStatement(const ItemRef &item, const QString &d, const QString &h)
{
    // The rows must come in card order because each one moves the running balance that is tested;
    // ATRNS_SINAL orders rows of the same date and hour.
    return QStringLiteral("SELECT ") + valueList(false) + QStringLiteral(" FROM ADMATRNS")
           + instantConditions(item, false, d, h).where() + QStringLiteral(" ORDER BY ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL ");
}

// Returns true when the posting must not go on, either because a value would turn negative or
// because the check itself failed. With deferred, the message is handed to the caller to show
// later instead of being shown here.
bool CheckStockCardNegative(const QString &mode, const services::TransactionKey &key, const QString &dateField,
                            const QString &time, const CostValues &values, std::function<void()> *deferred)
{
    const ItemRef item {key.company, key.unit, key.item};
    auto show = [deferred](std::function<void()> f) {
        if (deferred)
            *deferred = std::move(f);
        else
            f();
    };
    const QString d = services::dateFieldToColumn(dateField);
    std::array<Currency, services::CostValueCount> s {};
    auto refuse = [&] {
        show([] { platform::prompter().message(NegativeCardMessage); });
        return true;
    };
    try {
        auto &db = services::session().db();
        {
            auto rs = db.openRecordset(balanceBeforeStatement(key, d, time));
            // SUM over no rows still returns one row, filled with nulls; the balance then stays at
            // zero.
            if (!rs.eof() && !rs.value(0).isNull())
                for (int k = 0; k < services::CostValueCount; ++k)
                    s[k] = readNumber(rs, k, 2);
        }
        bool refused = false;
        // For a deletion the balance without the row is tested as it stands and values is ignored.
        // In other modes the new values are added first.
        if (mode == QLatin1String("DEL")) {
            for (const Currency &v : s)
                if (v < Currency())
                    refused = true;
        } else {
            for (int k = 0; k < services::CostValueCount; ++k) {
                // The values are added as they are, so an outgoing posting has to arrive negative.
                // Each component and currency is tested separately; a surplus in one does not
                // cover a shortage in another.
                if (s[k] + values.values[k] < Currency())
                    refused = true;
                else
                    s[k] += values.values[k];
            }
        }
        if (refused)
            return refuse();
        auto rs = db.openRecordset(laterRowsStatement(item, d, time));
        for (; !rs.eof(); rs.moveNext()) {
            for (int k = 0; k < services::CostValueCount; ++k) {
                const Currency r = readNumber(rs, k, 2);
                // Carries the balance through the later rows: 100.00 before and a posting of
                // -30.00 leave 70.00, so a later row of -80.00 would give -10.00 and the posting
                // is refused.
                if (s[k] + r < Currency())
                    refused = true;
                else
                    s[k] += r;
            }
            if (refused) {
                // Closed first, so that the recordset is not open while the message is shown.
                rs.close();
                return refuse();
            }
        }
    } catch (const DbError &e) {
        if (e.number() == DbError::NoCurrentRecord)
            return false;
        // The error is captured by copy because a deferred message runs after this handler has
        // ended.
        show([e] { modCode::ShowError(e, QStringLiteral("Erro verificando a ficha do item")); });
        return true;
    }
    return false;
}

bool LockItem(const QString &item)
{
    // The lock name must be the same here and in both release functions, or the lock taken would
    // not be the one released. True means the item is in use, which is how WriteObservationLines
    // reads it.
    return ModKQ::LockItem(item, QStringLiteral("ZUVKQTRNS"));
}

void ReleaseItem(const QString &item, QLabel *hint)
{
    ModKQ::ReleaseItem(item, QStringLiteral("ZUVKQTRNS"), hint);
}

void ReleaseItemAfterCommit(const QString &item, QLabel *hint)
{
    ModKQ::ReleaseItemAfterCommit(item, QStringLiteral("ZUVKQTRNS"), hint);
}

std::optional<CostValues> readAccumulator(const ItemRef &item)
{
    auto rs = services::session().db().openRecordset(QStringLiteral("SELECT ") + accumulatorValueColumns().join(QStringLiteral(", "))
                                                     + QStringLiteral(" FROM CSTACITM")
                                                     + itemConditions(item, QStringLiteral("ACITM_")).where());
    // No row is different from a row of zeros: UpdateItemCostAccumulator inserts in the first case
    // and updates in the second.
    if (rs.eof())
        return std::nullopt;
    CostValues v;
    for (int i = 0; i < services::CostValueCount; ++i)
        v.values[i] = readNumber(rs, i, 2);
    return v;
}

namespace {

// The first row of the item's accumulator: the values and totals of the posting.
platform::Statement accumulatorInsert(const ItemRef &item, const CostValues &delta, const QString &today)
{
    // The column order here and the order in which values are appended below must match: keys and
    // date, then the component values, then the totals.
    const QStringList columns = QStringList {QStringLiteral("ACITM_EMPRESA"), QStringLiteral("ACITM_UNIDADE"),
                                             QStringLiteral("ACITM_COD_ITEM"), QStringLiteral("ACITM_DT_ULT_CUSTO")}
                                + accumulatorValueColumns() + AccumulatorTotalColumns;
    QVariantList values {modCode::PadKey(item.company, 2), modCode::PadKey(item.unit, 8),
                         modCode::PadKey(item.item, 16), today};
    for (const Currency &c : delta.values)
        values << boundMoney(c);
    for (const Currency &t : currencyTotals(delta))
        values << boundMoney(t);
    return {QStringLiteral("INSERT INTO CSTACITM (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(")"),
            values};
}

// Every value and total of the item's accumulator plus the posting's, and the date stamped.
platform::Statement accumulatorUpdate(const ItemRef &item, const CostValues &delta, const QString &today)
{
    QStringList sets;
    QVariantList values;
    auto addition = [&](const QString &column, Currency n) {
        // The database does the addition, so only the posting's share is sent and the stored
        // amount is never written back from memory.
        sets << column + QStringLiteral(" = ") + column + QStringLiteral(" + ?");
        values << boundMoney(n);
    };
    const QStringList valueColumns = accumulatorValueColumns();
    for (int i = 0; i < services::CostValueCount; ++i)
        addition(valueColumns.at(i), delta.values[i]);
    const auto totals = currencyTotals(delta);
    for (int m = 0; m < services::CostCurrencyCount; ++m)
        addition(AccumulatorTotalColumns.at(m), totals[m]);
    sets << QStringLiteral("ACITM_DT_ULT_CUSTO = ?");
    // Bound last among the SET values, as its placeholder is the last one before those of the
    // WHERE clause.
    values << today;
    return platform::Statement(QStringLiteral("UPDATE CSTACITM SET ") + sets.join(QStringLiteral(", ")), values)
           + itemConditions(item, QStringLiteral("ACITM_")).where();
}

} // namespace

// Returns false after telling the user why, when the result does not fit or the database fails. It
// opens no transaction of its own, so keeping or undoing the write together with the posting is up
// to the caller.
bool UpdateItemCostAccumulator(const ItemRef &item, const CostValues &delta)
{
    try {
        const QString today = modCode::ServerNow().toString(QStringLiteral("yyyyMMdd"));
        auto &db = services::session().db();
        const std::optional<CostValues> stored = readAccumulator(item);
        if (!stored) {
            if (!postingFits(delta)) {
                platform::prompter().message(ValueTooLargeMessage, platform::Prompter::Icon::Warning);
                return false;
            }
            db.execute(accumulatorInsert(item, delta, today));
            return true;
        }
        // The new contents must still fit their columns.
        CostValues after = *stored;
        // This sum serves only the size test: a stored 9999999999.00 plus 1.00 would need 14
        // characters and is refused, although the posting alone fits.
        for (int i = 0; i < services::CostValueCount; ++i)
            after.values[i] += delta.values[i];
        if (!postingFits(after)) {
            platform::prompter().message(ValueTooLargeMessage, platform::Prompter::Icon::Warning);
            return false;
        }
        // Passes delta and not after, because the statement itself adds to the stored values;
        // after would count them twice.
        db.execute(accumulatorUpdate(item, delta, today));
        return true;
    } catch (const DbError &e) {
        modCode::ShowError(e, QStringLiteral("Erro atualizando o acumulado de custos do item"));
        return false;
    }
}

} // namespace transactions
