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
    // A text column and the record's string it is read into.
    struct TextColumn
    {
        int index;
        QString OpCostRecord::*field;
    };

    platform::Recordset &m_rs;
    std::vector<TextColumn> m_texts;
    platform::TextBlocks m_blocks;   // the texts read, without a string each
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
