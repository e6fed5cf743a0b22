#pragma once

#include <QString>

class QAction;

namespace ModConec {

// Writes the program's version text for CurrentCompany under `code` (DOCNUMERO, both cut or
// padded to 10): updates the row when there is one, inserts it otherwise, in its own
// transaction. Never reports a failure.
void RegisterVersion(const QString &code);

// Deletes every application lock of CurrentUser whose program identifier begins with "ZUVKQ",
// in its own transaction. A lock conflict shows the locked-record warning and is abandoned;
// any other failure gets the common report and closes the main window (false: the program
// ends).
bool ReleaseUserLocks();

// Shows and enables `item` when the user may use the function `code`, hides and disables it
// otherwise: an unrestricted user may use every function; a restricted one those with an
// AUTORIZAMATKQ row in the company. Returns whether the item is now visible. A database failure
// other than "no current record" is thrown as platform::DbError.
bool CheckMenuPermission(const QString &code, QAction *item);

} // namespace ModConec

namespace ModIP {

// The workstation's IPv4 address: the first of its interface addresses whose dotted text is not
// "127.0.0.1"; empty when there is none.
QString GetLocalIp();
// The same choice over a given list of dotted addresses (in the interfaces' order).
QString FirstNonLoopback(const QStringList &addresses);

// Inserts or updates the InfoConex row of CurrentUser and the module code with the address and
// the server's date and time (seconds 00), in its own transaction. Throws platform::DbError.
void RegisterConnection(const QString &ip);
// Deletes that row in its own transaction; a failure gets the common report (no context).
void DeleteConnection();

} // namespace ModIP
