#pragma once

#include <QString>

#include <optional>

namespace transactions {

// A document type (GRLADOCU) as the value editors check it.
struct DocumentType
{
    QString description;
    QString sign;      // "+", "-" or " "
    bool generic = false;
};

// One document type of a company and unit; nothing when it does not exist.
std::optional<DocumentType> readDocumentType(const QString &company, const QString &unit, const QString &code);

} // namespace transactions
