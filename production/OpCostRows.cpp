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

void divideAll(PerComponent &values, PerCurrency &sums, Currency divisor)
{
    if (divisor.isZero())
        divisor = Currency::fromInt(1);
    for (int m = 0; m < Currencies; ++m) {
        for (Currency &v : values[size_t(m)])
            v = services::divide2(v, divisor);
        sums[size_t(m)] = services::divide2(sums[size_t(m)], divisor);
    }
}

const char *const KindLabels[3] = {"TOTAL", "PAGO", "EM PROCESSO"};
const char *const KindCaptions[3] = {"Total", "Pago", "Processo"};

} // namespace

// ---------------------------------------------------------------- the sets

void OpCostTotals::add(const OpCostTotals &o)
{
    qtyToMake += o.qtyToMake;
    qtyMade += o.qtyMade;
    addAll(paid, o.paid);
    addAll(inProcess, o.inProcess);
    addAll(total, o.total);
    addAll(paidSum, o.paidSum);
    addAll(inProcessSum, o.inProcessSum);
    addAll(totalSum, o.totalSum);
}

void OpCostTotals::makeAverages()
{
    divideAll(paid, paidSum, qtyMade);
    divideAll(inProcess, inProcessSum, qtyToMake - qtyMade);
    divideAll(total, totalSum, qtyToMake);
}

// ---------------------------------------------------------------- heading rows

std::vector<Row> OpCostRows::header() const
{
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
        const char *const captions[5] = {"Descrição", "Ínicio", "Processo", "Encerrada", "U/M"};
        for (int c = 3; c <= 7; ++c)
            r1.heading(c, QString::fromUtf8(captions[c - 3]), AlignLeft);
    } else {
        r0.heading(0, keyCaption(q.key1()), AlignLeft);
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
                    r0.heading(11 + 3 * k + m, QLatin1String(KindCaptions[k]), AlignLeft);
                    r1.heading(11 + 3 * k + m, l.currencyNames[size_t(m)], AlignRightTop);
                }
    } else {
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

std::vector<Row> OpCostRows::totalsHeader(const std::vector<Row> &header)
{
    std::vector<Row> out;
    for (const Row &h : header) {
        Row r(RowKind::Header, int(h.cells.size()));
        for (size_t c = 11; c < h.cells.size(); ++c) {
            r.cells[c].text = h.cells[c].text;
            r.cells[c].align = h.cells[c].align;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// ---------------------------------------------------------------- cells

namespace {

using ModelRow = services::RowModel::Row;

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
    static_cast<services::CellRow &>(r) = services::CellRow(m);
    return r;
}

} // namespace

ModelRow &OpCostRows::open(RowKind kind, const QColor &background)
{
    services::RowModel &model = m_model ? *m_model : m_own;
    ModelRow &r = model.addCells(modelKind(kind), m_layout.gridColumns());
    r.background = background;
    return r;
}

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

void OpCostRows::writeRows(RowKind kind, const OpCostTotals &given, bool bold, const QColor &background, bool wide,
                           const std::function<void(ModelRow &)> &firstRow)
{
    const OpCostLayout &l = m_layout;
    OpCostTotals averages;
    if (l.average) {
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
            for (int c = 0; c < Components; ++c)
                put(r, 12 + 3 * c + m, (*values[k])[size_t(m)][size_t(c)]);
            put(r, 36 + m, (*sums[k])[size_t(m)]);
        }
        close(kind);
    }
}

const QString &OpCostRows::moneyText(int col, Currency v)
{
    // Costs of orders still without any in process are zero by the thousand.
    static const QString zero = formatMoney(Currency());
    if (v.isZero())
        return zero;
    Written &w = m_lastWritten[size_t(col)];
    if (w.text.isNull() || w.value != v) {
        w.value = v;
        w.text = formatMoney(v, m_texts);
    }
    return w.text;
}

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
    writeRows(RowKind::Order, row, false, QColor(), false, [&](ModelRow &r) {
        r.putText(1, order);
        r.putText(2, companion);
        r.putText(3, description);
        const QString *dates[3] = {&start, &effective, &closing};
        for (int i = 0; i < 3; ++i) {
            ShownDate &last = m_lastDates[size_t(i)];
            if (last.read.isNull() || last.read != *dates[i]) {
                last.read = *dates[i];
                last.shown = showDate(last.read);
            }
            // Left and shaded, fitted on the date sample of the fits every order row shares.
            r.cells[4 + i] = last.shown;
            ModelRow::Look &look = r.looks[size_t(4 + i)];
            look.align = AlignLeft;
            look.shaded = true;
            look.fit = true;
            look.ownFit = true;
        }
        if (m_dateFits.isEmpty()) {
            m_dateFits.resize(m_layout.gridColumns());
            for (int i = 4; i <= 6; ++i)
                m_dateFits[i] = DateSample;
        }
        r.fits = m_dateFits;
        quantities(r, unit, row, false);
    });
}

void OpCostRows::writeLevel1Heading(const QString &key, const QString &description)
{
    ModelRow &r = open(RowKind::Level1Heading);
    const int k = m_layout.query.key1();
    r.put(0, isDateKey(k) ? showDate(key) : key, AlignLeft, Blanks5 + (isDateKey(k) ? DateSample : trimRight(key)), true,
          true);
    r.put(3, description, AlignLeft, Blanks5 + trimRight(description), true, true);
    close(RowKind::Level1Heading);
}

void OpCostRows::writeLevel1TotalRow(const QString &key, const QString &description, const QString &unit)
{
    const OpCostQuery &q = m_layout.query;
    const bool bold = q.ordD > 0 || q.ordDD == 7;
    const bool list = q.orderList();
    writeRows(RowKind::Level1Total, level1, bold, QColor(), true, [&](ModelRow &r) {
        keyCell(r, 0, q.key1(), key, Blanks5);
        textCell(r, 3, description, Blanks5);
        r.looks[0].bold = bold;
        r.looks[3].bold = bold && !list;
        if (q.key1() == Item)
            quantities(r, unit, level1, bold && !list);
    });
}

void OpCostRows::writeLevel2Heading(const QString &key, const QString &description)
{
    const OpCostQuery &q = m_layout.query;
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
    const int labelCol = m_layout.query.orderList() ? 1 : 3;
    writeRows(RowKind::GrandTotal, grand, false, QColor(), false,
              [&](ModelRow &r) { r.putText(labelCol, QStringLiteral("Total Geral")); });
}

std::vector<Row> OpCostRows::grandTotalRows()
{
    services::RowModel *model = std::exchange(m_model, nullptr);
    const size_t before = rows.size();
    writeGrandTotalRows();
    std::vector<Row> out(std::make_move_iterator(rows.begin() + std::ptrdiff_t(before)), std::make_move_iterator(rows.end()));
    rows.resize(before);
    m_model = model;
    return out;
}

// ---------------------------------------------------------------- the control break

namespace {

struct Level
{
    QString open;       // the key of the group being summed
    QString latest;     // the same column in the latest record read
    QString description;
    void clear() { open.clear(); latest.clear(); description.clear(); }
};

struct OrderValues
{
    QString companion, description, unit, start, effective, closing;
};

} // namespace

void walkOpCosts(OpCostRows &out, const std::function<bool(OpCostRecord &)> &next, const Describe &describe,
                 const services::RowsKept &kept)
{
    const OpCostQuery &q = out.layout().query;
    out.row.clear();
    out.level1.clear();
    out.level2.clear();
    out.level3.clear();
    out.grand.clear();

    OpCostRecord rec;
    if (!next(rec))
        return;

    const int box = q.orderBox();
    const bool summary = box == 0;
    // The rows that carry the grand total's shares: the order rows, or the summary's innermost
    // subtotals. A set goes into the grand set once the grid kept its rows.
    const int innermost = !summary ? 0 : q.ordDD > 0 ? 3 : q.ordD > 0 ? 2 : 1;
    auto keep = [&](const OpCostTotals &set) {
        if (!services::kept(kept))
            return false;
        out.grand.add(set);
        return true;
    };
    auto levelKept = [&](int level, const OpCostTotals &set) { return level != innermost || keep(set); };
    Level l1, l2, l3;
    QString levelUnit;
    OrderValues order;

    // The description of a key value; an item's (and an order's) comes with the record.
    auto describeKey = [&](int key, const QString &code) {
        switch (key) {
        case Family:
        case Application:
            return describe(key, code);
        case Item:
        case Order:
            return rec.descItem;
        default:
            return QString();
        }
    };
    auto readOrder = [&]() {
        order.unit = rec.unidMed;
        if (box == 1) {
            order.companion = rec.codItem;
            order.description = rec.descItem;
            order.start = rec.dataIni;
            order.effective = rec.dataEfe;
            order.closing = rec.dataTer;
            return;
        }
        order.companion = box == 2 ? rec.param3 : rec.param4;
        order.description = describeKey(q.companion(), order.companion);
        auto date = [&](int key, const QString &column) {
            if (q.key1() == key)
                return rec.param;
            if (box == 3 && q.key2() == key)
                return rec.param2;
            return column;
        };
        order.start = date(StartDate, rec.dataIni);
        order.effective = date(EffectiveDate, rec.dataEfe);
        order.closing = date(ClosingDate, rec.dataTer);
    };
    // A level's group starts with the current record; an item key sets the level unit, an
    // order key reads the order values.
    auto startLevel = [&](Level &level, int key, const QString &value) {
        level.open = level.latest = value;
        level.description = key == Order ? QString() : describeKey(key, value);
        if (key == Item)
            levelUnit = rec.unidMed;
        if (key == Order)
            readOrder();
    };
    auto startLevel2 = [&]() {
        startLevel(l2, q.key2(), rec.param2);
        out.writeLevel2Heading(l2.open, l2.description);
    };

    bool more = true;
    while (more) {
        // Level-1 group start.
        levelUnit.clear();
        order.unit.clear();
        startLevel(l1, q.key1(), rec.param);
        if (q.key1() == Order)
            l1.description = rec.descItem;
        if (q.resumo != Order && q.ordD > 0)
            out.writeLevel1Heading(l1.open, l1.description);
        if (q.resumo != Order && q.ordD > 0)
            startLevel2();
        else
            l2.clear();
        if (q.resumo == Order || q.ordD == 7 || q.ordDD == 0)
            l3.clear();
        else
            startLevel(l3, q.key3(), rec.param3);

        bool sameGroup = true;
        while (sameGroup) {
            if (q.resumo != Order && q.ordD != 7 && l2.open != l2.latest) {
                if (q.ordD > 0)
                    startLevel2();
                else
                    l2.clear();
            }
            if (summary && l3.open != l3.latest) {
                if (q.ordDD == 0)
                    l3.clear();
                else
                    startLevel(l3, q.key3(), rec.param3);
            }
            out.row = rec.values;
            out.addRowToSets();
            more = next(rec);

            switch (box) {
            case 0:
                if (!more) {
                    sameGroup = false;
                    break;
                }
                if (q.ordD >= 1)
                    l2.latest = rec.param2;
                if (q.ordDD > 0)
                    l3.latest = rec.param3;
                if (rec.param == l1.open && l2.open == l2.latest && l3.open == l3.latest)
                    break;
                if (q.ordDD >= 1) {
                    out.writeLevel3TotalRow(l3.open, l3.description, levelUnit);
                    if (!levelKept(3, out.level3))
                        return;
                    out.level3.clear();
                }
                if ((l2.open != l2.latest || rec.param != l1.open) && q.ordD >= 1) {
                    out.writeLevel2TotalRow(l2.open, l2.description, levelUnit);
                    if (!levelKept(2, out.level2))
                        return;
                    out.level2.clear();
                }
                sameGroup = rec.param == l1.open;
                break;
            case 1:
                out.writeOrderRow(l1.open, order.companion, order.description, order.unit, order.start,
                                  order.effective, order.closing);
                if (!keep(out.row))
                    return;
                out.row.clear();
                sameGroup = more && rec.param == l1.open;
                break;
            case 2:
                out.writeOrderRow(l2.open, order.companion, order.description, order.unit, order.start,
                                  order.effective, order.closing);
                if (!keep(out.row))
                    return;
                out.row.clear();
                if (!more) {
                    sameGroup = false;
                    break;
                }
                l2.open = l2.latest = rec.param2;
                readOrder();
                sameGroup = rec.param == l1.open;
                break;
            default:
                out.writeOrderRow(l3.open, order.companion, order.description, order.unit, order.start,
                                  order.effective, order.closing);
                if (!keep(out.row))
                    return;
                out.row.clear();
                if (!more) {
                    out.writeLevel2TotalRow(l2.open, l2.description, levelUnit);
                    out.level2.clear();
                    sameGroup = false;
                    break;
                }
                l2.latest = rec.param2;
                l3.open = rec.param3;
                readOrder();
                if ((rec.param != l1.open || l2.open != l2.latest) && q.ordD >= 1) {
                    out.writeLevel2TotalRow(l2.open, l2.description, levelUnit);
                    out.level2.clear();
                }
                sameGroup = rec.param == l1.open;
                break;
            }
        }

        if (!more)
            break;
        // Level-1 break.
        if (q.resumo != Order) {
            out.writeLevel1TotalRow(l1.open, l1.description, levelUnit);
            if (!levelKept(1, out.level1))
                return;
        }
        out.level1.clear();
    }

    // End of the records.
    if (summary) {
        if (q.ordDD > 0) {
            out.writeLevel3TotalRow(l3.open, l3.description, levelUnit);
            if (!levelKept(3, out.level3))
                return;
        }
        if (q.ordD > 0) {
            out.writeLevel2TotalRow(l2.open, l2.description, levelUnit);
            if (!levelKept(2, out.level2))
                return;
        }
        out.writeLevel1TotalRow(l1.open, l1.description, levelUnit);
        if (!levelKept(1, out.level1))
            return;
        out.level3.clear();
        out.level2.clear();
        out.level1.clear();
    } else {
        if (q.resumo != Order)
            out.writeLevel1TotalRow(l1.open, l1.description, levelUnit);
        out.level1.clear();
    }
}

} // namespace production
