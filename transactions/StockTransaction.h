#pragma once

#include "services/CostParameters.h"
#include "services/StockTransaction.h"

#include <QString>
#include <QStringList>

#include <optional>

// The stock transaction row and its observation lines are shared with the other posting
// windows (services/StockTransaction.h); what only the value editors read lives here.
namespace transactions {

using services::CostComponent;
using services::ComponentCount;
using services::CostCurrencyCount;
using services::CostValueCount;
using services::componentCode;
using services::CostValues;
using services::valueColumnName;
using services::transactionColumns;
using services::transactionColumnList;
using services::TransactionKey;
using services::StockTransaction;
using services::identityCondition;
using services::insertSql;
using services::selectSql;
using services::fromRecord;
using services::findTransaction;
using services::applySign;
using services::isCounted;
using services::countedCondition;
using services::dateFieldToColumn;
using services::dateColumnToField;
using services::timeText;
using services::quantityPosting;

// ---- Read-only cost parameters of a company and unit ----------------------------------------

// GRLAPCST: the currency names and the costs closing date (shared with the register windows).
using services::CostParameters;
using services::isClosingDateSet;
using services::readCostParameters;
// GRLAPCTI: the accounting closing date; nothing when there is no row.
std::optional<QString> readAccountingClosingDate(const QString &company, const QString &unit);
// GRLACMPC: the component names in ACMPC_CODIGO order, the n-th naming the n-th component
// (at most eight).
QStringList readComponentNames(const QString &company, const QString &unit);

struct DocumentType
{
    QString description;
    QString sign;      // "+", "-" or " "
    bool generic = false;
};
// GRLADOCU: one document type; nothing when it does not exist.
std::optional<DocumentType> readDocumentType(const QString &company, const QString &unit, const QString &code);

} // namespace transactions
