/*
 * Runs the SQL for the function catalogue, the users' authorisations and their company permissions
 * on the current session's database. Lookups bring their keys to the stored width, take rows by
 * column position and answer with an empty result, zero or false when nothing matches. The
 * functions that write do so inside a transaction and commit as their last database step, so an
 * exception on the way leaves before the commit.
 */
#include "admin/AccessTables.h"

#include "platform/Database.h"
#include "services/Session.h"
#include "services/modCode.h"

using platform::DbError;

namespace admin::access {

namespace {

// Asked for afresh at each use, so no reference to a database is kept between calls.
platform::Database &db() { return services::session().db(); }

QString rtrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The code keeps its padding, as stored, while the texts lose theirs. The indexes follow
// CatalogueColumns, where DESCRICAO comes before NOME.
CatalogueEntry readEntry(const platform::Recordset &rs)
{
    return {rs.text(0), rtrimmed(rs.text(1)), rtrimmed(rs.text(2)), rtrimmed(rs.text(3))};
}

const QString CatalogueColumns = QStringLiteral("SELECT FUNCAO, DESCRICAO, NOME, MODULO FROM ZUVKQMENUSEL");

// Takes only the first row, so the caller's ORDER BY decides which entry that is.
std::optional<CatalogueEntry> firstEntry(const QString &sql, const QVariantList &params)
{
    auto rs = db().openRecordset({sql, params});
    if (rs.eof())
        return std::nullopt;
    return readEntry(rs);
}

} // namespace

// Padding a key that is already padded changes nothing, so a stored code or a finished key may be
// passed in again.
QString companyKey(const QString &company) { return modCode::PadKey(company, CompanyWidth); }
QString userKey(const QString &user) { return modCode::PadKey(user, UserWidth); }
QString functionKey(const QString &code) { return modCode::PadKey(code, FunctionWidth); }

std::optional<CatalogueEntry> catalogueEntry(const QString &code)
{
    return firstEntry(CatalogueColumns + QStringLiteral(" WHERE FUNCAO = ? ORDER BY FUNCAO"), {functionKey(code)});
}

std::optional<CatalogueEntry> neighbourEntry(const QString &code, bool previous)
{
    // The strict comparisons leave out the code itself, and the descending order puts the nearest
    // lower row first. Codes compare as text, so 10 sorts before 9.
    const QString sql = CatalogueColumns
                        + (previous ? QStringLiteral(" WHERE FUNCAO < ? ORDER BY FUNCAO DESC")
                                    : QStringLiteral(" WHERE FUNCAO > ? ORDER BY FUNCAO"));
    // With codes 10 and 20, asking for the one above 20 finds nothing here, and the second search
    // from eight blanks returns 10. In a table of one row the wrap returns that same row.
    if (auto e = firstEntry(sql, {functionKey(code)}))
        return e;
    // Past an end of the table: start again from the other end.
    return firstEntry(sql, {previous ? QStringLiteral("ZZZZZZZZ") : QString(FunctionWidth, QLatin1Char(' '))});
}

int authorisationsOfFunction(const QString &code)
{
    auto rs = db().openRecordset({QStringLiteral("SELECT COUNT(*) AS TITULOS FROM AUTORIZAMATKQ WHERE FUNCAO = ?"),
                                 {functionKey(code)}});
    return rs.eof() ? 0 : rs.value(0).toInt();
}

void storeMenuFunction(const MenuFunction &item, const QString &module)
{
    const QString code = QString::number(item.code).trimmed();
    // Zero marks a menu item without a code; it leaves before any database access.
    if (item.code == 0 || code.isEmpty())
        return;
    const QString key = functionKey(code);
    // The order name, caption, module fits both statements below: the UPDATE puts the key after
    // these three, the INSERT before them. Changing a column list means changing this one too.
    const QVariantList texts{modCode::PadKey(item.name.trimmed(), CatalogueTextWidth),
                             modCode::PadKey(item.caption.trimmed(), CatalogueTextWidth),
                             modCode::PadKey(module.trimmed(), CatalogueTextWidth)};
    const bool exists = catalogueEntry(key).has_value();
    platform::Transaction tx(db());
    if (exists)
        db().execute({QStringLiteral("UPDATE ZUVKQMENUSEL SET NOME = ?, DESCRICAO = ?, MODULO = ? WHERE FUNCAO = ?"),
                     texts + QVariantList{key}});
    else
        db().execute({QStringLiteral("INSERT INTO ZUVKQMENUSEL (FUNCAO, NOME, DESCRICAO, MODULO) VALUES (?, ?, ?, ?)"),
                     QVariantList{key} + texts});
    tx.commit();
}

bool hasAuthorisations(const QString &company, const QString &user)
{
    auto rs = db().openRecordset({QStringLiteral("SELECT MATRICULA FROM AUTORIZAMATKQ WHERE CODIGOEMP = ? AND MATRICULA = ?"),
                                 {companyKey(company), userKey(user)}});
    // One row is enough to restrict the user, so nothing is counted.
    return !rs.eof();
}

bool isAuthorised(const QString &company, const QString &user, const QString &code)
{
    auto rs = db().openRecordset({
        QStringLiteral("SELECT FUNCAO FROM AUTORIZAMATKQ WHERE CODIGOEMP = ? AND MATRICULA = ? AND FUNCAO = ?"),
        {companyKey(company), userKey(user), functionKey(code)}});
    return !rs.eof();
}

std::optional<CompanyEntry> companyEntry(const QString &company, const QString &user)
{
    auto rs = db().openRecordset({
        QStringLiteral("SELECT PERMISSAOKQ.CODIGOEMP AS CODIGO, VIEWEMPUNIDS.NOME AS NOME, "
                       "VIEWEMPUNIDS.NOMEABREV AS NOMEABREV, VIEWEMPUNIDS.MOEDA AS MOEDAPADRAO, "
                       "VIEWEMPUNIDS.ENDCOBRANCA, VIEWEMPUNIDS.ENDPEDIDO, VIEWEMPUNIDS.TIPOEMPRESA, "
                       "VIEWEMPUNIDS.CODIGOEMPRESA FROM PERMISSAOKQ, VIEWEMPUNIDS "
                       "WHERE PERMISSAOKQ.CODIGOEMP = ? AND PERMISSAOKQ.MATRICULA = ? "
                       "AND PERMISSAOKQ.CODIGOEMP = VIEWEMPUNIDS.EMPRESA"),
        {companyKey(company), userKey(user)}});
    if (rs.eof())
        return std::nullopt;
    // Filled by position: the eight selected columns must stay in the order of CompanyEntry's
    // members.
    return CompanyEntry{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5), rs.text(6),
                        rs.text(7)};
}

QStringList companiesOfUser(const QString &user)
{
    QStringList codes;
    auto rs = db().openRecordset({QStringLiteral("SELECT CODIGOEMP FROM PERMISSAOKQ WHERE MATRICULA = ? ORDER BY CODIGOEMP"),
                                 {userKey(user)}});
    // The codes are returned as stored, without trimming.
    for (; !rs.eof(); rs.moveNext())
        codes << rs.text(0);
    return codes;
}

int deleteAllAuthorisations(const QString &company, const QString &userText)
{
    platform::Transaction tx(db());
    // Only the company is padded. The user text is bound as it came, so a caller that wants the
    // stored form must pass it through userKey first.
    const int n = db().execute({QStringLiteral("DELETE FROM AUTORIZAMATKQ WHERE CODIGOEMP = ? AND MATRICULA = ?"),
                               {companyKey(company), userText}});
    tx.commit();
    return n;
}

QStringList copyTargets(const QString &first, const QString &last, const QString &source)
{
    QStringList users;
    // Both bounds are inclusive, and a first user above the last gives an empty list. Only users
    // with status 'S' are offered.
    auto rs = db().openRecordset({
        QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO FROM GRLAMATR WHERE AMATR_STS_ATIVA = 'S' "
                       "AND AMATR_MATRICULA >= ? AND AMATR_MATRICULA <= ? AND AMATR_MATRICULA <> ? ORDER BY 1"),
        {userKey(first), userKey(last), userKey(source)}});
    for (; !rs.eof(); rs.moveNext())
        users << rs.text(0);
    return users;
}

int copyAuthorisations(const QString &company, const QString &source, const QString &target, bool replace,
                       const QString &sqlDate, const QString &author)
{
    // Compares the padded keys, so two spellings that differ only in trailing blanks count as the
    // same user.
    if (userKey(source) == userKey(target))
        return 0;   // a user is never its own target: a replacing copy would empty it
    const QString co = companyKey(company);
    // The values below follow the placeholders: new company, new user, author, then the company
    // and user copied from. sqlDate is joined into the text itself, so it must be a finished
    // literal such as todayLiteral() gives, never typed text.
    const QString to = userKey(target);
    // The six columns named, in the table's order: company, user, function, observation, date, author.
    platform::Statement insert(
        QStringLiteral("INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, DATAATUAL, MATRATUAL) "
                       "SELECT ?, ?, NOVAMATR.FUNCAO, NOVAMATR.DESCRICAO, ")
            + sqlDate
            + QStringLiteral(", ? FROM AUTORIZAMATKQ NOVAMATR WHERE NOVAMATR.CODIGOEMP = ? AND NOVAMATR.MATRICULA = ?"),
        {co, to, userKey(author), co, userKey(source)});
    // Text and values are added together at the end, which keeps them in step. If the source has
    // 10 and 20 and the target has 20, a merge inserts only 10 and returns 1; a replace removes
    // the old 20, inserts both and returns 2.
    if (!replace)
        insert.add(QStringLiteral(" AND NOT EXISTS (SELECT AUTORIZAMATKQ.FUNCAO FROM AUTORIZAMATKQ WHERE AUTORIZAMATKQ.CODIGOEMP = ?"
                                  " AND AUTORIZAMATKQ.MATRICULA = ? AND NOVAMATR.FUNCAO = AUTORIZAMATKQ.FUNCAO)"),
                   {co, to});
    platform::Transaction tx(db());
    // The delete must come before the insert, or it would also remove the rows just copied.
    if (replace)
        db().execute({QStringLiteral("DELETE FROM AUTORIZAMATKQ WHERE CODIGOEMP = ? AND MATRICULA = ?"), {co, to}});
    const int n = db().execute(insert);
    tx.commit();
    return n;
}

QDate storedDate(const QVariant &value)
{
    return modCode::DbDate(value);
}

QString todayLiteral()
{
    // Uses the server's clock, not the workstation's. SqlDate is given the day as eight digits, so
    // 5 March 2024 goes in as 05032024.
    return modCode::SqlDate(modCode::ServerNow().toString(QStringLiteral("ddMMyyyy")));
}

} // namespace admin::access
