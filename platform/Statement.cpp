/*
 * Gathers SQL conditions and their bound values in two lists and joins the conditions with AND
 * when asked. The helpers all end in add(), which appends text and values together, so the values
 * keep the order of the '?' marks they fill.
 */
#include "platform/Statement.h"

namespace platform {

Conditions &Conditions::add(const QString &condition, const QVariantList &bound)
{
    m_parts.append(condition);
    m_values += bound;
    return *this;
}

Conditions &Conditions::equal(const QString &column, const QVariant &value)
{
    return add(column + QStringLiteral(" = ?"), {value});
}

Conditions &Conditions::atLeast(const QString &column, const QVariant &value)
{
    return add(column + QStringLiteral(" >= ?"), {value});
}

Conditions &Conditions::atMost(const QString &column, const QVariant &value)
{
    return add(column + QStringLiteral(" <= ?"), {value});
}

Conditions &Conditions::range(const QString &column, const QVariant &from, const QVariant &to)
{
    return atLeast(column, from).atMost(column, to);
}

Conditions &Conditions::between(const QString &column, const QVariant &from, const QVariant &to)
{
    return add(column + QStringLiteral(" BETWEEN ? AND ?"), {from, to});
}

Conditions &Conditions::in(const QString &column, const QVariantList &options)
{
    // Standard SQL has no empty IN list, so the always-false test takes its place and binds
    // nothing.
    if (options.isEmpty())
        return add(QStringLiteral("1 = 0"));
    QString marks;
    marks.reserve(options.size() * 3);
    for (qsizetype i = 0; i < options.size(); ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return add(column + QStringLiteral(" IN (") + marks + QLatin1Char(')'), options);
}

// The parts are joined as given, without parentheses, so a condition that holds an OR must bring
// its own.
Statement Conditions::joined() const
{
    return Statement(m_parts.join(QStringLiteral(" AND ")), m_values);
}

Statement Conditions::prefixed(const QString &lead) const
{
    // The lead is dropped too, so no WHERE is left dangling.
    if (m_parts.isEmpty())
        return {};
    return lead + joined();
}

} // namespace platform
