#pragma once

#include "platform/Statement.h"
#include "services/StockTransaction.h"

#include <QString>
#include <QStringList>

class QLabel;

namespace transactions {

// Observation lines (ADMATROB): numbered lines "01" to "99" of 55 characters under the identity
// of a transaction (the line format is shared: services/StockTransaction.h).

// The stored text: the lines in line order, each at its full 55 characters, without separator.
QString LoadObservationText(const services::TransactionKey &key);
// True when the transaction has at least one line.
bool ObservationExists(const services::TransactionKey &key);

// The result of a write of the lines.
enum class ObservationResult { Done, Locked, Referenced, ItemInUse, NotFound };

// Writes the lines of `text` in one transaction; with `deleteFirst` the stored lines are
// deleted first in the same transaction (a rewrite). It runs under the item's posting lock and
// only while the transaction exists: ItemInUse when somebody holds the lock, NotFound when the
// transaction is gone (another user deleted it), nothing written in either case. Locked /
// referenced: rolled back, nothing changed. Any other database failure is rethrown after the
// rollback. `hint` shows the wait while the lock's release waits for the database.
ObservationResult WriteObservationLines(const services::TransactionKey &key, const QString &text, bool deleteFirst,
                                        QLabel *hint = nullptr);
// Deletes every line of the transaction in one transaction.
ObservationResult DeleteObservationLines(const services::TransactionKey &key);
// The DELETE of every line of a transaction (also run by the deletion of the transaction).
platform::Statement deleteObservationStatement(const services::TransactionKey &key);

} // namespace transactions
