#pragma once

#include <QDate>
#include <QString>

struct sqlite3;

namespace demo {

// The mail queue of the demo: mails between the demo users, sent by the dispatcher and still
// queued, with copies, blind copies and attachments. The attachment files are written into the
// folder "ANEXOS" under `folder` (the demo database's folder), so that they exist. Runs inside
// the generator's transaction; throws std::runtime_error on failure.
void writeMailDemo(sqlite3 *db, const QDate &today, const QString &folder);

} // namespace demo
