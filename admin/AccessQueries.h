#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

#include "platform/Statement.h"

namespace platform {
class Recordset;
}

// The statements of the authorisation query, the function finder and the active-connection
// query, and the rows each makes of its result. Typed values are bound; table names come from
// a fixed list.
namespace admin {

// One grid row of these queries: its kind, its cells and whether column 0 (the finder) or
// column 2 (the authorisation query) is shown underlined, which marks a menu.
struct ListRow
{
    enum Kind { User, Company, Function, Count, Separator, NoData, Entry, Connection };
    Kind kind;
    QStringList cells;
    bool underline = false;
};
using RowSink = std::function<void(ListRow &&)>;

// A catalogue description as the lists show it: every "&" removed; `menu` tells whether it had one.
QString shownDescription(const QString &description, bool *menu);

// ---- Authorisation query ------------------------------------------------------------------

struct AuthorisationRanges
{
    QString companyFrom, companyTo, userFrom, userTo, functionFrom, functionTo;   // padded
};
// Distinct companies with authorisations in the ranges.
platform::Statement authorisationExistence(const AuthorisationRanges &ranges);
// The list: known user and company, with the catalogue's description and module, or blanks for
// a code the catalogue lacks; ordered by user, company and function.
platform::Statement authorisationList(const AuthorisationRanges &ranges);
// The control break over the list: a user row and a company row open each user, a company row
// each further company of the user, a count row ("Nº de Funções: " and the count) closes every
// company and a separator parts two users. An empty result gives the row "Sem movimento".
void authorisationRows(platform::Recordset &rs, const RowSink &sink);

// ---- Function finder ----------------------------------------------------------------------

// The LIKE pattern of a typed description: apostrophes become blanks; a text holding "%" or "_"
// is used as it stands, any other gives "%", the trimmed text and "%".
QString finderPattern(const QString &typed);
// The catalogue and authorisation tables of an application, by its display name.
struct FinderTables
{
    QString catalogue;
    QString authorisations;
};
FinderTables finderTables(const QString &applicationName);
// What the finder looks for: the pattern, and the company and user whose authorisations
// restrict the entries when `restricted`.
struct FinderSearch
{
    bool restricted = false;
    QString company, user, pattern;
};
// Whether any catalogue entry (authorised ones for a restricted user) matches the pattern.
platform::Statement finderExistence(const FinderTables &t, const FinderSearch &search);
// The list. With `menus`, the matching entries that are no menu, under every menu whose code is
// theirs less one or two characters (and the menus that match by themselves); without, the
// matching entries, menus among them. A restricted user sees authorised entries only, and a menu
// only with an authorised child. Ordered by code, then module.
platform::Statement finderList(const FinderTables &t, const FinderSearch &search, bool menus, const QString &serverType);
// Rows: the description behind one "-" per character of the trimmed code (underlined for a
// menu, "&" removed), the module, the hidden code and menu-item name. None: "Sem movimento".
void finderRows(platform::Recordset &rs, const RowSink &sink);

// ---- Active connections -------------------------------------------------------------------

struct ConnectionRanges
{
    QString userFrom, userTo, applicationFrom, applicationTo;   // padded to 15
};
// Distinct users with connections in the ranges. A final box left at its default
// ("ZZZZZZZZZZZZZZZ") sets no upper bound: it reaches every stored id, lower-case ones too.
platform::Statement connectionExistence(const ConnectionRanges &ranges);
// Connections of users the suite holds, users in order and each user's newest connection first.
platform::Statement connectionList(const ConnectionRanges &ranges);
struct ConnectionCounts
{
    int connections = 0;
    int users = 0;
};
// One row per connection; the user's id and name only on the user's first row. None: "Sem
// movimento" (and no count).
ConnectionCounts connectionRows(platform::Recordset &rs, const RowSink &sink);

} // namespace admin
