#pragma once

#include "platform/Database.h"

#include <QString>

namespace services {

// The session values that start-up or the login set and every window reads, and the hand-over
// values between windows.
struct Session
{
    QString CurrentUser;              // user id, 15 characters, blank-padded
    QString CurrentCompany;           // company code, 2 digits
    QString CurrentCompanyName;
    QString CurrentCompanyShortName;
    QString ServerType;               // SQLSERVER, SYBASESRV, SYBASEANY, ORACLE, ACCESS, SQLBASE
    QString DbDecimalSeparator = QStringLiteral(".");
    QString ConnectionString;
    QString ConnectionFileName;
    QString CallingModule;
    QString SpecificRoutines;
    QString AttachmentFolder;
    QString ArrangeWindows;
    bool RestrictedUser = false;

    // Company values kept from the session load and not read: VIEWEMPUNIDS.MOEDA, ENDCOBRANCA, ENDPEDIDO, TIPOEMPRESA, CODIGOEMPRESA of the session's
    // company, kept as read.
    QString CompanyDefaultCurrency, CompanyBillingAddress, CompanyOrderAddress, CompanyType, CompanyUnitCode;

    // Hand-over values.
    platform::Statement LookupSql;   // the statement of the lookup list, with its bound values
    QString LookupCaption;
    QString ActiveFormName;
    QString ActiveFormCaption;

    platform::Database *CurrentDatabase = nullptr;   // the one open connection (not owned)

    // The one connection; fails with DbError 3146 when none is open.
    platform::Database &db() const;
    platform::Workspace CurrentWorkspace() const { return platform::Workspace(db()); }
};

Session &session();

} // namespace services
