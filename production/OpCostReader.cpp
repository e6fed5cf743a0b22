#include "production/OpCostReader.h"

#include "platform/Database.h"
#include "services/CostComponents.h"
#include "services/ModKQ.h"
#include "services/modCode.h"

namespace production {

OpCostReader::OpCostReader(platform::Recordset &rs) : m_rs(rs)
{
    auto at = [&](const char *name) { return rs.indexOf(QLatin1String(name)); };
    m_param = at("PARAM");
    m_param2 = at("PARAM2");
    m_param3 = at("PARAM3");
    m_param4 = at("PARAM4");
    m_codItem = at("CODITEM");
    m_descItem = at("DESCITEM");
    m_unidMed = at("UNIDMED");
    m_dataIni = at("DATA_INI");
    m_dataEfe = at("DATA_EFE");
    m_dataTer = at("DATA_TER");
    m_toMake = at("QTD_FABRICAR");
    m_made = at("QTD_FABRICADA");
    for (int m = 0; m < Currencies; ++m)
        for (int c = 0; c < Components; ++c) {
            const QString suffix = QLatin1Char('_') + services::valueAlias(c + 1, m + 1);
            m_paid[size_t(m)][size_t(c)] = rs.indexOf(QStringLiteral("PG") + suffix);
            m_total[size_t(m)][size_t(c)] = rs.indexOf(QStringLiteral("T") + suffix);
        }
}

bool OpCostReader::next(OpCostRecord &out)
{
    if (m_rs.eof())
        return false;
    // A text read into the string the record holds: a repeated value makes no new one.
    auto text = [&](int index, QString &into) { m_rs.readOptionalText(index, into); };
    // Numbers read as numbers need no decimal-separator rule; a text goes through it, and NULL
    // reads as zero.
    auto number = [&](int index) { return index < 0 ? Currency() : modCode::DbCurrency(m_rs, index); };
    text(m_param, out.param);
    text(m_param2, out.param2);
    text(m_param3, out.param3);
    text(m_param4, out.param4);
    text(m_codItem, out.codItem);
    text(m_descItem, out.descItem);
    text(m_unidMed, out.unidMed);
    text(m_dataIni, out.dataIni);
    text(m_dataEfe, out.dataEfe);
    text(m_dataTer, out.dataTer);
    OpCostTotals &v = out.values;
    v.clear();
    v.qtyToMake = number(m_toMake);
    v.qtyMade = number(m_made);
    for (int m = 0; m < Currencies; ++m) {
        for (int c = 0; c < Components; ++c) {
            const Currency paid = number(m_paid[size_t(m)][size_t(c)]);
            const Currency total = number(m_total[size_t(m)][size_t(c)]);
            v.paid[size_t(m)][size_t(c)] = paid;
            v.total[size_t(m)][size_t(c)] = total;
            v.inProcess[size_t(m)][size_t(c)] = total - paid;
            v.paidSum[size_t(m)] += paid;
            v.totalSum[size_t(m)] += total;
        }
        v.inProcessSum[size_t(m)] = v.totalSum[size_t(m)] - v.paidSum[size_t(m)];
    }
    m_rs.moveNext();
    return true;
}

QString KeyDescriptions::operator()(int key, const QString &code)
{
    QHash<QString, QString> &cache = key == Family ? m_families : m_applications;
    auto it = cache.constFind(code);
    if (it != cache.constEnd())
        return *it;
    const QString d = key == Family ? ModKQ::GetCommodityDesc(code) : ModKQ::GetApplicationDesc(code, QStringLiteral("N"));
    cache.insert(code, d);
    return d;
}

} // namespace production
