/*
 * Holds the one session object, built on first use, and turns a missing connection into a DbError.
 */
#include "services/Session.h"

namespace services {

Session &session()
{
    static Session s;
    return s;
}

platform::Database &Session::db() const
{
    if (!CurrentDatabase)
        throw platform::DbError(platform::DbError::DriverFailure,
                                QStringLiteral("No database connection is open."));
    return *CurrentDatabase;
}

} // namespace services
