#include "services/RowModel.h"

#include "services/FixedPoint.h"

#include <QApplication>
#include <QPalette>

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

// ---------------------------------------------------------------- building rows cell by cell

using platform::Currency;

QString formatQuantity(Currency value)
{
    return formatGrouped(value, 3);
}

QString formatMoney(Currency value)
{
    return formatGrouped(value, 2);
}

QString formatCount(int count, bool zeroAsDigit)
{
    if (count == 0 && !zeroAsDigit)
        return QString();
    const QString t = formatGrouped(Currency::fromInt(count), 2);
    return t.left(t.size() - 3);
}

QString showDate(const QString &d)
{
    if (d.size() < 8)
        return d.mid(6, 2) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.left(4);
    // One string, written in place: the listings show a date on every line.
    QString out(10, Qt::Uninitialized);
    QChar *o = out.data();
    const QChar *i = d.constData();
    o[0] = i[6];
    o[1] = i[7];
    o[2] = QLatin1Char('/');
    o[3] = i[4];
    o[4] = i[5];
    o[5] = QLatin1Char('/');
    for (int k = 0; k < 4; ++k)
        o[6 + k] = i[k];
    return out;
}

QString trimRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == text.size() ? text : text.left(n);
}

void CellRow::text(int col, const QString &t, const QString &after)
{
    Cell &c = cells[size_t(col)];
    c.text = t;
    c.fit = trimRight(t) + after;
    c.align = AlignLeft;
    c.shaded = true;
}

void CellRow::number(int col, const QString &formatted, bool wide)
{
    Cell &c = cells[size_t(col)];
    c.text = formatted;
    c.fit = wide ? formatted + QStringLiteral("999") : formatted;
    c.align = AlignRight;
    c.shaded = true;
}

void CellRow::heading(int col, const QString &text, int align)
{
    Cell &c = cells[size_t(col)];
    c.text = text;
    if (!text.isEmpty()) {
        c.fit = text;
        c.align = align;
    }
}

QColor lightGrey()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

RowModel::Row &appendCellRow(RowModel &model, RowModel::Kind kind, CellRow &&row)
{
    const int n = int(row.cells.size());
    RowModel::Row &out = model.add(kind);
    out.bold = false;
    out.background = row.background;
    out.looks.resize(size_t(n));
    out.cells.reserve(n);
    out.fits.reserve(n);
    for (int c = 0; c < n; ++c) {
        Cell &cell = row.cells[size_t(c)];
        RowModel::Row::Look &look = out.looks[size_t(c)];
        look.align = cell.align;
        look.bold = cell.bold;
        look.shaded = cell.shaded;
        look.fit = !cell.fit.isEmpty();
        out.cells.append(std::move(cell.text));
        out.fits.append(std::move(cell.fit));
    }
    return out;
}

} // namespace services
