/*
 * Turns the records of a movement query into grid rows with totals at up to three key levels and a
 * grand total. MovementReader fetches one record at a time; walkMovements holds the current record
 * and the one after it, so it knows that a group ends before it writes the totals. addRecord fills
 * the running sets and the writers print them, so a set must be filled before its row is written
 * and cleared afterwards. The grand set takes only what the grid kept, and the walk stops when a
 * row was not kept.
 */
#include "materials/MovementRows.h"

#include "platform/Database.h"
#include "services/TextBlocks.h"

namespace materials {

namespace {

const QString Blanks5 = QStringLiteral("     ");
const QString DateSample = QStringLiteral("99/99/9999");

} // namespace

// ---------------------------------------------------------------- reading

MovementReader::MovementReader(platform::Recordset &rs, const MovementQuery &q, bool values)
    : m_rs(rs), m_costs(rs), m_values(values)
{
    m_param = rs.indexOf(QStringLiteral("PARAM"));
    m_param2 = rs.indexOf(QStringLiteral("PARAM2"));
    m_param3 = rs.indexOf(QStringLiteral("PARAM3"));
    m_codItem = rs.indexOf(QStringLiteral("CODITEM"));
    m_desc = rs.indexOf(QStringLiteral("DESCITEM"));
    m_unit = rs.indexOf(QStringLiteral("UNIDMED"));
    m_col7 = rs.indexOf(QStringLiteral("COL7"));
    m_col8 = rs.indexOf(QStringLiteral("COL8"));
    m_sign = rs.indexOf(QStringLiteral("SINAL"));
    m_date = rs.indexOf(QStringLiteral("DATAMOV"));
    m_doc = rs.indexOf(QStringLiteral("DOCUMENTO"));
    m_number = rs.indexOf(QStringLiteral("NUMERO"));
    m_location = rs.indexOf(QStringLiteral("LOCALIZACAO"));
    m_lot = rs.indexOf(QStringLiteral("LOTE"));
    // The column that identifies the record's item, tested in this order: with resumo 8 it is
    // PARAM even in a detailed listing. With no such column m_itemColumn is -1, and the
    // description and unit are then read for every record.
    const char *item = q.resumo == 8 ? "PARAM" : q.detailed ? "CODITEM" : q.ordD == 6 ? "PARAM2" : q.ordDD == 6 ? "PARAM3" : nullptr;
    m_itemColumn = item ? rs.indexOf(QString::fromLatin1(item)) : -1;
    // Must agree with the flag that next passes to m_costs.read: values given up here can no
    // longer be read from the rows.
    if (!values)
        m_costs.leaveValuesUnread(rs);
}

bool MovementReader::next(MovementRecord &out)
{
    // At the end `out` keeps its old contents, so the caller must go by the result and not by the
    // record.
    if (m_rs.eof())
        return false;
    // Into the record's own strings: a value repeated from the record's last use makes no new
    // string, and a new one is written into the reader's blocks.
    const int keys[] = {m_param, m_param2, m_param3, m_codItem};
    QString *const keysInto[] = {&out.param, &out.param2, &out.param3, &out.codItem};
    m_rs.readTexts(keys, keysInto, m_texts);
    // The item's description and unit are read again only for another item.
    const QString &item = m_itemColumn == m_codItem ? out.codItem
        : m_itemColumn == m_param2 ? out.param2 : m_itemColumn == m_param3 ? out.param3 : out.param;
    // The keys must have been read by now, since `item` refers to a string inside `out`.
    // m_itemRead stops a first record with an empty item code from matching the still empty m_item
    // and getting texts that were never read.
    if (m_itemColumn >= 0 && m_itemRead && item == m_item) {
        out.descItem = m_descItem;
        out.unidMed = m_unidMed;
    } else {
        const int itemColumns[] = {m_desc, m_unit};
        QString *const itemInto[] = {&m_descItem, &m_unidMed};
        m_rs.readTexts(itemColumns, itemInto, m_texts);
        out.descItem = m_descItem;
        out.unidMed = m_unidMed;
        m_item = item;
        m_itemRead = true;
    }
    const int others[] = {m_col7, m_col8, m_sign, m_date, m_doc, m_number, m_location, m_lot};
    QString *const othersInto[] = {&out.col7, &out.col8, &out.sinal, &out.dataMov, &out.documento, &out.numero,
                                   &out.localizacao, &out.lote};
    m_rs.readTexts(others, othersInto, m_texts);
    m_costs.read(m_rs, &out.figures, m_values);
    // Leaves the result on the next unread row, which is what the eof test at the start of the
    // next call looks at.
    m_rs.moveNext();
    return true;
}

// ---------------------------------------------------------------- heading rows

std::vector<Row> MovementRows::header() const
{
    const MovementLayout &l = m_layout;
    const MovementQuery &q = l.query;
    const int n = l.columns();
    Row r0(RowKind::Header, n), r1(RowKind::Header, n);
    // The unit and quantity columns get headings only in a detailed listing or when itemKey()
    // holds; otherwise columns 9 to 12 stay without a title.
    const bool quantities = q.detailed || q.itemKey();
    if (q.detailed) {
        r0.heading(0, QStringLiteral("Código"), AlignLeft);
        r0.heading(1, q.resumo < 8 ? l.resumoText + QStringLiteral("/Código de Item") : QStringLiteral("Código de Item"), AlignLeft);
        r1.heading(2, QStringLiteral("Doc."), AlignLeft);
        r1.heading(3, QStringLiteral("Número"), AlignLeft);
        r1.heading(4, QStringLiteral("Localização"), AlignLeft);
        r1.heading(5, QStringLiteral("Lote"), AlignLeft);
        r1.heading(6, QStringLiteral("Data"), AlignLeft);
        r1.heading(7, q.col7Heading(), AlignLeft);
        r1.heading(8, q.col8Heading(), AlignLeft);
        r1.heading(9, QStringLiteral("U/M"), AlignLeft);
    } else {
        r0.heading(0, l.resumoText, AlignLeft);
        // The headings stand where the total rows put their keys: the main key and the first
        // sub-key share column 0, one heading above the other, and the second sub-key has column
        // 1.
        if (q.ordD > 0)
            r1.heading(0, l.ordDText, AlignLeft);
        if (q.ordDD > 0)
            r0.heading(1, l.ordDDText, AlignLeft);
        if (quantities)
            r0.heading(9, QStringLiteral("U/M"), AlignLeft);
    }
    if (quantities) {
        // The balance needs both directions: with entries alone only column 10 is titled, with
        // both of them columns 10, 11 and 12.
        const bool shown[3] = {q.entries, q.exits, q.entries && q.exits};
        const char *titles[3] = {"Entrada", "Saída", "Saldo"};
        for (int i = 0; i < 3; ++i)
            if (shown[i]) {
                r0.heading(10 + i, QStringLiteral("Qtd."), AlignRightTop);
                r1.heading(10 + i, QString::fromUtf8(titles[i]), AlignRightTop);
            }
    }
    if (!l.components) {
        // Without components each currency has a unit value in column 13 + m and a total in 16 +
        // m, so the second currency (m = 1) uses columns 14 and 17. valueCells must use the same
        // positions.
        for (int m = 0; m < Currencies; ++m)
            if (l.currency[size_t(m)]) {
                r0.heading(13 + m, QStringLiteral("Valor"), AlignLeft);
                r1.heading(13 + m, QStringLiteral("Unit. em ") + l.currencyNames[size_t(m)], AlignRightTop);
                r0.heading(16 + m, QStringLiteral("Total"), AlignLeft);
                r1.heading(16 + m, l.currencyNames[size_t(m)], AlignRightTop);
            }
    } else {
        const QString valueTitle = l.average ? QStringLiteral("Unit. em ") : QStringLiteral("Total em ");
        for (int c = 0; c < Components; ++c)
            for (int m = 0; m < Currencies; ++m)
                if (l.currency[size_t(m)]) {
                    // The name list may be shorter than the components, even empty; the column
                    // then keeps only its lower title.
                    if (c < l.componentNames.size())
                        r0.heading(13 + 3 * c + m, l.componentNames.at(c), AlignLeft);
                    r1.heading(13 + 3 * c + m, valueTitle + l.currencyNames[size_t(m)], AlignRightTop);
                }
        // The component columns fill 13 to 36 (13 + 3 * 8 = 37), so the totals start at 37.
        for (int m = 0; m < Currencies; ++m)
            if (l.currency[size_t(m)]) {
                r0.heading(37 + m, QStringLiteral("Total"), AlignLeft);
                r1.heading(37 + m, l.currencyNames[size_t(m)], AlignRightTop);
            }
    }
    return {r0, r1};
}

// ---------------------------------------------------------------- the sets

void MovementRows::addRecord(const MovementRecord &r)
{
    // `row` holds this record alone, while the three levels go on growing until walkMovements
    // clears them. The grand set is left out here because it must count only rows that the grid
    // kept.
    row.clearMovement();
    row.addRecord(r.sign(), r.figures);
    level3.addMovement(row);
    level2.addMovement(row);
    level1.addMovement(row);
}

// ---------------------------------------------------------------- cells

QString MovementRows::keyText(const QString &key, MovementKey kind) const
{
    return kind == MovementKey::Date ? showDate(key) : key;
}

// With `shown` false the cells and their looks stay untouched. Otherwise the unit is always
// written, and the balance only when entries and exits are both asked for.
void MovementRows::quantityCells(ModelRow &r, const CostTotals &set, const QString &unit, bool shown, bool bold)
{
    if (!shown)
        return;
    const MovementQuery &q = m_layout.query;
    if (kind() == RowKind::Line)
        sharedText(r, 9, unit);
    else
        r.putText(9, unit);
    if (q.entries)
        r.putNumber(10, formatQuantity(set.qtyIn, r.texts()));
    if (q.exits)
        r.putNumber(11, formatQuantity(set.qtyOut, r.texts()));
    if (q.entries && q.exits)
        r.putNumber(12, formatQuantity(set.net(), r.texts()));
    for (int c = 9; c <= 12; ++c)
        r.looks[size_t(c)].bold = bold;
}

void MovementRows::valueCells(ModelRow &r, CostTotals set, bool wide, bool bold, bool shaded) const
{
    const MovementLayout &l = m_layout;
    // One divisor, the net quantity of the whole set, serves every unit value. A net of 4 and a
    // total of 10.00 give a unit value of 2.50 beside the total of 10.00.
    const Currency d = set.divisor();
    auto put = [&](int col, Currency v) {
        r.putNumber(col, formatMoney(v, r.texts()), wide, bold);
        r.looks[size_t(col)].shaded = shaded;
    };
    for (int m = 0; m < Currencies; ++m) {
        if (!l.currency[size_t(m)])
            continue;
        const Currency total = set.totals[size_t(m)];
        if (!l.components) {
            put(13 + m, average(total, d));
            put(16 + m, total);
        } else {
            for (int c = 0; c < Components; ++c) {
                // The values lie component by component, as the columns do: c = 2 and m = 1 give
                // value 7 and column 20. They are divided only in the average layout; the total in
                // 37 + m never is.
                const Currency v = set.values[size_t(3 * c + m)];
                put(13 + 3 * c + m, l.average ? average(v, d) : v);
            }
            put(37 + m, total);
        }
    }
}

void MovementRows::sharedText(ModelRow &r, int col, const QString &t)
{
    QString &last = m_lastTexts[size_t(col)];
    // A null and an empty QString compare equal, so nullness is tested apart. The cell always
    // shows the text of `t`; only the string behind it may be the one kept for this column.
    if (t.isNull() != last.isNull() || !(services::sameText(t, last) || t == last))
        last = t;
    r.putText(col, last);
}

void MovementRows::dateCell(ModelRow &r, int col, const QString &yyyymmdd)
{
    // Fitted on its sample (the lines share one list of fits).
    r.put(col, m_dates.of(yyyymmdd), AlignLeft, DateSample, false, true);
}

// ---------------------------------------------------------------- writers

void MovementRows::writeResumoHeading(const QString &key, const QString &description)
{
    ModelRow &r = begin(RowKind::Heading);
    // The description moves to column 1 in a detailed listing, where column 3 holds the document
    // number; the total rows of the main key and the grand total follow the same rule.
    const int descCol = m_layout.detailed() ? 1 : 3;
    textCell(r, 0, key, Blanks5);
    textCell(r, descCol, description, Blanks5);
    r.looks[0].bold = r.looks[size_t(descCol)].bold = true;
    finish(r);
}

void MovementRows::writeLevel2Heading(const QString &key, const QString &description)
{
    // With a single sub-key no lines stand below this level, so its total row alone shows the key
    // and description.
    if (!m_layout.secondSubKey())
        return;
    ModelRow &r = begin(RowKind::Heading);
    r.background = buttonFace();
    r.putText(0, key);
    r.putText(3, description);
    r.looks[1].shaded = true;
    finish(r);
}

void MovementRows::writeDetailRow(const MovementRecord &rec, const QString &itemCode)
{
    // The figures come from `row` and not from `rec`, so addRecord must have been called for this
    // same record just before.
    ModelRow &r = begin(RowKind::Line);
    // Most texts repeat from the line before (the item's, the place's, the kind's): such a cell
    // shares the text written then.
    sharedText(r, 0, itemCode);
    sharedText(r, 1, rec.descItem);
    sharedText(r, 2, rec.documento);
    r.putText(3, rec.numero);
    sharedText(r, 4, rec.localizacao);
    sharedText(r, 5, rec.lote);
    dateCell(r, 6, rec.dataMov);
    sharedText(r, 7, rec.col7);
    sharedText(r, 8, rec.col8);
    quantityCells(r, row, rec.unidMed, true, false);
    valueCells(r, row, false, false, false);
    finish(r);
}

void MovementRows::writeLevel3TotalRow(const QString &key, const QString &description, const QString &unit)
{
    const MovementQuery &q = m_layout.query;
    ModelRow &r = begin(RowKind::GroupTotal);
    const MovementKey kind = q.secondSubKey();
    if (kind == MovementKey::Date)
        r.put(1, keyText(key, kind), AlignLeft, DateSample, false, true);
    else
        r.putText(1, keyText(key, kind));
    r.putText(3, description);
    // Quantities appear when either sub-key is the item, since each group at this level has one
    // value of both.
    quantityCells(r, level3, unit, q.ordD == 6 || q.ordDD == 6, false);
    valueCells(r, level3, true, false, false);
    finish(r);
}

void MovementRows::writeLevel2TotalRow(const QString &key, const QString &description, const QString &unit)
{
    const MovementQuery &q = m_layout.query;
    ModelRow &r = begin(RowKind::GroupTotal);
    r.background = lightGrey();
    const MovementKey kind = q.firstSubKey();
    if (kind == MovementKey::Date)
        r.put(0, keyText(key, kind), AlignLeft, DateSample, false, true);
    else
        r.putText(0, keyText(key, kind));
    r.putText(3, description);
    // Only the first sub-key counts here: with the item as second sub-key, a group at this level
    // can span several items.
    quantityCells(r, level2, unit, q.ordD == 6, false);
    // Done apart from quantityCells, which sets no shading and may have returned without touching
    // these cells.
    for (int c = 9; c <= 12; ++c)
        r.looks[size_t(c)].shaded = true;
    r.looks[1].shaded = q.ordDD > 0;
    valueCells(r, level2, true, false, true);
    finish(r);
}

void MovementRows::writeLevel1TotalRow(const QString &key, const QString &description, const QString &unit)
{
    const MovementQuery &q = m_layout.query;
    const bool detailed = q.detailed;
    ModelRow &r = begin(RowKind::GroupTotal);
    const MovementKey kind = q.mainKey();
    const int descCol = detailed ? 1 : 3;
    // A date is fitted on the sample plus the same five blanks that the other keys hand to
    // textCell.
    if (kind == MovementKey::Date)
        r.put(0, keyText(key, kind), AlignLeft, DateSample + Blanks5, false, true);
    else
        textCell(r, 0, keyText(key, kind), Blanks5);
    textCell(r, descCol, description, Blanks5);
    // Bold in the detailed listing, and in the summary when the key heads sub-key lines.
    const bool bold = detailed || q.ordD > 0;
    r.looks[0].bold = r.looks[size_t(descCol)].bold = bold;
    // In a detailed listing the key, description and values are bold but the quantities are not.
    quantityCells(r, level1, unit, q.resumo == 8, bold && !detailed);
    valueCells(r, level1, true, bold, false);
    finish(r);
}

void MovementRows::writeGrandTotal(services::RowModel &model) const
{
    ModelRow &r = model.addCells(modelKind(RowKind::GrandTotal), m_layout.columns());
    r.putText(m_layout.detailed() ? 1 : 3, QStringLiteral("Total Geral"));
    // No quantities are printed, yet the net quantity of the grand set still divides the unit
    // values.
    valueCells(r, grand, false, false, false);
}

Row MovementRows::grandTotalRow() const
{
    // Written through a temporary model, so that both forms of the grand total come from the same
    // code; its only row is copied out before the model goes.
    services::RowModel model;
    writeGrandTotal(model);
    return toRow(RowKind::GrandTotal, model.at(0));
}

// ---------------------------------------------------------------- the walk

void walkMovements(MovementRows &out, const std::function<bool(MovementRecord &)> &next, const DescribeKey &describe,
                   const services::RowsKept &kept)
{
    // Groups are found by comparing neighbouring records, so the input must come ordered by main
    // key, first sub-key and second sub-key. A key that came back later would open a second group
    // with its own totals.
    const MovementLayout &l = out.layout();
    const MovementQuery &q = l.query;
    const bool detailed = q.detailed;
    const bool first = l.firstSubKey(), second = l.secondSubKey();
    // Starts from zero, so the same object can be walked again; the grand set keeps its result
    // after the walk for the grand total row.
    out.row = out.level1 = out.level2 = out.level3 = out.grand = CostTotals();

    QString unit;
    // A key's description; the item's is the record's, whose unit then becomes the group's; a date
    // has none.
    auto describeKey = [&](MovementKey kind, const QString &value, const MovementRecord &r) {
        if (kind == MovementKey::Item) {
            unit = r.unidMed;
            return r.descItem;
        }
        return kind == MovementKey::Date ? QString() : describe(kind, value);
    };

    // The set of the rows just written into the grand set, when the grid kept them.
    auto keep = [&](const CostTotals &set) {
        // Each record must enter the grand set once, so only the finest rows written pass through
        // here: detail lines, else level 3, else level 2, else level 1. Two level 3 rows of 10 and
        // 5 make 15, and the level 2 total of 15 above them is not added again.
        if (!services::kept(kept))
            return false;
        out.grand.addMovement(set);
        return true;
    };

    MovementRecord cur, ahead;
    // Without records no row is written and the sets stay at zero.
    if (!next(cur))
        return;
    bool more = true;
    while (more) {
        // A main-key group starts.
        unit.clear();
        // Copies, because `cur` is swapped for later records before the group's total row needs
        // them.
        const QString groupKey = cur.param;
        const QString groupDesc = describeKey(q.mainKey(), groupKey, cur);
        QString key2, desc2, key3, desc3;
        if (detailed) {
            out.writeResumoHeading(groupKey, groupDesc);
        } else {
            // Without sub-keys the group gets no heading: its total row is its only line.
            if (first)
                out.writeResumoHeading(groupKey, groupDesc);
            if (first) {
                key2 = cur.param2;
                desc2 = describeKey(q.firstSubKey(), key2, cur);
                out.writeLevel2Heading(key2, desc2);
            }
            if (second) {
                key3 = cur.param3;
                desc3 = describeKey(q.secondSubKey(), key3, cur);
            }
        }
        for (;;) {
            if (!detailed) {
                // A sub-key group starts where its key changes.
                if (first && cur.param2 != key2) {
                    key2 = cur.param2;
                    desc2 = describeKey(q.firstSubKey(), key2, cur);
                    out.writeLevel2Heading(key2, desc2);
                }
                // If only the first sub-key changed, key3 and desc3 still fit the new group and
                // are kept as they are.
                if (second && cur.param3 != key3) {
                    key3 = cur.param3;
                    desc3 = describeKey(q.secondSubKey(), key3, cur);
                }
            }
            out.addRecord(cur);
            // Read ahead before anything is closed: whether `cur` is the last of its groups
            // depends on the keys of the next record. At the end `ahead` is out of date, so `more`
            // is tested before its keys.
            more = next(ahead);
            const bool sameGroup = more && ahead.param == groupKey;
            if (detailed) {
                unit = cur.unidMed;
                // With the item as main key its code is taken from PARAM, the column that the
                // reader also uses to tell items apart then.
                out.writeDetailRow(cur, q.mainKey() == MovementKey::Item ? cur.param : cur.codItem);
                if (!keep(out.row))
                    return;
                if (!sameGroup)
                    break;
            } else {
                // A change of an outer key closes the inner groups too. From (A, 1, x) to (A, 2,
                // x) the third key is equal, but same2 is false and so is same3, and the total of
                // x is written before that of 1.
                const bool same2 = sameGroup && (!first || ahead.param2 == key2);
                const bool same3 = same2 && (!second || ahead.param3 == key3);
                if (!same3) {
                    if (second) {
                        out.writeLevel3TotalRow(key3, desc3, unit);
                        if (!keep(out.level3))
                            return;
                        // Cleared only after keep has added the set to the grand total.
                        out.level3 = CostTotals();
                    }
                    if (first && !same2) {
                        out.writeLevel2TotalRow(key2, desc2, unit);
                        // With a second sub-key the level 3 rows have already brought these
                        // figures into the grand set, so this row is not counted.
                        if (!second && !keep(out.level2))
                            return;
                        out.level2 = CostTotals();
                    }
                    // When the main key goes on, the loop continues with the next sub-key group;
                    // otherwise `ahead` is left holding the first record of the next main group.
                    if (!sameGroup)
                        break;
                }
            }
            // Swapped rather than copied: the next read then goes into the older record, whose
            // strings can be used again.
            std::swap(cur, ahead);
        }
        out.writeLevel1TotalRow(groupKey, groupDesc, unit);
        if (!detailed && !first && !second && !keep(out.level1))
            return;
        // All three are cleared, since addRecord fills levels 2 and 3 even in layouts that write
        // no rows for them.
        out.level1 = out.level2 = out.level3 = CostTotals();
        // The record read ahead opens the next group; without this step it would be lost and the
        // finished group's last record counted twice.
        if (more)
            std::swap(cur, ahead);
    }
}

} // namespace materials
