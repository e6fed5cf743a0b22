#pragma once

#include "platform/TextBlocks.h"
#include "production/OpCostRows.h"

#include <QHash>

#include <array>
#include <vector>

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
    // The text columns and the record's strings they are read into.
    static constexpr size_t Texts = 10;
    std::array<int, Texts> m_textColumns{};
    std::array<QString OpCostRecord::*, Texts> m_textFields{};
    platform::TextBlocks m_blocks;   // the texts read, without a string each
    // The number columns, read at once: the quantities to make and made, then per currency and
    // component the paid values, then the totals.
    static constexpr size_t Numbers = 2 + 2 * size_t(Currencies) * size_t(Components);
    static constexpr size_t PaidFirst = 2, TotalFirst = 2 + size_t(Currencies) * size_t(Components);
    std::array<int, Numbers> m_numberColumns{};
    std::array<platform::Currency, Numbers> m_numbers{};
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
