/*
 * Stores result rows in chunks that stay in place, with their texts in a slot store and their cell
 * looks in separate chunks. A writer calls add() or addCells() and then fills the returned row,
 * which reaches the stores through the model pointer in its looks. Adding the next row settles the
 * one before: its looks are replaced by an identical run already held, or become a new shared run.
 * Later changes through the non-const accessors first copy a shared run. clear() destroys the rows
 * but keeps the chunks, and replaces the text store only if someone else still holds it. The rest
 * formats numbers and dates and converts between CellRow and model rows.
 */
#include "services/RowModel.h"

#include "services/FixedPoint.h"
#include "services/TextBlocks.h"

#include <QApplication>
#include <QHashFunctions>
#include <QPalette>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace services {

namespace {

void putAt(QStringList &list, int col, const QString &text)
{
    while (list.size() <= col)
        list.append(QString());
    list[col] = text;
}

} // namespace

void RowModel::Row::resizeCells(int count)
{
    // The slots belong to the model, so this works only on a row made by RowModel::add, which sets
    // m_model.
    cells.resize(*looks.m_model->m_slots, count);
}

RowModel::Row &RowModel::Row::set(int col, const QString &text)
{
    if (col >= cells.size())
        cells.resize(*looks.m_model->m_slots, col + 1);
    cells[col] = text;
    return *this;
}

RowModel::Row &RowModel::Row::setKey(int col, const QString &key)
{
    // The third argument leaves room for a key per cell, so setting keys column by column need not
    // move the run each time.
    if (col >= keys.size())
        keys.resize(*looks.m_model->m_slots, col + 1, std::max(col + 1, cells.size()));
    keys[col] = key;
    return *this;
}

RowModel::Row &RowModel::Row::setFit(int col, const QString &fitText)
{
    putAt(fits, col, fitText);
    // Where the column has a look, fit() reads the list only if ownFit is set; without this line
    // the text just stored would be ignored.
    if (col >= 0 && size_t(col) < looks.size())
        looks[size_t(col)].ownFit = true;
    return *this;
}

RowModel::Row &RowModel::Row::setUnderline(int col, bool on)
{
    // The mask has 32 bits, and a shift by 32 or more is undefined, so columns from 32 on are left
    // without underline.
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
constexpr int MaxNines = 7;

// The nines that `fit` adds to `text` (0: it is not `text` followed by nines).
int ninesAfter(const QString &text, const QString &fit)
{
    // "12.50" with the fit "12.50999" gives 3; equal texts give 0, as does anything longer than
    // MaxNines.
    const qsizetype n = fit.size() - text.size();
    if (n <= 0 || n > MaxNines || !fit.startsWith(text))
        return 0;
    for (qsizetype i = text.size(); i < fit.size(); ++i)
        if (fit.at(i) != QLatin1Char('9'))
            return 0;
    return int(n);
}
constexpr qsizetype MaxFitLength = 0x7fff;   // what a look's fitLength holds
constexpr qsizetype MaxBlanks = 0xff;         // what a look's blanks hold

// The blanks that `fit` adds to the first `kept` characters of `text` (-1: it is not those
// followed by blanks).
int blanksAfter(const QString &text, qsizetype kept, const QString &fit)
{
    // Zero is a valid answer here, hence -1 for no match: with "abc  " and kept = 3, the fit "abc"
    // gives 0 and "abc " gives 1.
    const qsizetype n = fit.size() - kept;
    if (n < 0 || n > MaxBlanks || QStringView(fit).left(kept) != QStringView(text).left(kept))
        return -1;
    for (qsizetype i = kept; i < fit.size(); ++i)
        if (fit.at(i) != QLatin1Char(' '))
            return -1;
    return int(n);
}
} // namespace

qsizetype trimmedLength(const QString &text)
{
    qsizetype n = text.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(text.constData());
#if defined(__SSE2__)
    // The blanks that pad the store's fixed-length texts, eight at a time.
    const __m128i blank = _mm_set1_epi16(' ');
    for (; n >= 8; n -= 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + n - 8));
        // Each blank character sets two mask bits, so after the inversion the set bits mark the
        // other characters. If the last of those is at index 2 of the eight, the highest set bit
        // is bit 5, bit_width is 6, and the text ends 3 characters into this group.
        const unsigned others = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, blank))) & 0xffffu;
        if (others != 0)   // the last of them ends the text: two mask bits a character
            return n - 8 + qsizetype(std::bit_width(others) / 2);
    }
#endif
    // Handles the fewer than eight characters left at the front, or the whole text where SSE2 is
    // not available.
    while (n > 0 && d[n - 1] == u' ')
        --n;
    return n;
}

QString RowModel::Row::fit(int col) const
{
    const QString &text = col >= 0 && col < cells.size() ? cells.at(col) : NoText;
    // A look without ownFit describes the sample relative to the cell's text, so the sample is
    // rebuilt here and nothing is read from fits. The nines are tested before the trimmed form and
    // the length, so writers must reset the forms they do not use.
    if (col >= 0 && size_t(col) < looks.size() && !std::as_const(looks)[size_t(col)].ownFit) {
        const Look &look = std::as_const(looks)[size_t(col)];
        if (look.nines > 0)
            return text + QString(look.nines, QLatin1Char('9'));
        if (look.fitTrimmed)
            return text.left(trimmedLength(text)) + QString(look.blanks, QLatin1Char(' '));
        return look.fitLength >= 0 ? text.left(look.fitLength) : text;
    }
    return col >= 0 && col < fits.size() ? fits.at(col) : text;
}

RowModel::Row &RowModel::Row::put(int col, const QString &text, int align, const QString &fitText, bool bold, bool shaded)
{
    cells[col] = text;
    // Taking the reference through the non-const operator gives the row its own looks first, so
    // the writes below cannot reach other rows. Every field is then set, because looks are
    // compared as bytes and a leftover value would keep equal cells from sharing.
    Look &look = looks[size_t(col)];
    look.align = qint8(align);
    look.bold = bold;
    look.shaded = shaded;
    look.fit = !fitText.isEmpty();
    look.ownFit = false;
    look.fitTrimmed = false;
    look.blanks = 0;
    look.fitLength = -1;
    look.nines = 0;
    look.grouped = false;
    // Most cells are fitted on their own text, on it without its trailing blanks (followed by
    // blanks or not) or on it followed by nines: only the others keep a fit of their own.
    if (!look.fit || fitText == text)
        return *this;
    // The compact forms are tried in turn. For the text "ABC  ", the fit "ABC" is stored as
    // trimmed with 0 blanks and "AB" as a length of 2; for "12.50", the fit "12.50999" is stored
    // as three nines. An unrelated sample goes to the row's fits list.
    if (const int blanks = blanksAfter(text, trimmedLength(text), fitText); blanks >= 0) {
        look.fitTrimmed = true;
        look.blanks = quint8(blanks);
    } else if (const int nines = ninesAfter(text, fitText)) {
        look.nines = quint8(nines);
    } else if (fitText.size() < text.size() && fitText.size() <= MaxFitLength && text.startsWith(fitText)) {
        look.fitLength = qint16(fitText.size());
    } else {
        look.ownFit = true;
        looks.m_model->setOwnFit(*this, col, fitText);
    }
    return *this;
}

RowModel::Row &RowModel::Row::putText(int col, const QString &text, bool bold, quint8 blanksAfter)
{
    cells[col] = text;
    Look &look = looks[size_t(col)];
    look.align = AlignLeft;
    look.bold = bold;
    look.shaded = true;
    // A text that is empty or all blanks, with no blanks asked after it, must not widen the
    // column.
    look.fit = blanksAfter > 0 || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != QLatin1Char(' '); });
    look.ownFit = false;
    look.nines = 0;
    look.fitLength = -1;
    look.fitTrimmed = true;   // the same look whatever the blanks after the text
    look.blanks = blanksAfter;
    look.grouped = false;
    return *this;
}

void RowModel::Row::Looks::resize(size_t count)
{
    // Only growth takes a new run; shrinking just lowers the size, and a later growth copies the
    // remaining looks and fills the rest with defaults. The old run stays taken until clear().
    if (count > m_size) {
        Look *fresh = m_model->takeLooks(count, Look());
        std::copy(m_first, m_first + m_size, fresh);
        m_first = fresh;
        m_shared = false;
    }
    m_size = quint32(count);
}

void RowModel::Row::Looks::unshare()
{
    // Copies the shared run to a place of its own, so the other rows that point to it keep their
    // looks.
    m_first = m_model->takeLooks(m_size, Look(), m_first);
    m_shared = false;
}

namespace {

// Looks are compared and hashed as their bytes: no padding between their members.
static_assert(sizeof(RowModel::Row::Look) == 12);

size_t hashOfLooks(const RowModel::Row::Look *first, size_t count)
{
    // Seeded: Qt then hashes with the processor's AES instructions where it has them.
    return qHashBits(first, count * sizeof(RowModel::Row::Look), QHashSeed::globalSeed());
}

bool sameLooks(const RowModel::Row::Look *a, const RowModel::Row::Look *b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(RowModel::Row::Look)) == 0;
}

} // namespace

// Gives the row a run of looks held once for all rows that look alike. The last eight runs used
// are compared directly, which saves hashing; after that the hash table is searched, and a run not
// found there is registered. An already shared or empty run is left alone.
void RowModel::shareLooks(Row &row)
{
    Row::Looks &l = row.looks;
    if (l.m_shared || l.m_size == 0)
        return;
    // The rows of a listing take a handful of looks in turn: the runs shared last come first.
    for (const quint32 recent : m_recentRuns)
        if (recent && m_lookRuns[recent - 1].size == l.m_size && sameLooks(m_lookRuns[recent - 1].first, l.m_first, l.m_size)) {
            shareRun(l, m_lookRuns[recent - 1]);
            return;
        }
    const size_t hash = hashOfLooks(l.m_first, l.m_size);
    // With 64 entries, the 33rd run triggers the growth, since 64 is less than 2 * 33. Free
    // entries therefore remain, which is what ends the probe loops, and the size stays a power of
    // two, which the masks below rely on.
    if (m_lookTable.size() < 2 * (m_lookRuns.size() + 1)) {
        // Grown to keep it at most half full.
        std::vector<quint32> table(std::max<size_t>(64, m_lookTable.size() * 2), 0);
        for (size_t i = 0; i < m_lookRuns.size(); ++i) {
            size_t at = m_lookRuns[i].hash & (table.size() - 1);
            while (table[at])
                at = (at + 1) & (table.size() - 1);
            // Entries hold the run's index plus one, so that 0 can mean free.
            table[at] = quint32(i + 1);
        }
        m_lookTable.swap(table);
    }
    const size_t mask = m_lookTable.size() - 1;
    size_t at = hash & mask;
    for (; m_lookTable[at]; at = (at + 1) & mask) {
        const LookRun &run = m_lookRuns[m_lookTable[at] - 1];
        // The hash and size are cheap filters; only the byte comparison decides, since different
        // looks may have the same hash.
        if (run.hash == hash && run.size == l.m_size && sameLooks(run.first, l.m_first, l.m_size)) {
            m_recentRuns[m_nextRecent++ % m_recentRuns.size()] = m_lookTable[at];
            shareRun(l, run);
            return;
        }
    }
    // The row's own looks become the run without a copy. The search stopped at a free entry, so
    // `at` is where the run belongs.
    m_lookRuns.push_back({l.m_first, l.m_size, hash});
    m_lookTable[at] = quint32(m_lookRuns.size());
    m_recentRuns[m_nextRecent++ % m_recentRuns.size()] = m_lookTable[at];
    // Marked as shared even for its first owner, so that a later change to this row copies the run
    // instead of altering it for the others.
    l.m_shared = true;
}

// Points the row to an existing run. If 120 looks of the chunk are in use and this row's 20 start
// at 100, the count falls back to 100; looks that are not the last taken stay taken until clear().
void RowModel::shareRun(Row::Looks &l, const LookRun &run)
{
    // Its own looks were the last taken: given back for the next row.
    if (m_lookChunk < m_lookChunks.size() && m_lookUsed >= l.m_size
        && l.m_first == m_lookChunks[m_lookChunk].data() + m_lookUsed - l.m_size)
        m_lookUsed -= l.m_size;
    // The const is cast away only to fit the member's type: with m_shared set, own() copies the
    // run before handing out anything writable.
    l.m_first = const_cast<Row::Look *>(run.first);
    l.m_shared = true;
}

RowModel::Row::Look *RowModel::takeLooks(size_t count, const Row::Look &look, const Row::Look *from)
{
    if (count == 0)
        return nullptr;
    // A run must be contiguous, so a chunk without enough space left is passed over. After clear()
    // this also walks through the chunks kept from the last fill.
    while (m_lookChunk < m_lookChunks.size() && m_lookUsed + count > m_lookChunks[m_lookChunk].capacity()) {
        ++m_lookChunk;
        m_lookUsed = 0;
    }
    if (m_lookChunk == m_lookChunks.size()) {
        // Rows that look alike share their looks, so most fills take few: the chunks start
        // small (from the heap) and grow to a large page.
        const size_t next = m_lookChunks.empty() ? FirstLookChunk
                                                 : std::min(LookChunk, m_lookChunks.back().capacity() * 2);
        // A run longer than the planned chunk gets a chunk of its own length.
        m_lookChunks.emplace_back(std::max(next, count));
        m_lookUsed = 0;
    }
    Row::Look *out = m_lookChunks[m_lookChunk].data() + m_lookUsed;
    m_lookUsed += count;
    if (from)
        std::uninitialized_copy_n(from, count, out);
    else
        std::uninitialized_fill_n(out, count, look);
    return out;
}

RowModel::Row &RowModel::addCells(Kind kind, int columns, int room)
{
    // add() comes before takeLooks() because it settles the previous row, whose looks can be given
    // back only while they are the last taken.
    Row &r = add(kind);
    r.bold = false;
    r.cells.resize(*m_slots, columns, room);
    Row::Look blank;
    // A default look would widen the column to the cell; a blank cell must not until a put decides
    // it.
    blank.fit = false;
    r.looks.m_first = takeLooks(size_t(columns), blank);
    r.looks.m_size = quint32(columns);
    return r;
}

RowModel::Row &RowModel::addCells(Kind kind, const std::vector<Row::Look> &looks)
{
    Row &r = add(kind);
    r.bold = false;
    r.cells.resize(*m_slots, int(looks.size()));
    r.looks.m_first = takeLooks(looks.size(), Row::Look(), looks.data());
    r.looks.m_size = quint32(looks.size());
    return r;
}

RowModel::~RowModel()
{
    clear();
}

// The returned reference stays valid while further rows are added, since chunks do not move, but
// the row's looks may be shared from the next add() on.
RowModel::Row &RowModel::add(Kind kind, const QStringList &cells)
{
    if (m_size > 0)
        shareLooks(at(m_size - 1));   // written by now
    if (size_t(m_size) == m_rowChunks.size() * RowChunk)
        m_rowChunks.emplace_back(RowChunk);
    // The chunk is only room for rows: each row is constructed in place here and destroyed by hand
    // in clear().
    Row &r = *new (&at(m_size)) Row;
    ++m_size;
    r.kind = kind;
    if (!cells.isEmpty()) {
        r.cells.resize(*m_slots, int(cells.size()));
        std::copy(cells.cbegin(), cells.cend(), &r.cells[0]);
    }
    r.bold = kind != Kind::Detail;
    // The row's builders and texts() reach the model through this pointer, so it must be set
    // before the row is handed out.
    r.looks.m_model = this;
    // Counted from the kind given here; changing a row's kind afterwards would not update
    // hasGroups().
    if (kind == Kind::Heading || kind == Kind::Subtotal)
        ++m_groups;
    return r;
}

void RowModel::setOwnFit(Row &row, int col, const QString &fit)
{
    // Shared only where every column of the row has a look: a column without one reads its fit.
    const qsizetype columns = row.cells.size();
    if (col < row.fits.size() && row.fits.at(col) == fit)
        return;   // the list it shares holds it already
    // Takes the previous list whole when it has the same sample in this column. Its entries for
    // other columns do no harm, because fit() reads them only where a look has ownFit; that is why
    // each column must have a look.
    if (row.fits.isEmpty() && m_lastFits.size() == columns && qsizetype(row.looks.size()) >= columns
        && m_lastFits.at(col) == fit) {
        row.fits = m_lastFits;
        return;
    }
    if (row.fits.size() < columns)
        row.fits.resize(columns);
    // Writing detaches the list from any row that shares it, so the earlier rows keep their
    // samples.
    row.fits[col] = fit;
    if (qsizetype(row.looks.size()) >= columns)
        m_lastFits = row.fits;
}

void RowModel::clear()
{
    for (int i = 0; i < m_size; ++i)
        std::destroy_at(&at(i));
    m_size = 0;
    m_groups = 0;
    m_lookChunk = 0;
    m_lookUsed = 0;
    // The runs point into look chunks that the next fill overwrites, so the runs, the table and
    // the recent entries must be forgotten together.
    m_lookRuns.clear();
    m_lookTable.clear();
    m_recentRuns = {};
    m_lastFits.clear();
    // The texts go with the rows; a grid that still shows them keeps the store it holds.
    if (m_store.use_count() == 1)
        m_slots->reset();
    else
        freshStore();
}

void RowModel::freshStore()
{
    // The writable pointer is kept apart because m_store holds the object as const void; the
    // shared pointer still destroys it as TextSlots.
    auto store = std::make_shared<platform::TextSlots>();
    m_slots = store.get();
    m_store = std::move(store);
}

void RowModel::reserve(int rows)
{
    // Adds whole chunks up to the wanted total and never removes one; a negative count asks for
    // nothing.
    while (m_rowChunks.size() * RowChunk < size_t(std::max(rows, 0)))
        m_rowChunks.emplace_back(RowChunk);
}

int RowModel::indexOf(const Row *row) const
{
    for (size_t c = 0; c < m_rowChunks.size(); ++c) {
        const Row *first = m_rowChunks[c].data();
        // Rows are contiguous only within a chunk, so each chunk's range is tested. A pointer into
        // room that holds no row yet gives -1.
        if (row >= first && row < first + RowChunk) {
            const size_t index = c * RowChunk + size_t(row - first);
            return index < size_t(m_size) ? int(index) : -1;
        }
    }
    return -1;
}

int RowModel::count(Kind kind) const
{
    int n = 0;
    for (int i = 0; i < m_size; ++i)
        n += at(i).kind == kind ? 1 : 0;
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
    char16_t buf[48];
    const char16_t *first = formatGroupedInto(value, decimals, buf);
    // The text ends at buf + 47, so its length is the distance from its first character: "12.50"
    // starts at buf + 42 and has 5.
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
    // The code below reads eight characters unchecked, so shorter texts take the slower way, where
    // missing parts come out empty: "2024" gives "//2024".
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
    // The year goes last: "20240131" becomes "31/01/2024". Characters after the eighth are
    // ignored.
    for (int k = 0; k < 4; ++k)
        o[6 + k] = i[k];
    return out;
}

QString trimRight(const QString &text)
{
    const qsizetype n = trimmedLength(text);
    // Without trailing blanks the same string is returned, which shares its data instead of
    // copying it.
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
    // Cells without a look keep the defaults of Cell, and a fit is copied only where the look
    // widens the column. Keys, underlining, the text colour and the row's own bold are not carried
    // over.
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
    // Up to 255 blanks fit in the look's counter, so no sample string has to be built; an empty
    // `after` counts as 0 blanks. Anything else goes through put().
    if (after.size() <= MaxBlanks && std::all_of(after.cbegin(), after.cend(), [](QChar c) { return c == QLatin1Char(' '); }))
        row.putText(col, t, bold, quint8(after.size()));   // the headings' texts: fitted with room after them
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
        // put() reduces the cell's sample to a compact form where it can, so rows appended this
        // way can share looks too.
        out.put(c, cell.text, cell.align, cell.fit, cell.bold, cell.shaded);
    }
    return out;
}

} // namespace services
