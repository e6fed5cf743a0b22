/*
 * Turns ordered stock card records into grid rows: an opening row per item, its movement lines,
 * its period and final totals, then group totals. walkStockCard drives it, reading one record
 * ahead to see where a line, an item or a group ends. Records go into `line` and the running
 * `balance`; a complete line then goes into the period, final and group sets, which the writers
 * format. The grand set is fed only after `kept` confirms the row, so it agrees with what the grid
 * shows. The writers print the sets as they stand, so the order of calls in the walk matters.
 */
#include "materials/StockCardRows.h"

namespace materials {

namespace {

const QString Blanks5 = QStringLiteral("     ");

// A heading cell: its text, fitted on itself with the given alignment; an empty text is only
// written.
void heading(Row &row, int col, const QString &text, int align)
{
    Cell &c = row.cells[size_t(col)];
    c.text = text;
    if (!text.isEmpty()) {
        c.fit = text;
        c.align = align;
    }
}

} // namespace

// ---------------------------------------------------------------- heading rows

std::vector<Row> StockCardRows::header() const
{
    // Columns 0..5 are texts, 6..8 quantities and values start at 9. The plain layout has values
    // in 9..11 and balances in 12..14; with components the balances start at 33.
    const StockCardLayout &l = m_layout;
    const int n = l.columns();
    Row r0(RowKind::Header, n), r1(RowKind::Header, n);
    static const char *const groupTitles[3] = {"Família/Código de Item", "Procedência/Código de Item", "Código de Item"};
    heading(r0, 0, QStringLiteral("Código"), AlignLeft);
    // A grouping outside 0..2 gets the title of plain item order.
    heading(r0, 1, QString::fromUtf8(groupTitles[l.grouping < 0 || l.grouping > 2 ? 2 : l.grouping]), AlignLeft);
    heading(r0, 2, QStringLiteral("Família"), AlignLeft);
    heading(r0, 3, QStringLiteral("Proc."), AlignLeft);
    heading(r0, 4, QStringLiteral("Status"), AlignLeft);
    heading(r0, 5, QStringLiteral("U/M"), AlignLeft);
    for (int c = 6; c <= 8; ++c)
        heading(r0, c, QStringLiteral("Qtd."), AlignRightTop);

    const QString valueTitle = l.average ? QStringLiteral("Unit. em ") : QStringLiteral("Total em ");
    if (!l.components) {
        // A currency that is not chosen keeps its columns, only without headings, so positions do
        // not shift: with currency 1 alone the titles stand over columns 10 and 13.
        for (int m = 0; m < Currencies; ++m)
            if (l.currency[size_t(m)]) {
                heading(r0, 9 + m, QStringLiteral("Valor"), AlignLeft);
                heading(r0, 12 + m, QStringLiteral("Saldo"), AlignLeft);
                heading(r1, 9 + m, valueTitle + l.currencyNames[size_t(m)], AlignRightTop);
                heading(r1, 12 + m, l.currencyNames[size_t(m)], AlignRightTop);
            }
    } else {
        for (int c = 0; c < Components; ++c)
            for (int m = 0; m < Currencies; ++m)
                if (l.currency[size_t(m)]) {
                    // The name list may be shorter than the number of components; the column then
                    // has only its currency title in the second row.
                    if (c < l.componentNames.size())
                        heading(r0, 9 + 3 * c + m, l.componentNames.at(c), AlignLeft);
                    heading(r1, 9 + 3 * c + m, valueTitle + l.currencyNames[size_t(m)], AlignRightTop);
                }
        for (int m = 0; m < Currencies; ++m)
            if (l.currency[size_t(m)]) {
                heading(r0, 33 + m, QStringLiteral("Saldo"), AlignLeft);
                heading(r1, 33 + m, l.currencyNames[size_t(m)], AlignRightTop);
            }
    }

    // The second row titles what the movement lines put under the item's own texts. It has to
    // match the columns writeLineRow fills for each kind: four texts for 2, the document alone for
    // 1, none for 0.
    if (l.kind == 2) {
        heading(r1, 2, QStringLiteral("Aplicação"), AlignLeft);
        heading(r1, 3, QStringLiteral("Data"), AlignLeft);
        heading(r1, 5, QStringLiteral("Número"), AlignLeft);
    }
    if (l.kind != 0)
        heading(r1, 4, QStringLiteral("Doc."), AlignLeft);
    heading(r1, 6, QStringLiteral("Entrada"), AlignRightTop);
    heading(r1, 7, QStringLiteral("Saída"), AlignRightTop);
    heading(r1, 8, QStringLiteral("Saldo"), AlignRightTop);
    return {r0, r1};
}

std::vector<Row> StockCardRows::totalsHeader(const std::vector<Row> &header)
{
    return services::titleRowsFrom(header, 9, RowKind::Header);
}

// ---------------------------------------------------------------- the sets

void StockCardRows::loadOpeningBalance(const OpeningBalances &opening, const QString &item)
{
    // Cleared first, so an item with no opening entry does not inherit the balance of the item
    // before. The lookup uses the right-trimmed code, so the keys of `opening` must be trimmed the
    // same way.
    balance.clear();
    const auto it = opening.constFind(trimRight(item));
    // Only the CostTotals part is assigned; whatever else `balance` holds stays as clear() left
    // it.
    if (it != opening.constEnd())
        static_cast<CostTotals &>(balance) = *it;
    // Only the component values become averages here. The totals stay sums, because addRecord
    // keeps adding to them, and writeItemRow divides a copy when it prints them.
    if (m_layout.average) {
        const Currency d = balance.divisor();
        for (Currency &v : balance.values)
            v = average(v, d);
    }
}

void StockCardRows::addRecord(const StockCardRecord &r)
{
    const QChar sign = r.sign();
    // The quantity goes to the entry or exit side by its sign, but the totals are added as they
    // come. For an exit to lower the balance, its totals must therefore already be negative in the
    // record. The component values of `balance` are left alone: they serve the item row, which is
    // written before the first record is added.
    line.addRecord(sign, r.figures);
    if (sign == QLatin1Char('+'))
        balance.qtyIn += r.figures.qty;
    else if (sign == QLatin1Char('-'))
        balance.qtyOut += r.figures.qty;
    for (int m = 0; m < Currencies; ++m)
        balance.totals[size_t(m)] += r.figures.totals[size_t(m)];
}

void StockCardRows::addLineToSets()
{
    // Called once per complete line, not per record, since `line` may hold several records of one
    // document. The grand set is left out on purpose: it has to wait until the row is kept.
    period.addMovement(line);
    finalSums.addMovement(line);
    group.addMovement(line);
}

void StockCardRows::keepFinalBalance()
{
    // Meant to run once per item, after its last record, when `balance` holds the closing amounts.
    // The group's counterpart is added in writeFinalBalanceRow.
    for (int m = 0; m < Currencies; ++m)
        grand.finalBalances[size_t(m)] += balance.totals[size_t(m)];
}

// ---------------------------------------------------------------- cells

void StockCardRows::sharedText(ModelRow &row, int col, const QString &text)
{
    // Few texts repeat; beyond a bound every text stands on its own.
    constexpr int Kept = 256;
    // Each column has its own set. An equal text is replaced by the kept copy, so that rows share
    // one string buffer through Qt's implicit sharing. Once 256 texts are kept, new ones are no
    // longer added, but those already there are still found.
    QSet<QString> &kept = m_texts[size_t(col)];
    auto it = kept.constFind(text);
    // The iterator is taken again from insert, because inserting may rehash the set and make the
    // old one invalid.
    if (it == kept.constEnd() && kept.size() < Kept && !text.isNull())
        it = kept.insert(text);
    row.putText(col, it != kept.constEnd() ? *it : text);
}

void StockCardRows::dateCell(ModelRow &row, int col, const QString &yyyymmdd)
{
    // Fitted on its own sample (the lines share one list of fits).
    row.put(col, m_dates.of(yyyymmdd), AlignLeft, QStringLiteral("99/99/9999"));
}

void StockCardRows::valueCells(ModelRow &row, const CostTotals &set, bool wide, bool bold) const
{
    // Component values lie in the same order as their columns, by component and then currency:
    // component 2 in currency 1 is values[7] and goes to column 9 + 6 + 1 = 16. In average mode
    // each amount is divided by the divisor of the set itself, so subtotals show their own average
    // and not a sum of averages.
    const StockCardLayout &l = m_layout;
    const Currency d = set.divisor();
    auto put = [&](int col, Currency v) { row.putNumber(col, formatMoney(l.average ? average(v, d) : v, row.texts()), wide, bold); };
    for (int m = 0; m < Currencies; ++m) {
        if (!l.currency[size_t(m)])
            continue;
        if (!l.components) {
            put(9 + m, set.totals[size_t(m)]);
        } else {
            for (int c = 0; c < Components; ++c)
                put(9 + 3 * c + m, set.values[size_t(3 * c + m)]);
        }
    }
}

void StockCardRows::balanceCells(ModelRow &row, const std::array<Currency, Currencies> &values, bool wide, bool bold) const
{
    // Balances are printed as amounts even in average mode. balanceColumn must agree with the
    // columns that header() titles.
    for (int m = 0; m < Currencies; ++m)
        if (m_layout.currency[size_t(m)])
            row.putNumber(m_layout.balanceColumn(m), formatMoney(values[size_t(m)], row.texts()), wide, bold);
}

// ---------------------------------------------------------------- writers

void StockCardRows::writeGroupHeading(const QString &code, const QString &description)
{
    ModelRow &row = begin(RowKind::Heading);
    textCell(row, 0, code, Blanks5, true);
    textCell(row, 1, description, Blanks5, true);
    finish(row);
}

void StockCardRows::writeItemRow(const QString &item, const QString &description, const QString &family,
                                 const QString &procedencia, const QString &status, const QString &unit)
{
    // Has to run after loadOpeningBalance and before the item's first addRecord, because it prints
    // `balance` as the opening position.
    const StockCardLayout &l = m_layout;
    ModelRow &row = begin(RowKind::Item);
    row.background = lightGrey();
    textCell(row, 0, item);
    textCell(row, 1, description);
    textCell(row, 2, family);
    textCell(row, 3, procedencia);
    textCell(row, 4, status);
    textCell(row, 5, unit);
    row.putNumber(6, formatQuantity(balance.qtyIn, row.texts()));
    row.putNumber(7, formatQuantity(balance.qtyOut, row.texts()));
    row.putNumber(8, formatQuantity(balance.net(), row.texts()));
    if (!l.components) {
        const Currency d = balance.divisor();
        for (int m = 0; m < Currencies; ++m)
            if (l.currency[size_t(m)]) {
                // Divided in a local copy, so the stored total remains a sum for the records still
                // to come.
                const Currency t = balance.totals[size_t(m)];
                row.putNumber(9 + m, formatMoney(l.average ? average(t, d) : t, row.texts()), true);
            }
    } else {
        // These values were already averaged when the opening balance was loaded; dividing here
        // would do it twice.
        for (int c = 0; c < Components; ++c)
            for (int m = 0; m < Currencies; ++m)
                if (l.currency[size_t(m)])
                    row.putNumber(9 + 3 * c + m, formatMoney(balance.values[size_t(3 * c + m)], row.texts()), true);
    }
    balanceCells(row, balance.totals, true, false);
    finish(row);
}

void StockCardRows::writeLineRow(const QString &application, const QString &document, const QString &number,
                                 const QString &date)
{
    ModelRow &row = begin(RowKind::Line);
    if (m_layout.kind == 2) {
        sharedText(row, 2, application);
        dateCell(row, 3, date);
        sharedText(row, 4, document);
        textCell(row, 5, number);
    } else if (m_layout.kind == 1) {
        sharedText(row, 4, document);
    }
    row.putNumber(6, formatQuantity(line.qtyIn, row.texts()));
    row.putNumber(7, formatQuantity(line.qtyOut, row.texts()));
    // Entry and exit are those of the line, but this column is the running balance, so the line's
    // records must already have been added.
    row.putNumber(8, formatQuantity(balance.net(), row.texts()));
    valueCells(row, line, false, false);
    balanceCells(row, balance.totals, false, false);
    finish(row);
}

void StockCardRows::itemTotalRow(RowKind kind, const QString &label, const QString &item, const QString &unit,
                                 const StockCardTotals &set, const std::array<Currency, Currencies> &balances)
{
    // The balances are passed apart from the set because the two callers differ: the period row
    // shows the period's own totals, the final row the running balance.
    ModelRow &row = begin(kind);
    row.background = buttonFace();
    textCell(row, 0, item);
    textCell(row, 2, label);
    textCell(row, 5, unit);
    // These columns get no text in this row, so their shading is set directly.
    for (int c : {1, 3, 4})
        row.looks[size_t(c)].shaded = true;
    row.putNumber(6, formatQuantity(set.qtyIn, row.texts()));
    row.putNumber(7, formatQuantity(set.qtyOut, row.texts()));
    row.putNumber(8, formatQuantity(set.net(), row.texts()));
    valueCells(row, set, true, false);
    balanceCells(row, balances, true, false);
    finish(row);
}

void StockCardRows::writePeriodTotalRow(const QString &item, const QString &unit)
{
    itemTotalRow(RowKind::PeriodTotal, QStringLiteral("Total Período"), item, unit, period, period.totals);
}

void StockCardRows::writeFinalBalanceRow(const QString &item, const QString &unit)
{
    itemTotalRow(RowKind::FinalBalance, QStringLiteral("Saldo Final"), item, unit, finalSums, balance.totals);
    // Writing the row also feeds the group's closing balance, so it must be called exactly once
    // per item and before the group total is written.
    for (int m = 0; m < Currencies; ++m)
        group.finalBalances[size_t(m)] += balance.totals[size_t(m)];
}

void StockCardRows::writeGroupTotalRow(const QString &key, const QString &description)
{
    ModelRow &row = begin(RowKind::GroupTotal);
    textCell(row, 0, key, Blanks5, true);
    textCell(row, 1, description, Blanks5, true);
    textCell(row, 2, QStringLiteral("Nº de Itens"), Blanks5, true);
    // Column 6 holds the number of items here, not a quantity, as the label in column 2 says.
    row.putNumber(6, formatCount(group.itemCount, false), true, true);
    valueCells(row, group, true, true);
    balanceCells(row, group.finalBalances, true, true);
    finish(row);
}

void StockCardRows::addBlankRow()
{
    finish(begin(RowKind::Blank));
}

void StockCardRows::writeGrandTotal(services::RowModel &model) const
{
    // Goes straight into the given model instead of through begin and finish, so the total can be
    // put in a grid other than the card's.
    ModelRow &row = model.addCells(modelKind(RowKind::GrandTotal), m_layout.columns());
    textCell(row, 1, QStringLiteral("Total Geral"));
    textCell(row, 2, QStringLiteral("Nº de Itens"));
    row.putNumber(6, formatCount(grand.itemCount, true));
    valueCells(row, grand, false, false);
    balanceCells(row, grand.finalBalances, false, false);
}

Row StockCardRows::grandTotalRow() const
{
    // A scratch model with this single row lets both forms of the total share one writer.
    services::RowModel model;
    writeGrandTotal(model);
    return toRow(RowKind::GrandTotal, model.at(0));
}

// ---------------------------------------------------------------- the walk

void walkStockCard(StockCardRows &card, const std::function<bool(StockCardRecord &)> &next,
                   const OpeningBalances &opening, const std::function<QString(const QString &)> &describe,
                   const services::RowsKept &kept)
{
    const int mode = card.layout().grouping;
    const int kind = card.layout().kind;
    card.group.clear();
    card.grand.clear();
    // Two records, the current and the one ahead, swapped by their pointers.
    StockCardRecord records[2];
    StockCardRecord *cur = &records[0], *ahead = &records[1];
    // An empty result gives one blank row, with the group and grand sets already cleared.
    if (!next(*cur)) {
        card.addBlankRow();
        return;
    }
    bool more = true;
    while (more) {
        // A group starts.
        const QString groupKey = cur->param;
        const QString description = mode == 2 ? cur->descItem : describe(groupKey);
        if (mode != 2)
            card.writeGroupHeading(groupKey, description);
        bool sameGroup = true;
        while (sameGroup) {
            // An item starts.
            const QString item = cur->itemCode(mode);
            const QString unit = cur->unidMed;
            card.finalSums.clear();
            card.loadOpeningBalance(opening, item);
            card.writeItemRow(item, cur->descItem, cur->family(mode), cur->procedencia(mode), cur->status, unit);
            // A refused row ends the walk at once, before the item is counted or reaches the grand
            // set.
            if (!services::kept(kept))
                return;
            card.keepItem();
            card.line.clear();
            card.period.clear();
            card.countItem();
            QChar lastSign;
            bool sameItem = true;
            while (sameItem) {
                card.addRecord(*cur);
                lastSign = cur->sign();
                more = next(*ahead);
                // `more` is tested first because `ahead` holds no new record at the end. The group
                // key is compared too, so the same item under another key starts afresh.
                sameItem = more && ahead->param == groupKey && ahead->itemCode(mode) == item;
                // A record with a blank sign writes no line, so an item with only such a record
                // shows its opening row and its final balance.
                if (lastSign != QLatin1Char(' ')) {
                    // Kind 1 sums consecutive records of one document: for documents A, A, B the
                    // first A waits, the second writes one line for both, and B gets its own. In
                    // the other kinds each record is a line. `!sameItem` comes before the
                    // comparison, so `ahead` is read only when it holds a record of this item.
                    const bool complete = kind != 1 || !sameItem || ahead->documento != cur->documento;
                    if (complete) {
                        card.addLineToSets();
                        if (kind == 2)
                            card.writeLineRow(cur->aplicacao, cur->documento, cur->numero, cur->dataMov);
                        else if (kind == 1)
                            card.writeLineRow(QString(), cur->documento, QString(), QString());
                        else
                            card.writeLineRow(QString(), QString(), QString(), QString());
                        if (!services::kept(kept))
                            return;
                        // `line` is emptied only after this call, and then starts the next line
                        // from nothing.
                        card.keepLine();
                        card.line.clear();
                    }
                }
                // After the last record there is no swap, and the tests below look at `more`
                // before they use `cur`.
                if (more)
                    std::swap(cur, ahead);
            }
            if (lastSign != QLatin1Char(' '))
                card.writePeriodTotalRow(item, unit);
            card.writeFinalBalanceRow(item, unit);
            if (!services::kept(kept))
                return;
            card.keepFinalBalance();
            sameGroup = more && cur->param == groupKey;
            // Blank rows separate items. With group totals, the last item of a group is followed
            // directly by its total row; in mode 2, which has none, the separator is also needed
            // between groups, but not after the last item.
            if (sameGroup || (more && mode == 2))
                card.addBlankRow();
        }
        if (mode != 2) {
            card.writeGroupTotalRow(groupKey, description);
            card.group.clear();
        }
    }
}

} // namespace materials
