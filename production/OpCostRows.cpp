/*
 * Turns cost records into grid rows: headings, order rows, subtotals and the grand total.
 * walkOpCosts pulls the records through a callback, reading one ahead, and finds the end of a
 * group by comparing the next record's keys with those of the open groups. The running sums live
 * in the sets of OpCostRows, which the walk fills and clears and the writers read, so a subtotal
 * must be written before its set is cleared. The writers put their rows into the model in m_model
 * or, without one, into the list rows. The walk leaves the grand total in its set, to be written
 * by a separate call.
 */
#include "production/OpCostRows.h"

#include "services/FixedPoint.h"

#include <iterator>
#include <utility>

namespace production {

using services::AlignLeft;
using services::AlignRight;
using services::AlignRightTop;
using services::formatMoney;
using services::formatQuantity;
using services::showDate;
using services::textCell;
using services::trimRight;

namespace {

const QString Blanks5 = QStringLiteral("     ");
const QString DateSample = QStringLiteral("99/99/9999");

// The keys whose values are dates: their cells go through showDate and are fitted on the date
// sample, not on their own text.
bool isDateKey(int key)
{
    return key == StartDate || key == EffectiveDate || key == ClosingDate;
}

void addAll(PerComponent &a, const PerComponent &b)
{
    for (int m = 0; m < Currencies; ++m)
        for (int c = 0; c < Components; ++c)
            a[size_t(m)][size_t(c)] += b[size_t(m)][size_t(c)];
}

void addAll(PerCurrency &a, const PerCurrency &b)
{
    for (int m = 0; m < Currencies; ++m)
        a[size_t(m)] += b[size_t(m)];
}

// Divides the component values and their sums per currency by one quantity. The sums are divided
// themselves, not added up again from the quotients, so a sum may differ by rounding from the
// components shown beside it.
void divideAll(PerComponent &values, PerCurrency &sums, Currency divisor)
{
    // A zero quantity, such as that of an order with nothing made yet, becomes 1, as there is
    // nothing to divide by.
    if (divisor.isZero())
        divisor = Currency::fromInt(1);
    for (int m = 0; m < Currencies; ++m) {
        for (Currency &v : values[size_t(m)])
            v = services::divide2(v, divisor);
        sums[size_t(m)] = services::divide2(sums[size_t(m)], divisor);
    }
}

// Indexed by kind: 0 total, 1 paid, 2 in process. The kinds flags of the layout and the sums and
// values arrays in writeRows use the same order; if one of them changes alone, amounts land under
// the wrong caption.
const char *const KindLabels[3] = {"TOTAL", "PAGO", "EM PROCESSO"};
const char *const KindCaptions[3] = {"Total", "Pago", "Processo"};

} // namespace

// ---------------------------------------------------------------- the sets

void OpCostTotals::add(const OpCostTotals &o)
{
    // The quantities are summed with the amounts because a group's average is its summed cost over
    // its summed quantity, not a mean of the averages of its orders.
    qtyToMake += o.qtyToMake;
    qtyMade += o.qtyMade;
    addAll(paid, o.paid);
    addAll(inProcess, o.inProcess);
    addAll(total, o.total);
    addAll(paidSum, o.paidSum);
    addAll(inProcessSum, o.inProcessSum);
    addAll(totalSum, o.totalSum);
}

// Replaces the amounts by unit costs, each kind over its own quantity: paid over made, in process
// over still to make, total over all. With 10 to make, 4 made, 400 in total and 100 paid, this
// gives 25 paid, 300 / 6 = 50 in process and 40 in total, so averages do not add up across the
// kinds. The quantities stay, but the amounts are overwritten, so it is called on a copy.
void OpCostTotals::makeAverages()
{
    divideAll(paid, paidSum, qtyMade);
    divideAll(inProcess, inProcessSum, qtyToMake - qtyMade);
    divideAll(total, totalSum, qtyToMake);
}

// ---------------------------------------------------------------- heading rows

std::vector<Row> OpCostRows::header() const
{
    // The two rows together form one heading, and their column numbers are repeated in the writers
    // below: keys and texts in 0 to 6, the unit in 7, quantities in 8 to 10, amounts from 11 on.
    // Moving a column means changing both places.
    const OpCostLayout &l = m_layout;
    const OpCostQuery &q = l.query;
    const int n = l.gridColumns();
    Row r0(RowKind::Header, n), r1(RowKind::Header, n);
    if (q.orderList()) {
        r0.heading(0, QStringLiteral("Código"), AlignLeft);
        r0.heading(1, q.resumo == Order ? QStringLiteral("OP") : keyCaption(q.resumo) + QStringLiteral("/OP"), AlignLeft);
        for (int c = 8; c <= 10; ++c)
            r0.heading(c, QStringLiteral("Qtd."), AlignRightTop);
        r1.heading(2, l.companionCaption(), AlignLeft);
        // Some captions have accented letters, which is why they are decoded as UTF-8 and not as
        // Latin-1 like the plain ones.
        const char *const captions[5] = {"Descrição", "Ínicio", "Processo", "Encerrada", "U/M"};
        for (int c = 3; c <= 7; ++c)
            r1.heading(c, QString::fromUtf8(captions[c - 3]), AlignLeft);
    } else {
        r0.heading(0, keyCaption(q.key1()), AlignLeft);
        // The third key has a column of its own, while the second shares column 0 with the first
        // and is therefore headed in the row below it.
        if (q.key3() != NoKey)
            r0.heading(1, keyCaption(q.key3()), AlignLeft);
        if (q.key2() != NoKey)
            r1.heading(0, keyCaption(q.key2()), AlignLeft);
    }
    if (q.orderList() || q.isKey(Item)) {
        r0.heading(7, QStringLiteral("U/M"), AlignLeft);
        for (int c = 8; c <= 10; ++c)
            r0.heading(c, QStringLiteral("Qtd."), AlignRightTop);
        r1.heading(8, QStringLiteral("Fabricar"), AlignRightTop);
        r1.heading(9, QStringLiteral("Fabricada"), AlignRightTop);
        r1.heading(10, QStringLiteral("Saldo"), AlignRightTop);
    }
    if (q.orderList())
        r0.cells[7] = services::Cell();   // the order list heads its unit in row 1

    if (!l.components) {
        for (int k = 0; k < 3; ++k)
            for (int m = 0; m < Currencies; ++m)
                if (l.kinds[size_t(k)] && l.currency[size_t(m)]) {
                    // Three columns per kind, one per currency, as in writeRows: paid (k = 1) in
                    // the second currency (m = 1) is column 11 + 3 + 1 = 15. A currency that is
                    // switched off leaves its column without a heading; the others do not move up.
                    r0.heading(11 + 3 * k + m, QLatin1String(KindCaptions[k]), AlignLeft);
                    r1.heading(11 + 3 * k + m, l.currencyNames[size_t(m)], AlignRightTop);
                }
    } else {
        // The last three columns belong to the sum over the components, so the component names
        // stop before them even when the list of names is longer.
        const int last = l.columnCount() - 3;
        int col = 12;
        for (const QString &name : l.componentNames) {
            if (col > last)
                break;
            for (int m = 0; m < Currencies; ++m)
                if (l.currency[size_t(m)])
                    r0.heading(col + m, name, AlignLeft);
            col += 3;
        }
        for (int m = 0; m < Currencies; ++m)
            if (l.currency[size_t(m)]) {
                r0.heading(last + m, QStringLiteral("Total"), AlignLeft);
                for (int i = 0; i < Components; ++i)
                    r1.heading(12 + 3 * i + m, l.currencyNames[size_t(m)], AlignRightTop);
                r1.heading(last + m, l.currencyNames[size_t(m)], AlignRightTop);
            }
    }
    return {r0, r1};
}

// Column 11 is the first one past the quantities: the first total when components are off, the
// kind label when they are on.
std::vector<Row> OpCostRows::totalsHeader(const std::vector<Row> &header)
{
    return services::titleRowsFrom(header, 11, RowKind::Header);
}

// ---------------------------------------------------------------- cells

namespace {

using ModelRow = services::RowModel::Row;

// The model knows fewer kinds than RowKind: the three subtotal levels become one, and order rows
// and empty rows fall to the default as details. Code that needs the exact level gets the RowKind
// passed to close.
services::RowModel::Kind modelKind(RowKind k)
{
    switch (k) {
    case RowKind::Level1Heading:
    case RowKind::Level2Heading:
        return services::RowModel::Kind::Heading;
    case RowKind::Level1Total:
    case RowKind::Level2Total:
    case RowKind::Level3Total:
        return services::RowModel::Kind::Subtotal;
    case RowKind::GrandTotal:
        return services::RowModel::Kind::GrandTotal;
    default:
        return services::RowModel::Kind::Detail;
    }
}

// A written row of a model as the cells of a row apart.
Row rowApart(const ModelRow &m, RowKind kind)
{
    Row r(kind);
    // Assigns the cell part alone, so the kind set by the constructor survives.
    static_cast<services::CellRow &>(r) = services::CellRow(m);
    return r;
}

} // namespace

// Starts a row in the model in use and returns it for filling. Each open needs its close before
// the next open, since close takes the last row of the model to be the one just filled.
ModelRow &OpCostRows::open(RowKind kind, const QColor &background)
{
    services::RowModel &model = m_model ? *m_model : m_own;
    // The window may append a sort key to the rows it is handed.
    const int columns = m_layout.gridColumns();
    ModelRow &r = model.addCells(modelKind(kind), columns, m_written ? columns + 1 : 0);
    r.background = background;
    return r;
}

// Hands over the finished row. With a model set the row is already in its place and m_written, if
// given, is told of it; otherwise it is copied out to rows, and m_own is emptied so that it holds
// one row at a time.
void OpCostRows::close(RowKind kind)
{
    if (m_model) {
        if (m_written)
            m_written(m_model->at(m_model->size() - 1), kind);
        return;
    }
    rows.push_back(rowApart(m_own.at(m_own.size() - 1), kind));
    m_own.clear();
}

// Writes the amounts of a set as one row, or with components as one row for each kind switched on.
// firstRow fills the key, text and quantity cells and runs for the first of these rows, so the
// group is named once. With components and no kind switched on, nothing is written and firstRow
// does not run.
void OpCostRows::writeRows(RowKind kind, const OpCostTotals &given, bool bold, const QColor &background, bool wide,
                           const std::function<void(ModelRow &)> &firstRow)
{
    const OpCostLayout &l = m_layout;
    OpCostTotals averages;
    if (l.average) {
        // Averages are made on a copy, because the given set is still being summed or is yet to be
        // added to the grand total. The quantities that firstRow writes come from the undivided
        // set.
        averages = given;
        averages.makeAverages();
    }
    const OpCostTotals &set = l.average ? averages : given;
    auto put = [&](ModelRow &r, int col, Currency v) { r.putNumber(col, moneyText(col, v), wide, bold); };
    const PerCurrency *sums[3] = {&set.totalSum, &set.paidSum, &set.inProcessSum};
    const PerComponent *values[3] = {&set.total, &set.paid, &set.inProcess};
    if (!l.components) {
        ModelRow &r = open(kind, background);
        firstRow(r);
        for (int k = 0; k < 3; ++k)
            for (int m = 0; m < Currencies; ++m)
                if (l.kinds[size_t(k)] && l.currency[size_t(m)])
                    put(r, 11 + 3 * k + m, (*sums[k])[size_t(m)]);
        close(kind);
        return;
    }
    static const QString kindLabels[3] = {QLatin1String(KindLabels[0]), QLatin1String(KindLabels[1]),
                                          QLatin1String(KindLabels[2])};
    bool first = true;
    for (int k = 0; k < 3; ++k) {
        if (!l.kinds[size_t(k)])
            continue;
        ModelRow &r = open(kind, background);
        if (first)
            firstRow(r);
        first = false;
        r.putText(11, kindLabels[k]);
        for (int m = 0; m < Currencies; ++m) {
            if (!l.currency[size_t(m)])
                continue;
            // Components lie three columns apart with the currencies side by side: the third
            // component (c = 2) in the first currency (m = 0) is column 12 + 6 = 18.
            for (int c = 0; c < Components; ++c)
                put(r, 12 + 3 * c + m, (*values[k])[size_t(m)][size_t(c)]);
            put(r, 36 + m, (*sums[k])[size_t(m)]);
        }
        close(kind);
    }
}

// Formats an amount, keeping the last value and text of the column, since neighbouring rows often
// repeat an amount. The reference returned for a nonzero value points into that memory and holds
// until another value is formatted for the same column.
const QString &OpCostRows::moneyText(int col, Currency v)
{
    // Costs of orders still without any in process are zero by the thousand.
    static const QString zero = formatMoney(Currency());
    if (v.isZero())
        return zero;
    Written &w = m_lastWritten[size_t(col)];
    // A null text marks a column not written yet; its stored value alone could not tell that.
    if (w.text.isNull() || w.value != v) {
        w.value = v;
        w.text = formatMoney(v, m_texts);
    }
    return w.text;
}

// The balance in column 10 is worked out here from the set: 10 to make and 4 made show 6.
void OpCostRows::quantities(ModelRow &r, const QString &unit, const OpCostTotals &set, bool bold)
{
    r.putText(7, unit, bold);
    r.putNumber(8, formatQuantity(set.qtyToMake, m_texts), false, bold);
    r.putNumber(9, formatQuantity(set.qtyMade, m_texts), false, bold);
    r.putNumber(10, formatQuantity(set.qtyToMake - set.qtyMade, m_texts), false, bold);
}

void OpCostRows::keyCell(ModelRow &r, int col, int key, const QString &text, const QString &after) const
{
    if (isDateKey(key))
        r.put(col, showDate(text), AlignLeft, DateSample + after, false, true);
    else
        textCell(r, col, text, after);
}

// ---------------------------------------------------------------- the writers

void OpCostRows::writeOrderRow(const QString &order, const QString &companion, const QString &description,
                               const QString &unit, const QString &start, const QString &effective, const QString &closing)
{
    // Shows the member set row, so the caller must have filled it with this order's values and may
    // clear it only afterwards.
    writeRows(RowKind::Order, row, false, QColor(), false, [&](ModelRow &r) {
        r.putText(1, order);
        r.putText(2, companion);
        r.putText(3, description);
        const QString *dates[3] = {&start, &effective, &closing};
        // Left and shaded, fitted on the date sample (the order rows share one list of fits).
        for (int i = 0; i < 3; ++i)
            r.put(4 + i, m_lastDates[size_t(i)].of(*dates[i]), AlignLeft, DateSample, false, true);
        quantities(r, unit, row, false);
    });
}

void OpCostRows::writeLevel1Heading(const QString &key, const QString &description)
{
    ModelRow &r = open(RowKind::Level1Heading);
    const int k = m_layout.query.key1();
    // The fitting sample of a date key is the fixed date, so all date headings fit alike; other
    // keys are fitted on their own text without trailing blanks.
    r.put(0, isDateKey(k) ? showDate(key) : key, AlignLeft, Blanks5 + (isDateKey(k) ? DateSample : trimRight(key)), true,
          true);
    r.put(3, description, AlignLeft, Blanks5 + trimRight(description), true, true);
    close(RowKind::Level1Heading);
}

void OpCostRows::writeLevel1TotalRow(const QString &key, const QString &description, const QString &unit)
{
    const OpCostQuery &q = m_layout.query;
    // Level-1 totals stand out in bold when inner levels are written above them. In an order list
    // the boldness is limited to the key cell; description and quantities stay plain.
    const bool bold = q.ordD > 0 || q.ordDD == 7;
    const bool list = q.orderList();
    writeRows(RowKind::Level1Total, level1, bold, QColor(), true, [&](ModelRow &r) {
        keyCell(r, 0, q.key1(), key, Blanks5);
        textCell(r, 3, description, Blanks5);
        r.looks[0].bold = bold;
        r.looks[3].bold = bold && !list;
        // Quantities are shown when the group is a single item; over different items their sum
        // would mix units.
        if (q.key1() == Item)
            quantities(r, unit, level1, bold && !list);
    });
}

void OpCostRows::writeLevel2Heading(const QString &key, const QString &description)
{
    const OpCostQuery &q = m_layout.query;
    // With no third level the subtotal row of level 2 already shows key and description, so a
    // heading would repeat it.
    if (q.resumo == Order || q.ordD == 7 || q.ordDD == 0)
        return;
    ModelRow &r = open(RowKind::Level2Heading, services::buttonFace());
    keyCell(r, 0, q.key2(), key, QString());
    r.putText(3, description);
    r.looks[1].shaded = true;
    close(RowKind::Level2Heading);
}

void OpCostRows::writeLevel2TotalRow(const QString &key, const QString &description, const QString &unit)
{
    const OpCostQuery &q = m_layout.query;
    writeRows(RowKind::Level2Total, level2, false, services::lightGrey(), true, [&](ModelRow &r) {
        keyCell(r, 0, q.key2(), key, QString());
        r.putText(3, description);
        if (q.ordD == 3 || q.ordD == 7)
            quantities(r, unit, level2, false);
        // Shades the columns up to the quantities, including those left empty, so that the band
        // has no gaps.
        for (int c = 0; c <= 10; ++c)
            r.looks[size_t(c)].shaded = true;
    });
}

void OpCostRows::writeLevel3TotalRow(const QString &key, const QString &description, const QString &unit)
{
    const OpCostQuery &q = m_layout.query;
    writeRows(RowKind::Level3Total, level3, false, QColor(), true, [&](ModelRow &r) {
        keyCell(r, 1, q.key3(), key, QString());
        r.putText(3, description);
        if (q.ordDD == 3 || q.ordDD == 7)
            quantities(r, unit, level3, false);
    });
}

void OpCostRows::writeEmptyRow()
{
    open(RowKind::Empty);
    close(RowKind::Empty);
}

void OpCostRows::writeGrandTotalRows()
{
    // An order list has its order numbers in column 1 and puts the label there; otherwise it goes
    // with the descriptions in column 3.
    const int labelCol = m_layout.query.orderList() ? 1 : 3;
    writeRows(RowKind::GrandTotal, grand, false, QColor(), false,
              [&](ModelRow &r) { r.putText(labelCol, QStringLiteral("Total Geral")); });
}

// Returns the grand total as rows apart, leaving the model and rows as they were.
std::vector<Row> OpCostRows::grandTotalRows()
{
    // With the model set aside, open and close take the path into rows, and m_written is not told
    // of these rows.
    services::RowModel *model = std::exchange(m_model, nullptr);
    const size_t before = rows.size();
    writeGrandTotalRows();
    std::vector<Row> out(std::make_move_iterator(rows.begin() + std::ptrdiff_t(before)), std::make_move_iterator(rows.end()));
    // Drops the tail whose contents were moved out above.
    rows.resize(before);
    m_model = model;
    return out;
}

// ---------------------------------------------------------------- the control break

namespace {

// The keys of one grouping level. While open and latest are equal the group goes on; when the next
// record makes them differ, the subtotal is written under open, and openInnerLevels then starts
// the new group.
struct Level
{
    QString open;       // the key of the group being summed
    QString latest;     // the same column in the latest record read
    QString description;
    void clear() { open.clear(); latest.clear(); description.clear(); }
};

// Kept apart from the record because the walk reads ahead: when an order's row is written, the
// record already holds the next order.
struct OrderValues
{
    QString companion, description, unit, start, effective, closing;
};

// The control break over the records of one run, step by step: a level-1 group opens, the
// records of the group are summed, each record closes what its keys end (an order row, the
// level-3 and level-2 subtotals), the level-1 subtotal closes the group, and the end of the
// records closes what is still open. A step that writes rows the grid does not keep returns false
// and ends the walk.
class OpCostWalk
{
public:
    // The callbacks are held by reference and must outlive the walk. m_innermost is the level
    // whose subtotals feed the grand total: 3, 2 or 1 by the deepest key in use, and 0 for an
    // order list, where the order rows feed it.
    OpCostWalk(OpCostRows &out, const std::function<bool(OpCostRecord &)> &next, const Describe &describe,
               const services::RowsKept &kept)
        : m_out(out), m_next(next), m_describe(describe), m_kept(kept), m_q(out.layout().query), m_box(m_q.orderBox()),
          m_summary(m_box == 0), m_innermost(!m_summary ? 0 : m_q.ordDD > 0 ? 3 : m_q.ordD > 0 ? 2 : 1)
    {
    }

    void run()
    {
        // Done before the first read, so a run without records leaves all sets at zero and writes
        // no row.
        clearSets();
        if (!m_next(m_rec))
            return;
        for (;;) {
            openLevel1Group();
            // False means that a row was not kept: the walk ends at once, and the subtotals still
            // open are not written.
            if (!sumGroup())
                return;
            if (!m_more)
                break;
            if (!closeLevel1Group())
                return;
        }
        closeAtTheEnd();
    }

private:
    void clearSets()
    {
        m_out.row.clear();
        m_out.level1.clear();
        m_out.level2.clear();
        m_out.level3.clear();
        m_out.grand.clear();
    }

    // The rows that carry the grand total's shares are the order rows, or the summary's
    // innermost subtotals: a set goes into the grand set once the grid kept its rows.
    bool keep(const OpCostTotals &set)
    {
        // Tested before adding, so the grand total covers just the rows that the grid kept.
        if (!services::kept(m_kept))
            return false;
        m_out.grand.add(set);
        return true;
    }
    // Levels other than the innermost pass without a test and add nothing: their sums contain the
    // inner ones, which would be counted twice in the grand total.
    bool levelKept(int level, const OpCostTotals &set) { return level != m_innermost || keep(set); }

    // A level's subtotal row, kept.
    bool closeLevel3()
    {
        m_out.writeLevel3TotalRow(m_l3.open, m_l3.description, m_levelUnit);
        return levelKept(3, m_out.level3);
    }
    bool closeLevel2()
    {
        m_out.writeLevel2TotalRow(m_l2.open, m_l2.description, m_levelUnit);
        return levelKept(2, m_out.level2);
    }
    bool closeLevel1()
    {
        m_out.writeLevel1TotalRow(m_l1.open, m_l1.description, m_levelUnit);
        return levelKept(1, m_out.level1);
    }

    // The description of a key value; an item's (and an order's) comes with the record.
    QString describeKey(int key, const QString &code) const
    {
        switch (key) {
        case Family:
        case Application:
            return m_describe(key, code);
        case Item:
        case Order:
            return m_rec.descItem;
        default:
            return QString();
        }
    }

    // The values shown beside the order of the current record.
    void readOrder()
    {
        m_order.unit = m_rec.unidMed;
        if (m_box == 1) {
            m_order.companion = m_rec.codItem;
            m_order.description = m_rec.descItem;
            m_order.start = m_rec.dataIni;
            m_order.effective = m_rec.dataEfe;
            m_order.closing = m_rec.dataTer;
            return;
        }
        // The companion is the key following the order: the third column when the order is level
        // 2, the fourth when it is level 3.
        m_order.companion = m_box == 2 ? m_rec.param3 : m_rec.param4;
        m_order.description = describeKey(m_q.companion(), m_order.companion);
        // A date used as a grouping key is taken from the key column of its level, otherwise from
        // the date column. Key 2 is asked for box 3 alone, because in box 2 the second level is
        // the order itself.
        auto date = [&](int key, const QString &column) {
            if (m_q.key1() == key)
                return m_rec.param;
            if (m_box == 3 && m_q.key2() == key)
                return m_rec.param2;
            return column;
        };
        m_order.start = date(StartDate, m_rec.dataIni);
        m_order.effective = date(EffectiveDate, m_rec.dataEfe);
        m_order.closing = date(ClosingDate, m_rec.dataTer);
    }

    // A level's group starts with the current record; an item key sets the level unit, an
    // order key reads the order values.
    void startLevel(Level &level, int key, const QString &value)
    {
        // Setting both keys alike marks the group as running, so openInnerLevels does not start it
        // a second time.
        level.open = level.latest = value;
        level.description = key == Order ? QString() : describeKey(key, value);
        if (key == Item)
            m_levelUnit = m_rec.unidMed;
        if (key == Order)
            readOrder();
    }
    void startLevel2()
    {
        startLevel(m_l2, m_q.key2(), m_rec.param2);
        m_out.writeLevel2Heading(m_l2.open, m_l2.description);
    }

    void openLevel1Group()
    {
        // Cleared so that a group without an item key does not show the unit of the group before
        // it.
        m_levelUnit.clear();
        m_order.unit.clear();
        startLevel(m_l1, m_q.key1(), m_rec.param);
        // startLevel leaves an order's description empty; at level 1 the item's description takes
        // its place.
        if (m_q.key1() == Order)
            m_l1.description = m_rec.descItem;
        if (m_q.resumo != Order && m_q.ordD > 0) {
            // The level-1 heading must come before startLevel2, which writes the level-2 heading
            // beneath it.
            m_out.writeLevel1Heading(m_l1.open, m_l1.description);
            startLevel2();
        } else {
            m_l2.clear();
        }
        if (m_q.resumo == Order || m_q.ordD == 7 || m_q.ordDD == 0)
            m_l3.clear();
        else
            startLevel(m_l3, m_q.key3(), m_rec.param3);
    }

    // The inner levels that the current record opens.
    void openInnerLevels()
    {
        if (m_q.resumo != Order && m_q.ordD != 7 && m_l2.open != m_l2.latest) {
            if (m_q.ordD > 0)
                startLevel2();
            else
                m_l2.clear();
        }
        // Restricted to the summary: in an order list level 3 is the order, and closeOrderOfLevel3
        // moves it on itself.
        if (m_summary && m_l3.open != m_l3.latest) {
            if (m_q.ordDD == 0)
                m_l3.clear();
            else
                startLevel(m_l3, m_q.key3(), m_rec.param3);
        }
    }

    // The records of a level-1 group: each summed, then what the next record's keys close.
    bool sumGroup()
    {
        bool sameGroup = true;
        while (sameGroup) {
            openInnerLevels();
            // Assigned, not added: row holds one record, while the level sets accumulate.
            m_out.row = m_rec.values;
            m_out.addRowToSets();
            // From here on m_rec is the next record. What the closing steps write about the
            // finished group must come from the levels, m_levelUnit and m_order, not from m_rec.
            m_more = m_next(m_rec);
            const bool done = m_box == 0 ? closeSummaryLevels(sameGroup)
                : m_box == 1             ? closeOrderOfLevel1(sameGroup)
                : m_box == 2             ? closeOrderOfLevel2(sameGroup)
                                         : closeOrderOfLevel3(sameGroup);
            if (!done)
                return false;
        }
        return true;
    }

    bool closeSummaryLevels(bool &sameGroup)
    {
        // At the end the groups stay open, and closeAtTheEnd writes their subtotals.
        if (!m_more) {
            sameGroup = false;
            return true;
        }
        if (m_q.ordD >= 1)
            m_l2.latest = m_rec.param2;
        if (m_q.ordDD > 0)
            m_l3.latest = m_rec.param3;
        if (m_rec.param == m_l1.open && m_l2.open == m_l2.latest && m_l3.open == m_l3.latest)
            return true;
        // An outer break also ends the inner level, even if its key is the same. For the keys
        // A/x/1, A/x/2, A/y/2, the third record leaves key 3 at 2, yet level 3 is closed first and
        // then level 2 for x.
        if (m_q.ordDD >= 1) {
            if (!closeLevel3())
                return false;
            m_out.level3.clear();
        }
        if ((m_l2.open != m_l2.latest || m_rec.param != m_l1.open) && m_q.ordD >= 1) {
            if (!closeLevel2())
                return false;
            m_out.level2.clear();
        }
        sameGroup = m_rec.param == m_l1.open;
        return true;
    }

    // The order row of the order that the last record ended, kept.
    bool writeOrder(const QString &orderKey)
    {
        m_out.writeOrderRow(orderKey, m_order.companion, m_order.description, m_order.unit, m_order.start,
                            m_order.effective, m_order.closing);
        // The set goes into the grand total before it is cleared; the other way round would add
        // zeros.
        if (!keep(m_out.row))
            return false;
        m_out.row.clear();
        return true;
    }

    bool closeOrderOfLevel1(bool &sameGroup)
    {
        if (!writeOrder(m_l1.open))
            return false;
        // m_more comes first because a failed read leaves the last record in m_rec: its key would
        // match again and the loop would not end.
        sameGroup = m_more && m_rec.param == m_l1.open;
        return true;
    }

    bool closeOrderOfLevel2(bool &sameGroup)
    {
        if (!writeOrder(m_l2.open))
            return false;
        if (!m_more) {
            sameGroup = false;
            return true;
        }
        // Both keys move on together, so openInnerLevels sees no break: here each record is an
        // order of its own and level 2 has no subtotal.
        m_l2.open = m_l2.latest = m_rec.param2;
        readOrder();
        sameGroup = m_rec.param == m_l1.open;
        return true;
    }

    bool closeOrderOfLevel3(bool &sameGroup)
    {
        if (!writeOrder(m_l3.open))
            return false;
        if (!m_more) {
            // The last level-2 subtotal is written here, since closeAtTheEnd adds just the level-1
            // row for an order list.
            m_out.writeLevel2TotalRow(m_l2.open, m_l2.description, m_levelUnit);
            m_out.level2.clear();
            sameGroup = false;
            return true;
        }
        // Only latest moves on; open keeps the old key for the subtotal below and lets
        // openInnerLevels notice the change.
        m_l2.latest = m_rec.param2;
        m_l3.open = m_rec.param3;
        readOrder();
        // A new level-1 key ends level 2 as well, even when the second key repeats: after A/x
        // comes B/x, and x gets a subtotal under A.
        if ((m_rec.param != m_l1.open || m_l2.open != m_l2.latest) && m_q.ordD >= 1) {
            m_out.writeLevel2TotalRow(m_l2.open, m_l2.description, m_levelUnit);
            m_out.level2.clear();
        }
        sameGroup = m_rec.param == m_l1.open;
        return true;
    }

    // The level-1 break between two groups.
    bool closeLevel1Group()
    {
        // When the summary is by order, the order row already shows these amounts and no subtotal
        // follows; the set is cleared in both cases.
        if (m_q.resumo != Order && !closeLevel1())
            return false;
        m_out.level1.clear();
        return true;
    }

    // The end of the records: the subtotals still open.
    void closeAtTheEnd()
    {
        // An order list has written its order rows and any level-2 subtotal by now, so level 1 is
        // all that is left.
        if (!m_summary) {
            if (m_q.resumo != Order)
                m_out.writeLevel1TotalRow(m_l1.open, m_l1.description, m_levelUnit);
            m_out.level1.clear();
            return;
        }
        // From the inside out, as at the breaks within the run; the first subtotal not kept ends
        // the sequence.
        if (m_q.ordDD > 0 && !closeLevel3())
            return;
        if (m_q.ordD > 0 && !closeLevel2())
            return;
        if (!closeLevel1())
            return;
        m_out.level3.clear();
        m_out.level2.clear();
        m_out.level1.clear();
    }

    OpCostRows &m_out;
    const std::function<bool(OpCostRecord &)> &m_next;
    const Describe &m_describe;
    const services::RowsKept &m_kept;
    // The members below are initialised in this order, each from the ones before it: m_box from
    // m_q, m_summary from m_box, m_innermost from both m_summary and m_q.
    const OpCostQuery &m_q;
    const int m_box;
    const bool m_summary;
    const int m_innermost;
    OpCostRecord m_rec;
    Level m_l1, m_l2, m_l3;
    QString m_levelUnit;
    OrderValues m_order;
    bool m_more = true;
};

} // namespace

void walkOpCosts(OpCostRows &out, const std::function<bool(OpCostRecord &)> &next, const Describe &describe,
                 const services::RowsKept &kept)
{
    // The walk lives for this one statement, so the references it holds to the arguments stay
    // valid throughout.
    OpCostWalk(out, next, describe, kept).run();
}

} // namespace production
