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
const QString NegativeCardMessage = QStringLiteral("Foi verificado valor negativo na ficha, verifique e corrija");
const QString ValueTooLargeMessage = QStringLiteral("Valor excede o permitido. Verifique e corrija");

namespace {

QString itemCondition(const ItemRef &item, const QString &prefix)
{
    return QStringLiteral(" WHERE ") + prefix + QStringLiteral("EMPRESA  = ")
           + platform::sqlLiteral(modCode::PadKey(item.company, 2)) + QStringLiteral("   AND  ") + prefix
           + QStringLiteral("UNIDADE  = ") + platform::sqlLiteral(modCode::PadKey(item.unit, 8))
           + QStringLiteral("   AND  ") + prefix + QStringLiteral("COD_ITEM = ")
           + platform::sqlLiteral(modCode::PadKey(item.item, 16));
}

// "ATRNS_VALOR_MAP_01 AS TMAP_01", optionally inside SUM().
QString valueList(bool sum)
{
    QStringList parts;
    for (int i = 0; i < CostValueCount; ++i) {
        const QString column = valueColumnName(i);
        const QString alias = QLatin1Char('T') + column.mid(12);
        parts << (sum ? QStringLiteral("SUM(") + column + QStringLiteral(")") : column) + QStringLiteral(" AS ") + alias;
    }
    return parts.join(QStringLiteral(","));
}

} // namespace

Currency readNumber(const QVariant &value, int decimals)
{
    if (modCode::IsNumberValue(value))
        return Currency::fromVariant(value, decimals);
    return modCode::DbCurrency(value).rounded(decimals);
}

Currency readNumber(const platform::Recordset &rs, int index, int decimals)
{
    Currency c;
    if (rs.readCurrency(index, c, decimals))
        return c;
    return readNumber(rs.value(index), decimals);
}

bool fitsValueColumn(Currency value)
{
    return value.toString(2).size() <= 13;
}

std::array<Currency, CostCurrencyCount> currencyTotals(const CostValues &values)
{
    std::array<Currency, CostCurrencyCount> t {};
    for (int c = 1; c <= ComponentCount; ++c)
        for (int m = 1; m <= CostCurrencyCount; ++m)
            t[m - 1] += values.at(c, m);
    return t;
}

bool postingFits(const CostValues &values)
{
    for (const Currency &v : values.values)
        if (!fitsValueColumn(v))
            return false;
    for (const Currency &t : currencyTotals(values))
        if (!fitsValueColumn(t))
            return false;
    return true;
}

QString balanceBeforeSql(const TransactionKey &key, const QString &d, const QString &h)
{
    const ItemRef item {key.company, key.unit, key.item};
    return QStringLiteral("SELECT       ") + valueList(true) + QStringLiteral(" FROM ADMATRNS ")
           + itemCondition(item, QStringLiteral("ATRNS_")) + QStringLiteral("  AND ((ATRNS_DATA    <  ")
           + platform::sqlLiteral(d) + QStringLiteral(") ") + QStringLiteral("  OR   (ATRNS_DATA     = ")
           + platform::sqlLiteral(d) + QStringLiteral(" ") + QStringLiteral("  AND   ATRNS_HORA    <= ")
           + platform::sqlLiteral(h) + QStringLiteral(")) ") + QStringLiteral("  AND  ATRNS_SINAL    <> ' ' ")
           + QStringLiteral("  AND NOT (") + identityCondition(key) + QStringLiteral(") ");
}

QString laterRowsSql(const ItemRef &item, const QString &d, const QString &h)
{
    return QStringLiteral("SELECT       ") + valueList(false) + QStringLiteral(" FROM ADMATRNS ")
           + itemCondition(item, QStringLiteral("ATRNS_")) + QStringLiteral("  AND ((ATRNS_DATA    >  ")
           + platform::sqlLiteral(d) + QStringLiteral(") ") + QStringLiteral("  OR   (ATRNS_DATA     = ")
           + platform::sqlLiteral(d) + QStringLiteral(" ") + QStringLiteral("  AND   ATRNS_HORA    >  ")
           + platform::sqlLiteral(h) + QStringLiteral(")) ") + QStringLiteral("  AND  ATRNS_SINAL    <> ' ' ")
           + QStringLiteral(" ORDER BY ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL ");
}

bool CheckStockCardNegative(const QString &mode, const TransactionKey &key, const QString &dateField,
                            const QString &time, const CostValues &values, std::function<void()> *deferred)
{
    const ItemRef item {key.company, key.unit, key.item};
    auto show = [deferred](std::function<void()> f) {
        if (deferred)
            *deferred = std::move(f);
        else
            f();
    };
    const QString d = dateFieldToColumn(dateField);
    std::array<Currency, CostValueCount> s {};
    auto refuse = [&] {
        show([] { platform::prompter().message(NegativeCardMessage); });
        return true;
    };
    try {
        auto &db = services::session().db();
        {
            auto rs = db.openRecordset(balanceBeforeSql(key, d, time));
            if (!rs.eof() && !rs.value(0).isNull())
                for (int k = 0; k < CostValueCount; ++k)
                    s[k] = readNumber(rs, k, 2);
        }
        bool refused = false;
        if (mode == QLatin1String("DEL")) {
            for (const Currency &v : s)
                if (v < Currency())
                    refused = true;
        } else {
            for (int k = 0; k < CostValueCount; ++k) {
                if (s[k] + values.values[k] < Currency())
                    refused = true;
                else
                    s[k] += values.values[k];
            }
        }
        if (refused)
            return refuse();
        auto rs = db.openRecordset(laterRowsSql(item, d, time));
        for (; !rs.eof(); rs.moveNext()) {
            for (int k = 0; k < CostValueCount; ++k) {
                const Currency r = readNumber(rs, k, 2);
                if (s[k] + r < Currency())
                    refused = true;
                else
                    s[k] += r;
            }
            if (refused) {
                rs.close();
                return refuse();
            }
        }
    } catch (const DbError &e) {
        if (e.number() == DbError::NoCurrentRecord)
            return false;
        show([e] { modCode::ShowError(e, QStringLiteral("Erro verificando a ficha do item")); });
        return true;
    }
    return false;
}

bool LockItem(const QString &item)
{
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
    QStringList cols;
    for (int i = 0; i < CostValueCount; ++i)
        cols << QStringLiteral("ACITM_") + valueColumnName(i).mid(6);
    auto rs = services::session().db().openRecordset(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
                                                     + QStringLiteral(" FROM CSTACITM ")
                                                     + itemCondition(item, QStringLiteral("ACITM_")));
    if (rs.eof())
        return std::nullopt;
    CostValues v;
    for (int i = 0; i < CostValueCount; ++i)
        v.values[i] = readNumber(rs, i, 2);
    return v;
}

bool UpdateItemCostAccumulator(const ItemRef &item, const CostValues &delta)
{
    const auto totals = currencyTotals(delta);
    QStringList valueCols;
    for (int i = 0; i < CostValueCount; ++i)
        valueCols << QStringLiteral("ACITM_") + valueColumnName(i).mid(6);
    const QStringList totalCols {QStringLiteral("ACITM_VALOR_TOT_01"), QStringLiteral("ACITM_VALOR_TOT_02"),
                                 QStringLiteral("ACITM_VALOR_TOT_03")};
    try {
        const QString today = modCode::ServerNow().toString(QStringLiteral("yyyyMMdd"));
        auto &db = services::session().db();
        const std::optional<CostValues> stored = readAccumulator(item);
        if (!stored) {
            if (!postingFits(delta)) {
                platform::prompter().message(ValueTooLargeMessage, platform::Prompter::Icon::Warning);
                return false;
            }
            QStringList v {platform::sqlLiteral(modCode::PadKey(item.company, 2)),
                           platform::sqlLiteral(modCode::PadKey(item.unit, 8)),
                           platform::sqlLiteral(modCode::PadKey(item.item, 16)), platform::sqlLiteral(today)};
            for (const Currency &c : delta.values)
                v << modCode::SqlSignedNum13d2(c);
            for (const Currency &t : totals)
                v << modCode::SqlSignedNum13d2(t);
            db.execute(QStringLiteral("INSERT INTO CSTACITM (ACITM_EMPRESA, ACITM_UNIDADE, ACITM_COD_ITEM, ACITM_DT_ULT_CUSTO, ")
                       + valueCols.join(QStringLiteral(", ")) + QStringLiteral(", ") + totalCols.join(QStringLiteral(", "))
                       + QStringLiteral(") VALUES (") + v.join(QStringLiteral(", ")) + QStringLiteral(")"));
            return true;
        }
        // The new contents must still fit their columns.
        CostValues after = *stored;
        for (int i = 0; i < CostValueCount; ++i)
            after.values[i] += delta.values[i];
        if (!postingFits(after)) {
            platform::prompter().message(ValueTooLargeMessage, platform::Prompter::Icon::Warning);
            return false;
        }
        // A negative number is written with its own minus sign as the operator, so that a plus
        // sign never stands before a minus sign.
        auto addition = [](const QString &column, Currency n) {
            return n < Currency() ? QLatin1Char(' ') + column + QStringLiteral(" = ") + column + QStringLiteral("  ")
                                        + modCode::SqlSignedNum13d2(n)
                                  : QLatin1Char(' ') + column + QStringLiteral(" = ") + column + QStringLiteral(" + ")
                                        + modCode::SqlSignedNum13d2(n);
        };
        QStringList sets;
        for (int i = 0; i < CostValueCount; ++i)
            sets << addition(valueCols.at(i), delta.values[i]);
        for (int m = 0; m < CostCurrencyCount; ++m)
            sets << addition(totalCols.at(m), totals[m]);
        sets << QStringLiteral(" ACITM_DT_ULT_CUSTO = ") + platform::sqlLiteral(today);
        db.execute(QStringLiteral("UPDATE CSTACITM SET ") + sets.join(QStringLiteral(",")) + QLatin1Char(' ')
                   + itemCondition(item, QStringLiteral("ACITM_")));
        return true;
    } catch (const DbError &e) {
        modCode::ShowError(e, QStringLiteral("Erro atualizando o acumulado de custos do item"));
        return false;
    }
}

} // namespace transactions
