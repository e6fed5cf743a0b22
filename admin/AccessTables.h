#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QStringList>

#include <optional>
#include <vector>

// The function catalogue (ZUVKQMENUSEL), the authorisations of users to functions
// (AUTORIZAMATKQ) and the permissions of users to companies (PERMISSAOKQ): the one place that
// reads and writes them for the frame's session start and menu filter and for the administration
// windows. Every value reaches SQL as a bound parameter or through the literal helper; keys are
// padded to their widths here. Database failures are thrown as platform::DbError.
namespace admin::access {

constexpr int CompanyWidth = 2;
constexpr int UserWidth = 15;
constexpr int FunctionWidth = 8;
constexpr int CatalogueTextWidth = 80;
constexpr int ObservationWidth = 30;

QString companyKey(const QString &company);     // padded or cut to 2
QString userKey(const QString &user);           // padded or cut to 15
QString functionKey(const QString &code);       // padded or cut to 8

// ---- Function catalogue ------------------------------------------------------------------

// A catalogue row: the code as stored (8 characters), the texts right-trimmed.
struct CatalogueEntry
{
    QString code;
    QString description;
    QString name;
    QString module;
};

// The row of a code; nothing when the catalogue lacks it.
std::optional<CatalogueEntry> catalogueEntry(const QString &code);
// The nearest row below (`previous`) or above the code, wrapping around the ends of the table:
// below the lowest comes the highest, above the highest the lowest. Nothing on an empty table.
std::optional<CatalogueEntry> neighbourEntry(const QString &code, bool previous);
// The number of authorisations that name the code, over every company and user.
int authorisationsOfFunction(const QString &code);

// One item of the main menu for the catalogue loader.
struct MenuFunction
{
    int code = 0;            // the help context number
    QString name;            // the menu item's name
    QString caption;         // its caption, "&" included
};
// The catalogue loader's write for one menu item with a code: updates name, caption and module
// (trimmed, padded to 80) of the code's row, or inserts the row, in its own transaction. Rows of
// other codes stay. An item without a code writes nothing.
void storeMenuFunction(const MenuFunction &item, const QString &module);

// ---- Access rule -------------------------------------------------------------------------

// A user with at least one authorisation in the company is restricted to the functions listed.
bool hasAuthorisations(const QString &company, const QString &user);
// Whether the company, user and code have an authorisation row.
bool isAuthorised(const QString &company, const QString &user, const QString &code);

// The company as a session sees it: the user's permission row joined to the suite's companies.
struct CompanyEntry
{
    QString code;
    QString name;                 // VIEWEMPUNIDS.NOME as read
    QString shortName;            // NOMEABREV as read
    QString currency, billingAddress, orderAddress, type, unitCode;
};
// A session for the pair exists only when PERMISSAOKQ holds it and VIEWEMPUNIDS the company.
std::optional<CompanyEntry> companyEntry(const QString &company, const QString &user);
// The companies of the user's permission rows, in code order.
QStringList companiesOfUser(const QString &user);

// ---- Authorisations ----------------------------------------------------------------------

// Deletes every authorisation of the company whose user equals `userText` exactly as given
// (bound, so no text can widen the condition); the rows deleted.
int deleteAllAuthorisations(const QString &company, const QString &userText);

// The active users of the suite from `first` to `last` (text comparison, padded to 15, not
// changed in case) other than `source`, in code order: the targets of a copy.
QStringList copyTargets(const QString &first, const QString &last, const QString &source);

// Copies the source's authorisations in the company to one target, dated `sqlDate` (a date
// literal of the server type) and signed by `author`. Merge adds the functions that the target
// lacks; replace deletes the target's rows of the company and inserts the source's, in the same
// transaction, so a failure leaves the target's rows as they were. Returns the rows inserted.
int copyAuthorisations(const QString &company, const QString &source, const QString &target, bool replace,
                       const QString &sqlDate, const QString &author);

// A DATAATUAL value as the driver gives it (a date, a date and time, or text 'YYYY/MM/DD' or
// 'YYYY-MM-DD' with or without a time); an invalid date for NULL or anything else.
QDate storedDate(const QVariant &value);

// The server's date as the server type's date literal, for the date columns of these tables.
QString todayLiteral();

} // namespace admin::access
