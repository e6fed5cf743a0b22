#include "services/RowModel.h"

namespace services {

namespace {

void put(QStringList &list, int col, const QString &text)
{
    while (list.size() <= col)
        list.append(QString());
    list[col] = text;
}

} // namespace

RowModel::Row &RowModel::Row::set(int col, const QString &text)
{
    put(cells, col, text);
    return *this;
}

RowModel::Row &RowModel::Row::setKey(int col, const QString &key)
{
    put(keys, col, key);
    return *this;
}

RowModel::Row &RowModel::Row::setFit(int col, const QString &fitText)
{
    put(fits, col, fitText);
    return *this;
}

RowModel::Row &RowModel::Row::setUnderline(int col, bool on)
{
    if (col >= 0 && col < 32) {
        if (on)
            underlined |= 1u << col;
        else
            underlined &= ~(1u << col);
    }
    return *this;
}

RowModel::Row &RowModel::add(Kind kind, const QStringList &cells)
{
    Row r;
    r.kind = kind;
    r.cells = cells;
    r.bold = kind != Kind::Detail;
    if (kind == Kind::Heading || kind == Kind::Subtotal)
        ++m_groups;
    m_rows.push_back(std::move(r));
    return m_rows.back();
}

void RowModel::clear()
{
    m_rows.clear();
    m_groups = 0;
}

int RowModel::count(Kind kind) const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += r.kind == kind ? 1 : 0;
    return n;
}

} // namespace services
