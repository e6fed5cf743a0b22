/*
 * Adds up quantities and money, derives the average-cost divisor, and passes finished rows to a
 * row model or to a plain list. CostTotals is filled record by record and then set by set;
 * RowWriter's begin and finish enclose the writing of each row and hide which destination is in
 * use.
 */
#include "materials/MaterialsValues.h"

#include "services/FixedPoint.h"


namespace materials {

void CostTotals::addRecord(QChar sign, const CostFigures &record)
{
    // Only the quantity depends on the sign. Records of +10 and -4 leave qtyIn 10, qtyOut -4 and a
    // net of 6; the money of a blank-sign record is still added below.
    if (sign == QLatin1Char('+'))
        qtyIn += record.qty;
    else if (sign == QLatin1Char('-'))
        qtyOut += record.qty;
    for (int k = 0; k < Values; ++k)
        values[size_t(k)] += record.values[size_t(k)];
    for (int m = 0; m < Currencies; ++m)
        totals[size_t(m)] += record.totals[size_t(m)];
}

void CostTotals::addMovement(const CostTotals &other)
{
    qtyIn += other.qtyIn;
    qtyOut += other.qtyOut;
    for (int k = 0; k < Values; ++k)
        values[size_t(k)] += other.values[size_t(k)];
    for (int m = 0; m < Currencies; ++m)
        totals[size_t(m)] += other.totals[size_t(m)];
}

Currency CostTotals::divisor() const
{
    // With 10 in and -10 out the net is 0, so the divisor is 1 and a total of 50.00 is shown as an
    // average of 50.00.
    const Currency n = net();
    return n.isZero() ? Currency::fromInt(1) : n;
}

services::RowModel::Kind modelKind(RowKind kind)
{
    using Kind = services::RowModel::Kind;
    switch (kind) {
    case RowKind::Heading:
        return Kind::Heading;
    case RowKind::GroupTotal:
        return Kind::Subtotal;
    case RowKind::GrandTotal:
        return Kind::GrandTotal;
    default:
        return Kind::Detail;
    }
}

services::RowModel::Row &appendRow(services::RowModel &model, Row &&row)
{
    return services::appendCellRow(model, modelKind(row.kind), std::move(row));
}

Row toRow(RowKind kind, const services::RowModel::Row &row)
{
    return Row(kind, row);
}

Currency average(Currency value, Currency divisor)
{
    return services::divide2(value, divisor);
}

RowWriter::ModelRow &RowWriter::begin(RowKind kind, int columns)
{
    // Without a target, m_own holds one row at a time: clearing it ends the row returned before,
    // which finish must have copied into `rows` by then.
    services::RowModel *into = m_target;
    if (!into) {
        m_own.clear();
        into = &m_own;
    }
    m_kind = kind;
    return into->addCells(modelKind(kind), columns);
}

void RowWriter::finish(const ModelRow &row)
{
    if (!m_target)
        rows.push_back(toRow(m_kind, row));
}

} // namespace materials
