#pragma once

#include "production/OpCostRows.h"

#include <QHash>

#include <array>

namespace platform { class Recordset; }

namespace production {

// Reads the records of the statement, columns found once by name. The in-process values and
// the sums over the components are taken from the total and paid values as read, in fixed
// point, a NULL reading as zero.
class OpCostReader
{
public:
    explicit OpCostReader(platform::Recordset &rs);
    // The current record into `out` and a move to the next; false when the result is exhausted.
    bool next(OpCostRecord &out);

private:
    platform::Recordset &m_rs;
    int m_param, m_param2, m_param3, m_param4, m_codItem, m_descItem, m_unidMed, m_dataIni, m_dataEfe, m_dataTer;
    int m_toMake, m_made;
    std::array<std::array<int, Components>, Currencies> m_paid{}, m_total{};
};

// The descriptions of family and application codes, each read once per distinct code.
class KeyDescriptions
{
public:
    QString operator()(int key, const QString &code);

private:
    QHash<QString, QString> m_families, m_applications;
};

} // namespace production
