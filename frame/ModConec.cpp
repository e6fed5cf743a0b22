/*
 * Keeps the database rows that record the program's version and the user's connection, clears the
 * user's application locks, and switches menu items by permission. Keys come from
 * services::session() and AppInfo, so the session needs its user, its company and an open database
 * before the database functions run. Each writing function opens its own Transaction and commits
 * last, so a DbError thrown on the way leaves the work uncommitted. They differ in what becomes of
 * that error: RegisterVersion drops it, ReleaseUserLocks and DeleteConnection show it, and
 * RegisterConnection lets it through.
 */
#include "frame/ModConec.h"

#include "admin/AccessTables.h"
#include "frame/AppInfo.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QAction>
#include <QHostAddress>
#include <QNetworkInterface>

using platform::DbError;

namespace {

QString userKey()
{
    return modCode::PadKey(services::session().CurrentUser, 15);
}

QString moduleKey()
{
    return modCode::PadKey(frame::AppInfo::moduleCode(), 15);
}

QString lockedMessage()
{
    return QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");
}

// RegisterConnection and DeleteConnection share this condition, so both find the row by the same
// padded pair of values that the INSERT stores.
platform::Statement registryKeyCondition()
{
    return platform::Conditions()
        .equal(QStringLiteral("CodigoMatricula"), userKey())
        .equal(QStringLiteral("Aplicacao"), moduleKey())
        .where();
}

} // namespace

namespace ModConec {

void RegisterVersion(const QString &code)
{
    try {
        auto &db = services::session().db();
        const QString company = services::session().CurrentCompany;
        const QString key = modCode::PadKey(code, 10);
        const QString version = modCode::PadKey(frame::AppInfo::versionText(), 10);
        const platform::Statement where =
            platform::Conditions().equal(QStringLiteral("CODIGOEMP"), company).equal(QStringLiteral("CODIGO"), key).where();
        // The read only chooses between UPDATE and INSERT, and runs before the transaction opens;
        // eof() straight after opening means that no row matched.
        const bool exists = !db.openRecordset(QStringLiteral("SELECT NUMERO FROM DOCNUMERO") + where).eof();
        platform::Transaction tx(db);
        // The version is bound ahead of the condition's values because its ? stands first in the
        // joined text. The INSERT names no columns, so its three values must follow the table's
        // own column order.
        if (exists)
            db.execute(platform::Statement(QStringLiteral("UPDATE DOCNUMERO SET NUMERO = ?"), {version}) + where);
        else
            db.execute({QStringLiteral("INSERT INTO DOCNUMERO VALUES (?, ?, ?)"), {company, key, version}});
        tx.commit();
    } catch (const DbError &) {
        // The version row is informative only: start-up goes on without it.
    }
}

bool ReleaseUserLocks()
{
    try {
        auto &db = services::session().db();
        platform::Transaction tx(db);
        db.execute({QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = ? AND ALOCK_PROGRAMA LIKE 'ZUVKQ%'"),
                    {userKey()}});
        tx.commit();
    } catch (const DbError &e) {
        // When this handler runs, tx has already left its scope. After the warning, control falls
        // through to the final true, so start-up continues with the locks still there.
        if (e.number() != DbError::RecordLocked) {
            modCode::ReportAndClose(e);
            return false;
        }
        platform::prompter().message(lockedMessage(), platform::Prompter::Icon::Warning);
    }
    return true;
}

bool CheckMenuPermission(const QString &code, QAction *item)
{
    const auto &s = services::session();
    bool allowed = true;
    // An unrestricted user costs no database read. For a restricted one NoCurrentRecord counts as
    // a plain no, while another error leaves before the item is touched, so the item keeps its
    // earlier state.
    if (s.RestrictedUser) {
        try {
            allowed = admin::access::isAuthorised(s.CurrentCompany, s.CurrentUser, code);
        } catch (const DbError &e) {
            if (e.number() != DbError::NoCurrentRecord)
                throw;
            allowed = false;
        }
    }
    item->setVisible(allowed);
    item->setEnabled(allowed);
    return allowed;
}

} // namespace ModConec

namespace ModIP {

QString FirstNonLoopback(const QStringList &addresses)
{
    for (const QString &a : addresses)
        if (a != QLatin1String("127.0.0.1"))
            return a;
    return {};
}

QString GetLocalIp()
{
    QStringList dotted;
    // IPv6 addresses are dropped here because FirstNonLoopback compares with the IPv4 loopback
    // text only and would let the IPv6 loopback through.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            dotted << a.toString();
    return FirstNonLoopback(dotted);
}

void RegisterConnection(const QString &ip)
{
    auto &db = services::session().db();
    const QDateTime now = modCode::ServerNow();
    // Seconds are cut, not rounded: a server time of 14:07:33 ends in 140700 here and becomes
    // 14:07:00 in the bound value below, so both ways store the same minute.
    const QString literal = modCode::SqlDateTime(now.toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral("00"));
    // Server types without a date-time literal get the value as a bound parameter.
    platform::Statement stamp(literal);
    if (literal.isEmpty())
        stamp = {QStringLiteral("?"), {QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), 0))}};
    const platform::Statement where = registryKeyCondition();
    const QString address = modCode::PadKey(ip, 15);
    const bool exists = !db.openRecordset(QStringLiteral("SELECT CodigoMatricula FROM InfoConex") + where).eof();
    platform::Transaction tx(db);
    // The stamp brings either literal text or a ? with its own value, so it must be joined exactly
    // where the date stands. Moving a piece would shift the bound values against their
    // placeholders.
    if (exists)
        db.execute(platform::Statement(QStringLiteral("UPDATE InfoConex SET Conexao = ?, DataAtual = "), {address}) + stamp
                   + where);
    else
        db.execute(platform::Statement(QStringLiteral("INSERT INTO InfoConex (CodigoMatricula, Aplicacao, Conexao, DataAtual) "
                                                      "VALUES (?, ?, ?, "),
                                       {userKey(), moduleKey(), address})
                   + stamp + QStringLiteral(")"));
    tx.commit();
}

void DeleteConnection()
{
    try {
        auto &db = services::session().db();
        platform::Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM InfoConex") + registryKeyCondition());
        tx.commit();
    } catch (const DbError &e) {
        // The error ends here: the function returns nothing, so its caller cannot tell that the
        // row is still there.
        modCode::ShowError(e);
    }
}

} // namespace ModIP
