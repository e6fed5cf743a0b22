#pragma once

#include <QDate>
#include <QDateTime>

struct sqlite3;

namespace demo {

// The access-administration rows of the demo: users of every kind (active and inactive, with
// and without e-mail), company permissions, restricted users with authorisations in both
// companies (one for a code the catalogue lacks), connection rows and both attachment-folder
// rows. Runs inside the generator's transaction; throws std::runtime_error on failure.
void writeAdminDemo(sqlite3 *db, const QDate &today);

} // namespace demo
