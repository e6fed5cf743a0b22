#include "services/RowModel.h"

#include "services/FixedPoint.h"
#include "services/TextBlocks.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace services {

namespace {

void putAt(QStringList &list, int col, const QString &text)
{
    while (list.size() <= col)
        list.append(QString());
    list[col] = text;
}

} // namespace

RowModel::Row &RowModel::Row::set(int col, const QString &text)
{
    putAt(cells, col, text);
    return *this;
}

RowModel::Row &RowModel::Row::setKey(int col, const QString &key)
{
    putAt(keys, col, key);
    return *this;
}

RowModel::Row &RowModel::Row::setFit(int col, const QString &fitText)
{
    putAt(fits, col, fitText);
    if (col >= 0 && size_t(col) < looks.size())
        looks[size_t(col)].ownFit = true;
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

namespace {
const QString NoText;
constexpr int WideNines = 3;   // a wide number is fitted on its text followed by "999"
constexpr int MaxNines = 7;

// The nines that `fit` adds to `text` (0: it is not `text` followed by nines).
int ninesAfter(const QString &text, const QString &fit)
{
    const qsizetype n = fit.size() - text.size();
    if (n <= 0 || n > MaxNines || !fit.startsWith(text))
        return 0;
    for (qsizetype i = text.size(); i < fit.size(); ++i)
        if (fit.at(i) != QLatin1Char('9'))
            return 0;
    return int(n);
}
constexpr qsizetype MaxFitLength = 0x7fff;   // what a look's fitLength holds
} // namespace

qsizetype trimmedLength(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return n;
}

QString RowModel::Row::fit(int col) const
{
    const QString &text = col >= 0 && col < cells.size() ? cells.at(col) : NoText;
    if (col >= 0 && size_t(col) < looks.size() && !looks[size_t(col)].ownFit) {
        const Look &look = looks[size_t(col)];
        if (look.nines > 0)
            return text + QString(look.nines, QLatin1Char('9'));
        return look.fitLength >= 0 ? text.left(look.fitLength) : text;
    }
    return col >= 0 && col < fits.size() ? fits.at(col) : text;
}

RowModel::Row &RowModel::Row::put(int col, const QString &text, int align, const QString &fitText, bool bold, bool shaded)
{
    cells[col] = text;
    Look &look = looks[size_t(col)];
    look.align = qint16(align);
    look.bold = bold;
    look.shaded = shaded;
    look.fit = !fitText.isEmpty();
    look.ownFit = false;
    look.fitLength = -1;
    look.nines = 0;
    // Most cells are fitted on their own text, on it without its trailing blanks or on it
    // followed by nines: only the others keep a fit of their own.
    if (!look.fit || fitText == text)
        return *this;
    if (const int nines = ninesAfter(text, fitText)) {
        look.nines = quint8(nines);
    } else if (fitText.size() < text.size() && fitText.size() <= MaxFitLength && text.startsWith(fitText)) {
        look.fitLength = qint16(fitText.size());
    } else {
        look.ownFit = true;
        if (fits.size() < cells.size())
            fits.resize(cells.size());
        fits[col] = fitText;
    }
    return *this;
}

RowModel::Row &RowModel::Row::putText(int col, const QString &text, bool bold)
{
    cells[col] = text;
    Look &look = looks[size_t(col)];
    const qsizetype n = trimmedLength(text);
    if (n < text.size() && n > MaxFitLength)
        return put(col, text, AlignLeft, text.left(n), bold, true);
    look.align = AlignLeft;
    look.bold = bold;
    look.shaded = true;
    look.fit = n > 0;
    look.ownFit = false;
    look.nines = 0;
    look.fitLength = n < text.size() ? qint16(n) : qint16(-1);
    return *this;
}

RowModel::Row &RowModel::Row::putNumber(int col, const QString &formatted, bool wide, bool bold)
{
    cells[col] = formatted;
    Look &look = looks[size_t(col)];
    look.align = AlignRight;
    look.bold = bold;
    look.shaded = true;
    look.fit = wide || !formatted.isEmpty();
    look.ownFit = false;
    look.nines = wide ? WideNines : 0;
    look.fitLength = -1;
    return *this;
}

void RowModel::Row::Looks::resize(size_t count)
{
    if (count > m_size) {
        Look *fresh = m_model->takeLooks(count, Look());
        std::copy(begin(), end(), fresh);
        m_first = fresh;
    }
    m_size = quint32(count);
}

RowModel::Row::Look *RowModel::takeLooks(size_t count, const Row::Look &look, const Row::Look *from)
{
    if (count == 0)
        return nullptr;
    while (m_lookChunk < m_lookChunks.size() && m_lookUsed + count > m_lookChunks[m_lookChunk].capacity) {
        ++m_lookChunk;
        m_lookUsed = 0;
    }
    if (m_lookChunk == m_lookChunks.size()) {
        const size_t capacity = std::max(LookChunk, count);
        m_lookChunks.push_back({std::make_unique<Row::Look[]>(capacity), capacity});
        m_lookUsed = 0;
    }
    Row::Look *out = m_lookChunks[m_lookChunk].looks.get() + m_lookUsed;
    m_lookUsed += count;
    if (from)
        std::copy(from, from + count, out);
    else
        std::fill(out, out + count, look);
    return out;
}

RowModel::Row &RowModel::addCells(Kind kind, int columns)
{
    Row &r = add(kind);
    r.bold = false;
    r.cells.reserve(columns + 1);   // room for a hidden key column appended after the row is written
    r.cells.resize(columns);
    Row::Look blank;
    blank.fit = false;
    r.looks.m_first = takeLooks(size_t(columns), blank);
    r.looks.m_size = quint32(columns);
    return r;
}

RowModel::Row &RowModel::addCells(Kind kind, const std::vector<Row::Look> &looks)
{
    Row &r = add(kind);
    r.bold = false;
    r.cells.resize(qsizetype(looks.size()));
    r.looks.m_first = takeLooks(looks.size(), Row::Look(), looks.data());
    r.looks.m_size = quint32(looks.size());
    return r;
}

RowModel::Row &RowModel::add(Kind kind, const QStringList &cells)
{
    Row r;
    r.kind = kind;
    r.cells = cells;
    r.bold = kind != Kind::Detail;
    r.looks.m_model = this;
    if (kind == Kind::Heading || kind == Kind::Subtotal)
        ++m_groups;
    m_rows.push_back(std::move(r));
    return m_rows.back();
}

void RowModel::clear()
{
    m_rows.clear();
    m_groups = 0;
    m_lookChunk = 0;
    m_lookUsed = 0;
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

namespace {

QString formatGrouped(Currency value, int decimals, TextBlocks &blocks)
{
    if (value.isZero())
        return services::formatGrouped(value, decimals);
    char buf[48];
    const char *first = formatGroupedInto(value, decimals, buf);
    return blocks.add(first, buf + 47 - first);
}

} // namespace

QString formatQuantity(Currency value, TextBlocks &blocks)
{
    return formatGrouped(value, 3, blocks);
}

QString formatMoney(Currency value, TextBlocks &blocks)
{
    return formatGrouped(value, 2, blocks);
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
    const qsizetype n = trimmedLength(text);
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

CellRow::CellRow(const RowModel::Row &row) : cells(size_t(row.cells.size())), background(row.background)
{
    for (int c = 0; c < int(row.cells.size()); ++c) {
        Cell &cell = cells[size_t(c)];
        cell.text = row.cells.at(c);
        if (size_t(c) < row.looks.size()) {
            const RowModel::Row::Look &look = row.looks[size_t(c)];
            cell.align = look.align;
            cell.bold = look.bold;
            cell.shaded = look.shaded;
            if (look.fit)
                cell.fit = row.fit(c);
        }
    }
}

void textCell(RowModel::Row &row, int col, const QString &t, const QString &after, bool bold)
{
    if (after.isEmpty())
        row.putText(col, t, bold);
    else
        row.put(col, t, AlignLeft, trimRight(t) + after, bold, true);
}

RowModel::Row &appendCellRow(RowModel &model, RowModel::Kind kind, CellRow &&row)
{
    const int n = int(row.cells.size());
    RowModel::Row &out = model.addCells(kind, n);
    out.background = row.background;
    for (int c = 0; c < n; ++c) {
        const Cell &cell = row.cells[size_t(c)];
        out.put(c, cell.text, cell.align, cell.fit, cell.bold, cell.shaded);
    }
    return out;
}

} // namespace services
