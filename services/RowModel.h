#pragma once

#include "platform/Currency.h"
#include "platform/LargeMemory.h"
#include "platform/TextSlots.h"
#include "services/TextBlocks.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace services {

// Asked by a row producer right after it wrote the rows that carry a share of its grand total:
// true when every row written so far is in the grid. The producer adds that share to the grand
// total only then, and ends its walk on false, so that a grid out of capacity shows a grand
// total of exactly the rows it kept. Empty: every row is kept (rows produced for a report).
using RowsKept = std::function<bool()>;

// The answer of a RowsKept check; an empty check keeps every row.
inline bool kept(const RowsKept &check) { return !check || check(); }

// The rows of a query result as a window produces them, before and apart from any grid: the
// grid of the query window, its report and its export file all read them from here.
//
// A row has a kind, a text per column, a sort key per column (where the column sorts by
// something other than its text: a number, a date as yyyymmdd), and its look (bold, colour).
// Group headings, subtotals and the grand total are rows of their own kind; the kind decides
// where they go (the grand total into the totals grid when the window has one) and that a
// result with groups does not sort by the column titles.
class RowModel
{
public:
    enum class Kind : quint8 { Detail, Heading, Subtotal, GrandTotal };

    RowModel() { freshStore(); }
    ~RowModel();
    // Its rows' looks point into its store.
    RowModel(const RowModel &) = delete;
    RowModel &operator=(const RowModel &) = delete;

    struct Row
    {
        Kind kind = Kind::Detail;
        bool bold = false;
        quint32 underlined = 0; // per column (bit n: column n): the cell is shown underlined
        // Per column, held in the model's store (no list of its own); missing cells are blank.
        platform::TextRun cells;
        platform::TextRun keys; // per column: the sort key (missing or empty: none)
        // Per column: the text the column is widened to (missing: the cell; where the cell has
        // a look, only when the look says so).
        QStringList fits;
        QColor colour;          // invalid: the grid's own
        // The look of single cells, where a window's rows set it cell by cell: the alignment
        // (-1: the column's), bold, whether the row's background applies, and whether the
        // column is widened to the cell (an empty cell widens nothing): to its `fits` entry, to
        // its text without the trailing blanks followed by `blanks` blanks, to the first
        // `fitLength` characters of its text, to its text followed by `nines` nines (a wide
        // number), or else to its text; `grouped`: the text is a number in a grouped pattern
        // (putNumber). Looks are compared and hashed as their bytes: no padding between them.
        struct Look
        {
            qint16 fitLength = -1;
            qint8 align = -1;
            bool bold = false;
            bool shaded = false;
            bool fit = true;
            bool ownFit = false;
            bool fitTrimmed = false;
            quint8 blanks = 0;
            quint8 nines = 0;
            bool grouped = false;
            quint8 unused = 0;   // fills what would be padding
        };
        // The looks of a row's cells, held in its model's store: indexed like a vector. Rows
        // that look alike share their looks once the next row is added; changing the looks of
        // such a row gives it looks of its own first (so a reference to a look is good only
        // until the next row is added). resize() gives the row fresh looks.
        class Looks
        {
        public:
            Look &operator[](size_t col) { return own()[col]; }
            const Look &operator[](size_t col) const { return m_first[col]; }
            size_t size() const { return m_size; }
            bool empty() const { return m_size == 0; }
            const Look &front() const { return m_first[0]; }
            Look *begin() { return own(); }
            Look *end() { return own() + m_size; }
            const Look *begin() const { return m_first; }
            const Look *end() const { return m_first + m_size; }
            // `count` looks, the ones held kept and the others default.
            void resize(size_t count);

        private:
            friend class RowModel;
            friend struct Row;
            Look *own()
            {
                if (m_shared)
                    unshare();
                return m_first;
            }
            void unshare();
            Look *m_first = nullptr;
            quint32 m_size = 0;
            bool m_shared = false;
            RowModel *m_model = nullptr;
        };
        Looks looks;               // per column; missing: the column's look
        QColor background;         // of the shaded cells; invalid: none

        QString cell(int col) const { return cells.value(col); }
        QString key(int col) const { return keys.value(col); }
        // The text the column is widened to (whether it is widened at all is the look's).
        QString fit(int col) const;
        bool underline(int col) const { return col >= 0 && col < 32 && (underlined >> col) & 1u; }
        bool isTotal() const { return kind == Kind::Subtotal || kind == Kind::GrandTotal; }
        // The blocks of its model that the texts written into its cells may live in.
        TextBlocks &texts() const { return looks.m_model->m_texts; }

        // Builders: row.set(3, text).key(3, "20240131")...
        Row &set(int col, const QString &text);
        // The row's cells become `count` (the ones held kept, the others blank).
        void resizeCells(int count);
        Row &setKey(int col, const QString &key);
        Row &setFit(int col, const QString &fitText);
        Row &setUnderline(int col, bool on = true);

        // Cells with their look, for the rows of addCells (the cells of CellRow written straight
        // into the row): a text written as given, fitted on itself without its trailing blanks
        // (and followed by `blanksAfter` blanks), left and shaded; a number formatted in a grouped pattern ("##,###,##0.00" and the
        // like: formatMoney, formatQuantity, formatCount), right and shaded, fitted on itself
        // (followed by "999" when wide); a text with its alignment and the text it is fitted on
        // (empty: none).
        Row &putText(int col, const QString &text, bool bold = false, quint8 blanksAfter = 0);
        Row &putNumber(int col, QString formatted, bool wide = false, bool bold = false);
        static constexpr quint8 WideNines = 3;   // a wide number is fitted on its text followed by "999"
        Row &put(int col, const QString &text, int align, const QString &fitText, bool bold = false,
                 bool shaded = false);
    };

    // Appends a row of a kind (headings, subtotals and the grand total are bold).
    Row &add(Kind kind, const QStringList &cells = {});
    Row &detail(const QStringList &cells = {}) { return add(Kind::Detail, cells); }
    Row &heading(const QStringList &cells = {}) { return add(Kind::Heading, cells); }
    Row &subtotal(const QStringList &cells = {}) { return add(Kind::Subtotal, cells); }
    Row &grandTotal(const QStringList &cells = {}) { return add(Kind::GrandTotal, cells); }

    // Appends a row of `columns` blank cells that widen nothing, each of its column's look until
    // a put sets it; not bold as a whole (the rows of the windows that write cell by cell). With
    // `room` beyond `columns`, cells appended later (a hidden key) fit without moving the row's.
    Row &addCells(Kind kind, int columns, int room = 0);
    // The same with the looks of its cells given (a writer's rows that look alike): a cell
    // then takes only its text.
    Row &addCells(Kind kind, const std::vector<Row::Look> &looks);

    void clear();
    // Room for `rows` rows in all.
    void reserve(int rows);
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const Row &at(int index) const { return m_rowChunks[size_t(index) / RowChunk].data()[size_t(index) % RowChunk]; }
    Row &at(int index) { return m_rowChunks[size_t(index) / RowChunk].data()[size_t(index) % RowChunk]; }
    // The index of a row of the model, -1 for another.
    int indexOf(const Row *row) const;
    // A row written to its end: its looks are shared with the rows that look alike (the same
    // looks then show that they are alike; the row's looks are not to change any more).
    void settleLooks(Row &row) { shareLooks(row); }

    // The store that holds the rows' texts: a grid that shows them where they are holds it.
    const std::shared_ptr<const void> &textStore() const { return m_store; }

    // Blocks for the short texts of the rows (numbers, texts read): shared by the rows' cells.
    TextBlocks &texts() { return m_texts; }

    int count(Kind kind) const;
    // Headings or subtotals among the rows (such a result keeps its order).
    bool hasGroups() const { return m_groups > 0; }

private:
    // `count` looks of the shared store, each a copy of `look` (or of `from` when given).
    Row::Look *takeLooks(size_t count, const Row::Look &look, const Row::Look *from = nullptr);
    // The row's looks become the run of looks alike held for all the rows (its own given back
    // when it was the last taken).
    void shareLooks(Row &row);
    // Gives column `col` of the row the fit `fit` of its own. A fit of its own repeats down a
    // column (a date's sample): a row with no fits yet takes the last row's list when that
    // holds the same fit there (its other entries count only where a look says so).
    void setOwnFit(Row &row, int col, const QString &fit);
    QStringList m_lastFits;

    // The rows, in chunks that never move; kept over clear() for the next fill.
    static constexpr size_t RowChunk = platform::large::PageBytes / sizeof(Row);
    std::vector<platform::large::Room<Row>> m_rowChunks;
    int m_size = 0;
    int m_groups = 0;
    // The cells and keys of the rows (a fresh store when a grid still shows the rows cleared),
    // held as a grid holds it.
    std::shared_ptr<const void> m_store;
    platform::TextSlots *m_slots = nullptr;
    void freshStore();
    TextBlocks m_texts;
    // The looks of the rows, in chunks that never move; kept over clear() for the next fill.
    static constexpr size_t LookChunk = platform::large::PageBytes / sizeof(Row::Look);
    static constexpr size_t FirstLookChunk = 2048;
    std::vector<platform::large::Room<Row::Look>> m_lookChunks;
    size_t m_lookChunk = 0;   // the chunk being filled
    size_t m_lookUsed = 0;    // looks taken of it
    // The runs of looks rows share, found by their bytes: open addressing, run index + 1.
    struct LookRun
    {
        const Row::Look *first;
        quint32 size;
        size_t hash;
    };
    std::vector<LookRun> m_lookRuns;
    std::vector<quint32> m_lookTable;
    // The runs shared last (run index + 1; 0: none), looked at before the table.
    std::array<quint32, 8> m_recentRuns {};
    size_t m_nextRecent = 0;
    void shareRun(Row::Looks &looks, const LookRun &run);
};

// ---------------------------------------------------------------- building rows cell by cell

// What the windows with their own row writers share when they turn sums into rows: the number
// and date texts, and the cells of a row with their look before it becomes a row of the model.

// "##,###,##0.000", "##,###,##0.00" with the workstation's marks.
QString formatQuantity(platform::Currency value);
QString formatMoney(platform::Currency value);
// The same, the text written into `blocks` (zero stays the one shared text).
QString formatQuantity(platform::Currency value, TextBlocks &blocks);
QString formatMoney(platform::Currency value, TextBlocks &blocks);
// A count: "##,###,###" (0 shows as empty text) or "##,###,##0".
QString formatCount(int count, bool zeroAsDigit);
// 'YYYYMMDD' as "DD/MM/YYYY" (no validity check).
QString showDate(const QString &yyyymmdd);
// The dates of a column of a listing as shown: the date of the line before (most lines repeat
// it) at once, another from those already shown, made only the first time.
class ShownDates
{
public:
    const QString &of(const QString &yyyymmdd)
    {
        if (m_read.isNull() || (!sameText(yyyymmdd, m_read) && yyyymmdd != m_read)) {
            m_read = yyyymmdd;
            auto it = m_seen.constFind(yyyymmdd);
            if (it == m_seen.constEnd()) {
                if (m_seen.size() >= MaxSeen)
                    m_seen.clear();
                it = m_seen.insert(yyyymmdd, showDate(yyyymmdd));
            }
            m_shown = *it;
        }
        return m_shown;
    }

private:
    static constexpr qsizetype MaxSeen = 4096;
    QString m_read, m_shown;
    QHash<QString, QString> m_seen;
};
// The text without its trailing blanks, and the length of that.
QString trimRight(const QString &text);
qsizetype trimmedLength(const QString &text);

// The cell of a result row as the writers give it: its text, the sample its column is fitted on
// (no fit when empty), its alignment code (-1: left as it is), bold and whether the row's
// background applies to it.
struct Cell
{
    QString text;
    QString fit;
    int align = -1;
    bool bold = false;
    bool shaded = false;
};

// Grid alignment codes the writers use.
inline constexpr int AlignLeft = 1;    // left, centred vertically
inline constexpr int AlignRightTop = 6;
inline constexpr int AlignRight = 7;   // right, centred vertically

// Most cells of the large results are numbers: written in the writer's loop.
inline RowModel::Row &RowModel::Row::putNumber(int col, QString formatted, bool wide, bool bold)
{
    const bool empty = formatted.isEmpty();
    cells[col] = std::move(formatted);   // a number formatted for the cell moves in
    Look &look = looks[size_t(col)];
    look.align = AlignRight;
    look.bold = bold;
    look.shaded = true;
    look.fit = wide || !empty;
    look.ownFit = false;
    look.nines = wide ? WideNines : 0;
    look.fitLength = -1;
    look.fitTrimmed = false;
    look.blanks = 0;
    look.grouped = true;
    return *this;
}

// The cells of one result row and the background of its shaded cells.
struct CellRow
{
    std::vector<Cell> cells;
    QColor background;      // of the shaded cells; invalid: none

    explicit CellRow(int columns = 0) : cells(size_t(columns)) {}
    // The cells of a row written into a row model, with their looks and fits (the row set apart
    // again, as tests and reports of a written row read it).
    explicit CellRow(const RowModel::Row &row);
    // A text written as given and fitted on its right-trimmed text (plus `after`), left.
    void text(int col, const QString &t, const QString &after = {});
    // A number written as its formatted text, right; fitted on the text, or on the text
    // followed by "999" when wide.
    void number(int col, const QString &formatted, bool wide);
    // A heading: its text, fitted on itself with the given alignment; an empty text is only
    // written.
    void heading(int col, const QString &text, int align);
};

// The title rows a totals grid repeats: rows of `kind` holding the header rows' texts and
// alignments from column `first` on.
template <class R, class K>
std::vector<R> titleRowsFrom(const std::vector<R> &header, size_t first, K kind)
{
    std::vector<R> out;
    for (const R &h : header) {
        R r(kind, int(h.cells.size()));
        for (size_t c = first; c < h.cells.size(); ++c) {
            r.cells[c].text = h.cells[c].text;
            r.cells[c].align = h.cells[c].align;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Appends a written row to a row model as a row of `kind`, cell by cell with its look (its
// alignment, bold and shading; a cell without a fit widens nothing), not bold as a whole.
RowModel::Row &appendCellRow(RowModel &model, RowModel::Kind kind, CellRow &&row);

// A left-aligned, shaded text cell of a model row fitted on its right-trimmed text followed by
// `after` (without `after`, on its text).
void textCell(RowModel::Row &row, int col, const QString &t, const QString &after = {}, bool bold = false);

// The light grey of subtotal rows and the window system's button face.
QColor lightGrey();
QColor buttonFace();

} // namespace services
