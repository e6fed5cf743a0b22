#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <utility>

namespace platform {

// A statement text and the values bound to its parameters (each '?' in order). Every value that
// comes from a field, a setting or a stored row travels here, never inside the text; a literal
// stays in the text only where a value cannot be bound (a name, a keyword of the dialect).
struct Statement
{
    QString sql;
    QVariantList values;

    Statement() = default;
    // A text without parameters converts, so that a fixed statement needs no ceremony.
    Statement(QString text, QVariantList bound = {}) : sql(std::move(text)), values(std::move(bound)) {}
    Statement(const char *text) : sql(QString::fromUtf8(text)) {}

    // Appends text, and the values of the parameters it holds.
    Statement &add(const QString &text, const QVariantList &bound = {})
    {
        sql += text;
        values += bound;
        return *this;
    }
    // Appends text holding one parameter for `value`.
    Statement &bind(const QString &text, const QVariant &value)
    {
        sql += text;
        values.append(value);
        return *this;
    }
    Statement &operator+=(const Statement &other)
    {
        sql += other.sql;
        values += other.values;
        return *this;
    }
    Statement &operator+=(const QString &text)
    {
        sql += text;
        return *this;
    }
    friend Statement operator+(Statement a, const Statement &b) { return a += b; }
    friend Statement operator+(Statement a, const QString &b) { return a += b; }
    friend Statement operator+(const QString &a, const Statement &b) { return Statement(a) += b; }

    bool operator==(const Statement &) const = default;
};

// The conditions of a WHERE (or of a join), joined by AND, each with its bound values: what the
// statement builders of the windows repeat (a range between two boxes, a lower or upper bound, an
// IN list of ticked options).
class Conditions
{
public:
    // Any condition, with the values of its parameters.
    Conditions &add(const QString &condition, const QVariantList &bound = {});
    Conditions &add(const Statement &condition) { return add(condition.sql, condition.values); }
    // column = ?
    Conditions &equal(const QString &column, const QVariant &value);
    // column >= ?   /   column <= ?
    Conditions &atLeast(const QString &column, const QVariant &value);
    Conditions &atMost(const QString &column, const QVariant &value);
    // column >= ? AND column <= ?  (the range between an initial and a final box)
    Conditions &range(const QString &column, const QVariant &from, const QVariant &to);
    // column BETWEEN ? AND ?
    Conditions &between(const QString &column, const QVariant &from, const QVariant &to);
    // column IN (?, ?, ...); no value: a condition that no row meets.
    Conditions &in(const QString &column, const QVariantList &options);

    bool isEmpty() const { return m_parts.isEmpty(); }
    // The conditions joined by " AND " (empty text when there is none).
    Statement joined() const;
    // `lead` and the joined conditions (" WHERE a AND b"); nothing when there is none.
    Statement prefixed(const QString &lead) const;
    Statement where() const { return prefixed(QStringLiteral(" WHERE ")); }

private:
    QStringList m_parts;
    QVariantList m_values;
};

} // namespace platform
