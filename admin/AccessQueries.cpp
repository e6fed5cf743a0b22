/*
 * Builds the SQL for three administration lists and turns each result into grid rows. Each
 * statement carries its text together with the values for its placeholders, so the order in which
 * pieces are joined is also the order of the values. The row functions read columns by position,
 * which ties every SELECT list to the indexes used further down, and two of them also rely on the
 * ORDER BY to keep rows of one user together. Rows leave one at a time through the sink, which
 * receives each by move.
 */
#include "admin/AccessQueries.h"

#include "admin/AccessTables.h"
#include "platform/Database.h"
#include "services/ModConverte.h"
#include "services/modCode.h"

#include <QLocale>

namespace admin {

namespace {

// Cuts blanks at the end only. Leading blanks stay, unlike with trimmed(), and an all-blank text
// becomes empty.
QString rtrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

QString grouped(int n)
{
    // "#,###" with the workstation's thousands separator ".".
    QString digits = QString::number(n);
    // Working from right to left keeps the positions still to come valid: 1234567 has seven
    // digits, so points go in at 4 and then at 1, giving 1.234.567.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    // Zero gives an empty text, as "#,###" does.
    return n == 0 ? QString() : digits;
}

platform::Statement authorisationRange(const AuthorisationRanges &r)
{
    return platform::Conditions()
        .range(QStringLiteral("AUTORIZAMATKQ.CODIGOEMP"), r.companyFrom, r.companyTo)
        .range(QStringLiteral("AUTORIZAMATKQ.MATRICULA"), r.userFrom, r.userTo)
        .range(QStringLiteral("AUTORIZAMATKQ.FUNCAO"), r.functionFrom, r.functionTo)
        .joined();
}

} // namespace

QString shownDescription(const QString &description, bool *menu)
{
    // The "&" test must come before the removal, which wipes out the only sign of a menu.
    // "&Tabelas  " comes back as "Tabelas" with the flag true. Callers that need no flag may pass
    // null.
    QString text = rtrimmed(description);
    const bool isMenu = text.contains(QLatin1Char('&'));
    if (menu)
        *menu = isMenu;
    if (isMenu)
        ModConverte::RemoveAmpersands(text);
    return text;
}

// ---- Authorisation query ------------------------------------------------------------------

platform::Statement authorisationExistence(const AuthorisationRanges &ranges)
{
    return QStringLiteral("SELECT DISTINCT AUTORIZAMATKQ.CODIGOEMP AS EMPRESA FROM AUTORIZAMATKQ WHERE ")
           + authorisationRange(ranges);
}

platform::Statement authorisationList(const AuthorisationRanges &ranges)
{
    // Used in both halves of the union, so its values are bound twice, once for each half in turn.
    const platform::Statement inRanges = authorisationRange(ranges);
    // These joins hold no placeholders, so adding them after the ranges leaves the order of the
    // values alone.
    const QString joins = QStringLiteral(" AND AUTORIZAMATKQ.MATRICULA = GRLAMATR.AMATR_MATRICULA"
                                         " AND AUTORIZAMATKQ.CODIGOEMP = VIEWEMPUNIDS.EMPRESA");
    // The two halves cannot overlap: the first needs a catalogue row for the function, the second
    // needs there to be none. The ' ' literals keep ten columns in both, and authorisationRows
    // reads them as 0 to 9. The final ORDER BY sorts the whole union by user, company and
    // function, which the grouping there depends on.
    return QStringLiteral("SELECT DISTINCT AUTORIZAMATKQ.MATRICULA AS MATRICULA, GRLAMATR.AMATR_NOME AS NOMEMATR, "
                          "AUTORIZAMATKQ.CODIGOEMP AS EMPRESA, AUTORIZAMATKQ.FUNCAO AS FUNCAO, "
                          "ZUVKQMENUSEL.DESCRICAO AS DESCRICAOF, ZUVKQMENUSEL.MODULO AS MODULO, "
                          "AUTORIZAMATKQ.DESCRICAO AS OBSERVACAO, AUTORIZAMATKQ.DATAATUAL AS DATAATUAL, "
                          "AUTORIZAMATKQ.MATRATUAL AS MATRATUAL, VIEWEMPUNIDS.NOMEABREV AS NomeEmp "
                          "FROM AUTORIZAMATKQ, GRLAMATR, ZUVKQMENUSEL, VIEWEMPUNIDS WHERE ")
           + inRanges + joins
           + QStringLiteral(" AND AUTORIZAMATKQ.FUNCAO = ZUVKQMENUSEL.FUNCAO"
                            " UNION ALL "
                            "SELECT AUTORIZAMATKQ.MATRICULA AS MATRICULA, GRLAMATR.AMATR_NOME AS NOMEMATR, "
                            "AUTORIZAMATKQ.CODIGOEMP AS EMPRESA, AUTORIZAMATKQ.FUNCAO AS FUNCAO, "
                            "' ' AS DESCRICAOF, ' ' AS MODULO, "
                            "AUTORIZAMATKQ.DESCRICAO AS OBSERVACAO, AUTORIZAMATKQ.DATAATUAL AS DATAATUAL, "
                            "AUTORIZAMATKQ.MATRATUAL AS MATRATUAL, VIEWEMPUNIDS.NOMEABREV AS NomeEmp "
                            "FROM AUTORIZAMATKQ, GRLAMATR, VIEWEMPUNIDS WHERE ")
           + inRanges + joins
           + QStringLiteral(" AND NOT EXISTS (SELECT ZUVKQMENUSEL.FUNCAO FROM ZUVKQMENUSEL"
                            " WHERE ZUVKQMENUSEL.FUNCAO = AUTORIZAMATKQ.FUNCAO)"
                            " ORDER BY 1, 3, 4");
}

void authorisationRows(platform::Recordset &rs, const RowSink &sink)
{
    // Heading, count and separator rows fill at most cells 0 and 2; the other five stay empty so
    // that every row has seven.
    auto row = [](ListRow::Kind kind, const QString &c0, const QString &c2) {
        ListRow r{kind, QStringList(7), false};
        r.cells[0] = c0;
        r.cells[2] = c2;
        return r;
    };
    if (rs.eof()) {
        sink(row(ListRow::NoData, QStringLiteral("Sem movimento"), QString()));
        return;
    }
    // The keys are held as read and compared as read; only the names beside them are trimmed.
    QString user = rs.text(0);
    QString company = rs.text(2);
    // The first user and company open before the loop, because the loop only opens a group when it
    // sees a change.
    sink(row(ListRow::User, user, rtrimmed(rs.text(1))));
    sink(row(ListRow::Company, company, rtrimmed(rs.text(9))));
    int count = 0;
    while (!rs.eof()) {
        ListRow f{ListRow::Function, QStringList(7), false};
        f.cells[1] = rs.text(3).trimmed();
        f.cells[2] = shownDescription(rs.text(4), &f.underline);
        f.cells[3] = rs.text(5).trimmed();
        f.cells[4] = rs.text(6).trimmed();
        // A missing date is invalid here, and its toString() gives an empty cell.
        f.cells[5] = access::storedDate(rs.value(7)).toString(QStringLiteral("dd/MM/yyyy"));
        f.cells[6] = rs.text(8).trimmed();
        sink(std::move(f));
        ++count;
        // Moving on before the comparison lets the rest of the loop look at the coming row while
        // user and company still describe the group being closed. At the end of the data the loop
        // stops and the line after it writes the last count.
        rs.moveNext();
        if (rs.eof())
            break;
        const QString nextUser = rs.text(0);
        const QString nextCompany = rs.text(2);
        if (nextUser == user && nextCompany == company)
            continue;
        // A user with two functions in company 01 and one in 02 gives User, Company, two Function
        // rows, a count of 2, Company, one Function row and a count of 1.
        sink(row(ListRow::Count, QString(), QStringLiteral("Nº de Funções: ") + grouped(count)));
        count = 0;
        if (nextUser != user) {
            sink(row(ListRow::Separator, QString(), QString()));
            sink(row(ListRow::User, nextUser, rtrimmed(rs.text(1))));
        }
        // Sent on a change of user as well, even when the new user's company has the same code as
        // the last one.
        sink(row(ListRow::Company, nextCompany, rtrimmed(rs.text(9))));
        user = nextUser;
        company = nextCompany;
    }
    sink(row(ListRow::Count, QString(), QStringLiteral("Nº de Funções: ") + grouped(count)));
}

// ---- Function finder ----------------------------------------------------------------------

QString finderPattern(const QString &typed)
{
    // Works on a copy, since AposToSpace changes its argument in place.
    QString text = typed;
    ModConverte::AposToSpace(text);
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_')))
        return text;
    // "menu" becomes "%menu%", and blank input becomes "%%", which matches every description that
    // is not NULL.
    return QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
}

// These names are placed in the SQL text rather than bound, so they must stay fixed names and
// never come from typed input.
FinderTables finderTables(const QString &applicationName)
{
    Q_UNUSED(applicationName);
    // This program's pair; the suite's other modules keep theirs under the same rule.
    return {QStringLiteral("ZUVKQMENUSEL"), QStringLiteral("AUTORIZAMATKQ")};
}

namespace {

// The restricted user's company and user keys, bound.
QVariantList whoOf(const FinderSearch &search)
{
    // An empty list lets callers append the result in both cases without shifting any other value.
    if (!search.restricted)
        return {};
    return {access::companyKey(search.company), access::userKey(search.user)};
}

// The child's code less n characters. The length never goes below zero: a code of n characters
// or fewer leads nothing.
QString childPrefix(const QString &serverType, int n)
{
    // Stored codes are padded, so the blanks must go before the length is taken. Any server type
    // other than SQLSERVER gets LENGTH and SUBSTR.
    const bool sqlServer = serverType == QLatin1String("SQLSERVER");
    const QString len = sqlServer ? QStringLiteral("LEN(RTRIM(ZUVHMENUSEL1.FUNCAO))")
                                  : QStringLiteral("LENGTH(TRIM(ZUVHMENUSEL1.FUNCAO))");
    const QString sub = sqlServer ? QStringLiteral("SUBSTRING") : QStringLiteral("SUBSTR");
    // For the child code 1203, n = 1 gives 120 and n = 2 gives 12. The three-text arg() fills
    // every marker in one pass, so %2 and %3 may repeat.
    return QStringLiteral("%1(ZUVHMENUSEL1.FUNCAO, 1, CASE WHEN %2 > %3 THEN %2 - %3 ELSE 0 END)")
        .arg(sub, len, QString::number(n));
}

} // namespace

platform::Statement finderExistence(const FinderTables &t, const FinderSearch &search)
{
    // Company, user and pattern are bound in that order, matching the three placeholders.
    if (search.restricted)
        return {QStringLiteral("SELECT DISTINCT %2.CODIGOEMP FROM %2, %1 WHERE %2.CODIGOEMP = ? AND %2.MATRICULA = ? "
                               "AND %2.FUNCAO = %1.FUNCAO AND %1.DESCRICAO LIKE ? ORDER BY 1")
                    .arg(t.catalogue, t.authorisations),
                whoOf(search) + QVariantList{search.pattern}};
    return {QStringLiteral("SELECT DISTINCT FUNCAO FROM %1 WHERE DESCRICAO LIKE ? ORDER BY 1").arg(t.catalogue),
            {search.pattern}};
}

platform::Statement finderList(const FinderTables &t, const FinderSearch &search, bool menus, const QString &serverType)
{
    const bool restricted = search.restricted;
    const QVariantList who = whoOf(search);
    const QString &pattern = search.pattern;
    // finderRows reads these four columns as 0 to 3, and the ORDER BY 1, 3 used below means code,
    // then module.
    const QString columns = QStringLiteral("SELECT %1.FUNCAO AS FUNCAO, %1.DESCRICAO AS DESCRICAOF, %1.MODULO AS MODULO, "
                                           "%1.NOME AS NOME FROM %1")
                                .arg(t.catalogue);
    // The entry's own authorisation for a restricted user.
    const QString authFrom = restricted ? QStringLiteral(", ") + t.authorisations : QString();
    const QString authWhere = restricted ? QStringLiteral(" AND %1.CODIGOEMP = ? AND %1.MATRICULA = ? AND %1.FUNCAO = %2.FUNCAO")
                                               .arg(t.authorisations, t.catalogue)
                                         : QString();
    // The pattern's placeholder stands before those of authWhere, so in this selection the pattern
    // is bound ahead of company and user. The menu selection has them the other way round.
    const QString entries = columns + authFrom + QStringLiteral(" WHERE %1.DESCRICAO LIKE ?").arg(t.catalogue);
    if (!menus)
        return {entries + authWhere + QStringLiteral(" ORDER BY 1, 3"), QVariantList{pattern} + who};

    const QString menuCode = QStringLiteral("RTRIM(%1.FUNCAO)").arg(restricted ? t.authorisations : t.catalogue);
    QString child = QStringLiteral("SELECT ZUVHMENUSEL1.FUNCAO FROM %1 ZUVHMENUSEL1").arg(t.catalogue);
    if (restricted)
        child += QStringLiteral(", %1 AUTORIZAMATR1").arg(t.authorisations);
    // Finds an entry one or two characters longer than the menu's code: 1203 counts for menus 120
    // and 12. The NOT LIKE '%&%' keeps submenus from counting as children.
    child += QStringLiteral(" WHERE (") + childPrefix(serverType, 1) + QStringLiteral(" = ") + menuCode
             + QStringLiteral(" OR ") + childPrefix(serverType, 2) + QStringLiteral(" = ") + menuCode
             + QStringLiteral(") AND ZUVHMENUSEL1.DESCRICAO LIKE ? AND ZUVHMENUSEL1.DESCRICAO NOT LIKE '%&%'");
    // Company and user are taken from the outer authorisation row, so this check needs no further
    // bound values.
    if (restricted)
        child += QStringLiteral(" AND AUTORIZAMATR1.CODIGOEMP = %1.CODIGOEMP AND AUTORIZAMATR1.MATRICULA = %1.MATRICULA"
                                " AND AUTORIZAMATR1.FUNCAO = ZUVHMENUSEL1.FUNCAO")
                     .arg(t.authorisations);
    const QString menuSelection = columns + authFrom
                                  + QStringLiteral(" WHERE %1.DESCRICAO LIKE '%&%'").arg(t.catalogue) + authWhere
                                  + QStringLiteral(" AND (%1.DESCRICAO LIKE ? OR EXISTS (").arg(t.catalogue) + child
                                  + QStringLiteral("))");
    // Leaving menus out here keeps UNION ALL from listing one twice. A restricted search binds
    // seven values in all, an open one three.
    const QString entrySelection = entries + QStringLiteral(" AND %1.DESCRICAO NOT LIKE '%&%'").arg(t.catalogue) + authWhere;
    // Menus: the restriction, the menu's own pattern, the child's pattern; then the entries.
    return {menuSelection + QStringLiteral(" UNION ALL ") + entrySelection + QStringLiteral(" ORDER BY 1, 3"),
            who + QVariantList{pattern, pattern} + QVariantList{pattern} + who};
}

void finderRows(platform::Recordset &rs, const RowSink &sink)
{
    if (rs.eof()) {
        sink(ListRow{ListRow::NoData, {QStringLiteral("Sem movimento"), QString(), QString(), QString()}, false});
        return;
    }
    for (; !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(0).trimmed();
        ListRow r{ListRow::Entry, QStringList(4), false};
        // The dashes indent by code length: a description under code 1203 starts with "----". The
        // same call sets the underline flag.
        r.cells[0] = QString(code.size(), QLatin1Char('-')) + shownDescription(rs.text(1), &r.underline);
        r.cells[1] = rtrimmed(rs.text(2));
        // The code is cut only at its end, while the dash count above also ignores leading blanks.
        r.cells[2] = rtrimmed(rs.text(0));
        r.cells[3] = rtrimmed(rs.text(3));
        sink(std::move(r));
    }
}

// ---- Active connections -------------------------------------------------------------------

namespace {

// A final box left at its default "ZZZZZZZZZZZZZZZ" reaches the last stored id: under a
// case-sensitive collation lower-case ids ("Zuv/KQ") sort after it, so that box sets no upper
// bound.
void addRange(platform::Conditions &c, const QString &column, const QString &from, const QString &to)
{
    // Only a box holding exactly fifteen Z drops its upper bound. "ZZZ" padded with blanks differs
    // from this text and still limits the range.
    static const QString Default(15, QLatin1Char('Z'));
    // The lower bound is passed on in both cases; only the upper one depends on the default.
    c.atLeast(column, from);
    if (to != Default)
        c.atMost(column, to);
}

platform::Statement connectionRange(const ConnectionRanges &r)
{
    platform::Conditions c;
    addRange(c, QStringLiteral("INFOCONEX.CODIGOMATRICULA"), r.userFrom, r.userTo);
    addRange(c, QStringLiteral("INFOCONEX.APLICACAO"), r.applicationFrom, r.applicationTo);
    return c.joined();
}

} // namespace

platform::Statement connectionExistence(const ConnectionRanges &ranges)
{
    // Looks at the connections alone, without the user table that connectionList joins, so a
    // positive answer does not promise a row in the list.
    return QStringLiteral("SELECT DISTINCT INFOCONEX.CODIGOMATRICULA AS EMPRESA FROM INFOCONEX WHERE ")
           + connectionRange(ranges);
}

platform::Statement connectionList(const ConnectionRanges &ranges)
{
    // Sorting by column 1 keeps each user's connections together, which connectionRows needs for
    // its user count. Column 5 is the date, newest first.
    return QStringLiteral("SELECT INFOCONEX.CODIGOMATRICULA AS MATRICULA, GRLAMATR.AMATR_NOME AS NOMEMATR, "
                          "INFOCONEX.APLICACAO AS APLICATIVO, INFOCONEX.CONEXAO AS CONEXAO, "
                          "INFOCONEX.DATAATUAL AS DATAATUAL FROM INFOCONEX, GRLAMATR WHERE ")
           + connectionRange(ranges)
           + QStringLiteral(" AND INFOCONEX.CODIGOMATRICULA = GRLAMATR.AMATR_MATRICULA ORDER BY 1, 5 DESC");
}

ConnectionCounts connectionRows(platform::Recordset &rs, const RowSink &sink)
{
    ConnectionCounts counts;
    if (rs.eof()) {
        sink(ListRow{ListRow::NoData, {QStringLiteral("Sem movimento"), QString(), QString(), QString(), QString()}, false});
        return counts;
    }
    QString previous;
    bool first = true;
    for (; !rs.eof(); rs.moveNext()) {
        const QString user = rs.text(0);
        ListRow r{ListRow::Connection, QStringList(5), false};
        // The flag is needed because a blank first id would equal the empty previous and be
        // missed. Ids A, A, B count as two users and three connections.
        if (first || user != previous) {
            ++counts.users;
            r.cells[0] = rtrimmed(user);
            r.cells[1] = rtrimmed(rs.text(1));
        }
        first = false;
        // Keeps the id untrimmed, since the next comparison is made with the raw text.
        previous = user;
        r.cells[2] = rtrimmed(rs.text(2));
        r.cells[3] = rtrimmed(rs.text(3));
        r.cells[4] = modCode::DbDateTime(rs.value(4)).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        ++counts.connections;
        sink(std::move(r));
    }
    return counts;
}


} // namespace admin
