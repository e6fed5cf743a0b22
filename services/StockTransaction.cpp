/*
 * Builds the SQL that writes and finds rows of ADMATRNS and their observation lines in ADMATROB,
 * and turns a row read back into a StockTransaction. INSERT and SELECT share one column list, so
 * the values of an insert must follow its order. Key texts are padded before they are bound or
 * kept in a record, so the same identity compares equal on both sides. The session supplies the
 * connection for lookups and the user written to new rows. An observation is cleaned first, then
 * cut into lines, and each line has its own INSERT.
 */
#include "services/StockTransaction.h"

#include "services/ModConverte.h"

#include "platform/Database.h"
#include "services/RowModel.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QTime>

using platform::Currency;

namespace services {

// Tests each value on its own, not their sum, so 5.00 and -5.00 do not cancel out.
bool CostValues::isZero() const
{
    for (const Currency &v : values)
        if (!v.isZero())
            return false;
    return true;
}

const QStringList &transactionColumns()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QStringList columns = [] {
        QStringList c {QStringLiteral("ATRNS_EMPRESA"),     QStringLiteral("ATRNS_UNIDADE"),
                       QStringLiteral("ATRNS_COD_ITEM"),    QStringLiteral("ATRNS_DOCUMENTO"),
                       QStringLiteral("ATRNS_NUM_DOCUM"),   QStringLiteral("ATRNS_LOCALIZACAO"),
                       QStringLiteral("ATRNS_LOTE"),        QStringLiteral("ATRNS_DATA"),
                       QStringLiteral("ATRNS_HORA"),        QStringLiteral("ATRNS_MATRICULA"),
                       QStringLiteral("ATRNS_QTD_ESTOQUE"), QStringLiteral("ATRNS_SINAL"),
                       QStringLiteral("ATRNS_APLICACAO"),   QStringLiteral("ATRNS_FLAG_CTB"),
                       QStringLiteral("ATRNS_COD_PROJETO")};
        // The 15 fixed columns come first, then the 24 value columns. Index i here is also the
        // index in CostValues::values, which insertSql relies on.
        for (int i = 0; i < CostValueCount; ++i)
            c << valueColumnName(i);
        return c;
    }();
    return columns;
}

QString transactionColumnList()
{
    return transactionColumns().join(QStringLiteral(", "));
}

TransactionKey TransactionKey::padded() const
{
    using modCode::PadKey;
    // A longer text is cut, so two items that differ only after the 16th character give the same
    // key. Padding a padded key changes nothing, so callers need not know whether it was done
    // before.
    return {PadKey(company, 2),         PadKey(unit, 8),      PadKey(item, 16), PadKey(documentType, 5),
            PadKey(documentNumber, 10), PadKey(location, 10), PadKey(lot, 15)};
}

platform::Conditions identityCondition(const TransactionKey &key, const QString &prefix)
{
    const TransactionKey k = key.padded();
    platform::Conditions c;
    // The prefix becomes part of the SQL text and only the value is bound: "ATROB_" with "LOTE"
    // gives the column ATROB_LOTE.
    auto eq = [&](const char *column, const QString &value) { c.equal(prefix + QLatin1String(column), value); };
    eq("EMPRESA", k.company);
    eq("UNIDADE", k.unit);
    eq("COD_ITEM", k.item);
    eq("DOCUMENTO", k.documentType);
    eq("NUM_DOCUM", k.documentNumber);
    eq("LOCALIZACAO", k.location);
    eq("LOTE", k.lot);
    return c;
}

platform::Statement insertSql(const StockTransaction &t)
{
    using modCode::PadKey;
    const TransactionKey k = t.key.padded();
    // These 14 texts must stand in the order of their placeholders: ten before the quantity, four
    // after it.
    const QVariantList bound {k.company,
                              k.unit,
                              k.item,
                              k.documentType,
                              k.documentNumber,
                              k.location,
                              k.lot,
                              PadKey(t.date, 8),
                              PadKey(t.time, 10),
                              PadKey(services::session().CurrentUser, 15),
                              PadKey(t.sign, 1),
                              PadKey(t.application, 15),
                              PadKey(QString(), 1),
                              PadKey(QString(), 50)};
    // The quantity and the values stay signed number texts of their columns.
    QStringList v(10, QStringLiteral("?"));
    // Ten placeholders, the quantity, four placeholders and 24 values make the 39 entries of the
    // column list. A new column needs a change in the same place here, in the list and, if it is a
    // text, in the bound values.
    v << modCode::SqlSignedNum18d3(t.quantity) << QStringList(4, QStringLiteral("?"));
    for (const Currency &value : t.values.values)
        v << modCode::SqlSignedNum13d2(value);
    return {QStringLiteral("INSERT INTO ADMATRNS (") + transactionColumnList() + QStringLiteral(") VALUES (")
                + v.join(QStringLiteral(", ")) + QLatin1Char(')'),
            bound};
}

platform::Statement selectSql(const TransactionKey &key)
{
    return QStringLiteral("SELECT ") + transactionColumnList() + QStringLiteral(" FROM ADMATRNS")
           + identityCondition(key).where();
}

StockTransaction fromRecord(const platform::Recordset &rs)
{
    using modCode::PadKey;
    auto text = [&](const char *column) { return rs.text(QLatin1String(column)); };
    StockTransaction t;
    // Padded again so that the key equals one built by padded(), even if a column's text arrives
    // without its trailing blanks.
    t.key = TransactionKey {text("ATRNS_EMPRESA"),   text("ATRNS_UNIDADE"),     text("ATRNS_COD_ITEM"),
                            text("ATRNS_DOCUMENTO"), text("ATRNS_NUM_DOCUM"),   text("ATRNS_LOCALIZACAO"),
                            text("ATRNS_LOTE")}
                .padded();
    t.date = text("ATRNS_DATA");
    t.time = text("ATRNS_HORA");
    t.user = PadKey(text("ATRNS_MATRICULA"), 15);
    t.quantity = Currency::fromVariant(rs.value(QStringLiteral("ATRNS_QTD_ESTOQUE")), 3);
    t.sign = PadKey(text("ATRNS_SINAL"), 1);
    t.application = PadKey(text("ATRNS_APLICACAO"), 15);
    t.accountingFlag = PadKey(text("ATRNS_FLAG_CTB"), 1);
    // Values are fetched by column name, so the column order matters to the INSERT but not here.
    for (int i = 0; i < CostValueCount; ++i)
        t.values.values[i] = Currency::fromVariant(rs.value(valueColumnName(i)), 2);
    return t;
}

std::optional<StockTransaction> findTransaction(const TransactionKey &key)
{
    // The end of the recordset is checked before fromRecord, which needs a current row. If several
    // rows matched, the first would be returned.
    auto rs = services::session().db().openRecordset(selectSql(key));
    if (rs.eof())
        return std::nullopt;
    return fromRecord(rs);
}

Currency applySign(Currency value, const QString &sign)
{
    // Applying the rule twice restores the value: 12.50 with "-" is stored as -12.50 and shown as
    // 12.50 again.
    return sign == QLatin1String("-") ? -value : value;
}

CostValues applySign(const CostValues &values, const QString &sign)
{
    CostValues out = values;
    for (Currency &v : out.values)
        v = applySign(v, sign);
    return out;
}

bool isCounted(const QString &sign)
{
    // Trimmed first, so an empty sign and a blank one are treated alike.
    return !trimRight(sign).isEmpty();
}

QString countedCondition(const QString &column)
{
    // The SQL side of isCounted(); change both together. A NULL sign is left out too, because the
    // comparison is not true for it.
    return column + QStringLiteral(" <> ' '");
}

QString timeText(const QString &typed)
{
    // The last argument cuts longer texts. "0830" becomes "0830000000", and an empty text becomes
    // ten zeros.
    return typed.leftJustified(10, QLatin1Char('0'), true);
}

QString timeText(const QTime &time)
{
    // 14:05:09 gives "1405090000". The time must be valid, since an invalid QTime formats as an
    // empty text.
    return time.toString(QStringLiteral("HHmmss")) + QStringLiteral("0000");
}

StockTransaction quantityPosting(const TransactionKey &key, const QString &dateColumn, const QTime &time,
                                 Currency quantity, bool exit, const QString &application)
{
    StockTransaction t;
    t.key = key.padded();
    t.date = dateColumn;
    t.time = timeText(time);
    // The sign is dropped before the direction is applied: -2.5 with exit false is stored as 2.5
    // and "+", with exit true as -2.5 and "-".
    const Currency magnitude = (quantity < Currency() ? -quantity : quantity).rounded(3);
    t.quantity = exit ? -magnitude : magnitude;
    t.sign = exit ? QStringLiteral("-") : QStringLiteral("+");
    t.application = modCode::PadKey(application, 15);
    // Set for code that reads the record; insertSql takes the user from the session itself.
    t.user = modCode::PadKey(services::session().CurrentUser, 15);
    t.accountingFlag = QStringLiteral(" ");
    return t;
}

QString CleanObservationText(QString text)
{
    // Trailing blanks go before the replacements, so a blank that replaces a final apostrophe or
    // control character is kept.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    ModConverte::AposToSpace(text);
    ModConverte::CtrlToSpace(text);
    return text;
}

QStringList ObservationLines(const QString &cleanText)
{
    QStringList lines;
    for (int n = 0; n < ObservationMaxLines; ++n) {
        // 130 characters give pieces of 55, 55 and 20. Past the end mid() returns an empty text,
        // which ends the loop, so an empty text gives no lines. Anything after 99 × 55 = 5445
        // characters is left out.
        const QString piece = cleanText.mid(n * ObservationLineWidth, ObservationLineWidth);
        if (piece.isEmpty())
            break;
        lines << piece;
    }
    return lines;
}

platform::Statement observationInsertSql(const TransactionKey &key, int number, const QString &line)
{
    // The key is padded as in the transaction's own row, so identityCondition with "ATROB_" finds
    // the line. Number 7 is written "07"; the line text is bound as given, without padding.
    const TransactionKey k = key.padded();
    return {QStringLiteral("INSERT INTO ADMATROB (  ATROB_EMPRESA,  ATROB_UNIDADE,  ATROB_COD_ITEM, "
                           " ATROB_DOCUMENTO,  ATROB_NUM_DOCUM,  ATROB_LOCALIZACAO,  ATROB_LOTE, "
                           " ATROB_LINHA,  ATROB_OBSERVACAO ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ? ) "),
            {k.company, k.unit, k.item, k.documentType, k.documentNumber, k.location, k.lot,
             QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')), line}};
}

} // namespace services
