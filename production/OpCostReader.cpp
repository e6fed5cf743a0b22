/*
 * Reads cost records from an open recordset and fetches descriptions for family and application
 * codes. The constructor looks up the column positions; next then fills a caller's record from
 * them and derives what the statement does not deliver, the in-process values and the sums per
 * currency. Both steps share one flat numbering of the number columns, so they must change
 * together.
 */
#include "production/OpCostReader.h"

#include "platform/Database.h"
#include "services/CostComponents.h"
#include "services/ModKQ.h"
#include "services/modCode.h"

namespace production {

OpCostReader::OpCostReader(platform::Recordset &rs) : m_rs(rs)
{
    // The order here sets the slot that a column and its target string share in the two parallel
    // arrays.
    static const std::pair<const char *, QString OpCostRecord::*> texts[Texts] = {
        {"PARAM", &OpCostRecord::param},       {"PARAM2", &OpCostRecord::param2},     {"PARAM3", &OpCostRecord::param3},
        {"PARAM4", &OpCostRecord::param4},     {"CODITEM", &OpCostRecord::codItem},   {"DESCITEM", &OpCostRecord::descItem},
        {"UNIDMED", &OpCostRecord::unidMed},   {"DATA_INI", &OpCostRecord::dataIni},  {"DATA_EFE", &OpCostRecord::dataEfe},
        {"DATA_TER", &OpCostRecord::dataTer}};
    for (size_t i = 0; i < Texts; ++i) {
        m_textColumns[i] = rs.indexOf(QLatin1String(texts[i].first));
        m_textFields[i] = texts[i].second;
    }
    m_numberColumns[0] = rs.indexOf(QStringLiteral("QTD_FABRICAR"));
    m_numberColumns[1] = rs.indexOf(QStringLiteral("QTD_FABRICADA"));
    for (int m = 0; m < Currencies; ++m)
        for (int c = 0; c < Components; ++c) {
            // valueAlias counts from 1, the arrays from 0.
            const QString suffix = QLatin1Char('_') + services::valueAlias(c + 1, m + 1);
            // Flat position, currency first: the second currency's first component is at
            // Components, so its paid value is number 2 + Components.
            const size_t at = size_t(m) * size_t(Components) + size_t(c);
            m_numberColumns[PaidFirst + at] = rs.indexOf(QStringLiteral("PG") + suffix);
            m_numberColumns[TotalFirst + at] = rs.indexOf(QStringLiteral("T") + suffix);
        }
}

bool OpCostReader::next(OpCostRecord &out)
{
    // At the end `out` stays untouched, so the caller still holds the last record.
    if (m_rs.eof())
        return false;
    // Each text read into the string the record holds: a repeated value makes no new one.
    std::array<QString *, Texts> into;
    for (size_t i = 0; i < Texts; ++i)
        into[i] = &(out.*m_textFields[i]);
    m_rs.readTexts(m_textColumns, into.data(), m_blocks);
    // Numbers read as numbers need no decimal-separator rule; a text goes through it, and NULL
    // reads as zero.
    modCode::DbCurrencies(m_rs, m_numberColumns, m_numbers.data());
    OpCostTotals &v = out.values;
    // The sums below are accumulated with +=, so a reused record must start from zero.
    v.clear();
    v.qtyToMake = m_numbers[0];
    v.qtyMade = m_numbers[1];
    for (int m = 0; m < Currencies; ++m) {
        for (int c = 0; c < Components; ++c) {
            const size_t at = size_t(m) * size_t(Components) + size_t(c);
            const Currency paid = m_numbers[PaidFirst + at];
            const Currency total = m_numbers[TotalFirst + at];
            v.paid[size_t(m)][size_t(c)] = paid;
            v.total[size_t(m)][size_t(c)] = total;
            v.inProcess[size_t(m)][size_t(c)] = total - paid;
            v.paidSum[size_t(m)] += paid;
            v.totalSum[size_t(m)] += total;
        }
        // Equals the sum of the in-process values: total 250 less paid 100 is 150 either way.
        v.inProcessSum[size_t(m)] = v.totalSum[size_t(m)] - v.paidSum[size_t(m)];
    }
    m_rs.moveNext();
    return true;
}

QString KeyDescriptions::operator()(int key, const QString &code)
{
    // Separate caches, as a family and an application may share a code.
    QHash<QString, QString> &cache = key == Family ? m_families : m_applications;
    auto it = cache.constFind(code);
    if (it != cache.constEnd())
        return *it;
    const QString d = key == Family ? ModKQ::GetCommodityDesc(code) : ModKQ::GetApplicationDesc(code, QStringLiteral("N"));
    // An empty description is stored too, so its code is not looked up again.
    cache.insert(code, d);
    return d;
}

} // namespace production
