/*
 * Reads and writes an inventory's headers (one per location), its counted entries and its
 * information row, all within the company and unit fixed at construction. Text typed by the user
 * is first brought to the stored key form by the free functions at the top, since the queries bind
 * numbers and entry keys as they are given. Writes run through write(), which opens the
 * transaction, commits it and turns database errors into an Outcome. Writes to the counting sheet
 * first ask writable() whether the inventory is being reconciled or is closed, then change the
 * entries and bring the location's header totals into line. Closing is a date in the row, with
 * eight zeros standing for open.
 */
#include "inventory/InventoryRecords.h"

#include "platform/TextBlocks.h"

#include "platform/DbError.h"
#include "services/ModConverte.h"
#include "services/ModKQ.h"
#include "services/RowModel.h"
#include "services/modCode.h"

#include <charconv>
#include <initializer_list>

using platform::DbError;
using platform::Recordset;

namespace inventory {

namespace {

// The program under which a sheet's write keeps the inventory's lock from being taken.
const QString SheetProgram = QStringLiteral("ZUVKQINV");

// An aggregate such as SUM gives NULL when no row matched, so null reads as 0 and callers can
// compare with > 0 directly.
qint64 countFrom(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    return value.toLongLong();
}

} // namespace

QString rightTrimmed(const QString &s)
{
    return services::trimRight(s);
}

// The closing date of a row that is still open. The SQL here writes the same eight zeros as a
// literal, so the two must stay equal.
QString openDate()
{
    return QStringLiteral("00000000");
}

// A holder that is empty or all blanks is replaced by a general wording, so the sentence is
// complete in both cases.
QString reconcilingMessage(const QString &holder)
{
    const QString who = holder.trimmed();
    return QStringLiteral("Inventário em conciliação por ") + (who.isEmpty() ? QStringLiteral("outro usuário") : who)
        + QStringLiteral(". Tente mais tarde.");
}

namespace {

// The digits typed (apostrophes as blanks, blanks around them dropped); empty text when the
// text holds anything else.
QString typedDigits(const QString &typed)
{
    QString text = typed;
    // Works on the string in place, hence the copy of the typed text.
    ModConverte::AposToSpace(text);
    text = text.trimmed();
    return allDigits(text) ? text : QString();
}

} // namespace

// Fills with zeros on the left and keeps the last NumberWidth digits. With a width of ten, "123"
// becomes "0000000123" and the twelve digits "123456789012" become "3456789012". Text that is not
// all digits gives an empty string, which callers can take as "no number".
QString inventoryNumber(const QString &typed)
{
    const QString digits = typedDigits(typed);
    return digits.isEmpty() ? QString() : (QStringLiteral("0000000000") + digits).right(NumberWidth);
}

// Keeps the last digit, so "12" gives "2"; text that is not all digits gives an empty string.
QString countDigit(const QString &typed)
{
    return typedDigits(typed).right(1);
}

QString keyText(const QString &typed, int width)
{
    QString text = typed;
    ModConverte::AposToSpace(text);
    return modCode::PadKey(text, width);
}

namespace {

// plain()'s Latin-1 characters into `buf`; their count is returned.
qsizetype plainInto(Quantity q, char (&buf)[32])
{
    // Rounds to three decimals first, so the division below drops nothing. For -1234.5678 the
    // rounded value is -1234.568, thousandths is 1234568, and the text becomes "-1234,568".
    const std::int64_t r = q.rounded(3).raw();
    // The magnitude is taken in unsigned arithmetic because negating the lowest 64-bit value as a
    // signed number would overflow.
    const std::uint64_t thousandths = (r < 0 ? 0 - std::uint64_t(r) : std::uint64_t(r)) / (Quantity::Scale / 1000);
    char *p = buf;
    // The sign is written apart from the digits; otherwise -0.5, whose whole part is 0, would lose
    // it. It comes out as "-0,500".
    if (r < 0)
        *p++ = '-';
    // No grouping marks are written. A sign, at most 20 digits, the comma and three decimals come
    // to 25 characters, which fits the 32 of the buffer; to_chars adds no terminator, so callers
    // go by the returned length.
    p = std::to_chars(p, buf + sizeof buf, thousandths / 1000).ptr;
    const unsigned frac = unsigned(thousandths % 1000);
    *p++ = ',';
    *p++ = char('0' + frac / 100);
    *p++ = char('0' + frac / 10 % 10);
    *p++ = char('0' + frac % 10);
    return p - buf;
}

} // namespace

QString plain(Quantity q)
{
    char buf[32];
    return QString::fromLatin1(buf, plainInto(q, buf));
}

// Same text as the other plain(), but stored in the caller's blocks, which suits long listings
// where a string for each cell would be costly.
QString plain(Quantity q, platform::TextBlocks &blocks)
{
    char buf[32];
    return blocks.add(buf, plainInto(q, buf));
}

// Both branches end at three decimals, the precision at which quantities are written back, so a
// value read and a value stored compare equal. Float is tested by its type id beside IsNumberValue
// so that it too takes the numeric path; what remains goes through DbCurrency.
Quantity quantityFromDb(const QVariant &value)
{
    if (modCode::IsNumberValue(value) || value.typeId() == QMetaType::Float)
        return Quantity::fromVariant(value, 3);
    return modCode::DbCurrency(value).rounded(3);
}

namespace {

// The first of the forms that reads the text; an invalid value when none does.
template <typename T> T readAs(const QString &text, std::initializer_list<const char *> forms)
{
    for (const char *form : forms) {
        const T v = T::fromString(text, QLatin1String(form));
        if (v.isValid())
            return v;
    }
    return T();
}

} // namespace

// Accepts a date, a date with time, or text, since a column's type may reach here in any of these.
// Null, and text that is no date, give an invalid QDate; "00000000" is among the latter because
// there is no month 0.
QDate dateFromDb(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    // The first ten characters cover "2024/03/05" and "2024-03-05" and cut off a time that
    // follows. If neither form fits, the first eight are tried as "20240305".
    const QDate d = readAs<QDate>(text.left(10), {"yyyy/MM/dd", "yyyy-MM-dd"});
    return d.isValid() ? d : QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
}

QDateTime dateTimeFromDb(const QVariant &value)
{
    if (!value.isNull() && value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // A date, or a text without its time, is read as the start of its day.
    const bool text = !value.isNull() && value.isValid() && value.typeId() != QMetaType::QDate;
    // Nineteen characters are exactly date, separator and time to the second, so a fraction as in
    // "2024-03-05 14:30:00.123" is cut off before the forms are tried.
    const QDateTime read = text ? readAs<QDateTime>(value.toString().trimmed().left(19),
                                                    {"yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"})
                                : QDateTime();
    if (read.isValid())
        return read;
    // Reached by dates, by texts that did not match a full date and time, and by null, for which
    // dateFromDb gives an invalid day and the result is an invalid QDateTime.
    const QDate day = dateFromDb(value);
    return day.isValid() ? day.startOfDay() : QDateTime();
}

// The two leading key columns are padded once here. The queries and the lock key use these
// members, so they must not be replaced by unpadded values.
InventoryRecords::InventoryRecords(platform::Database &db, QString company, QString unit)
    : m_db(db), m_company(modCode::PadKey(company, 2)), m_unit(modCode::PadKey(unit, 8))
{
}

// The number is bound as given, without padding, so it must already have the stored form that
// inventoryNumber() yields.
QVariantList InventoryRecords::keyOf(const QString &number) const
{
    return {m_company, m_unit, number};
}

QVariantList InventoryRecords::keyOf(const QString &number, const QString &location) const
{
    return {m_company, m_unit, number, location};
}

// The order is that of the placeholders in the entry statements: company, unit, number, location,
// item, lot, count. A statement that uses this list must name its conditions in the same order,
// since the binding goes by position.
QVariantList InventoryRecords::keyOf(const EntryKey &key) const
{
    return {m_company, m_unit, key.number, key.location, key.item, key.lot, key.count};
}

// ---- numbering ---------------------------------------------------------------------------------

QString InventoryRecords::proposeNumber()
{
    // MAX works on a text column; it finds the greatest number because the numbers are stored with
    // leading zeros at one width. The number is a proposal and nothing is reserved, so two users
    // may be offered the same one.
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT MAX(AINVH_INVENTARIO) AS NUMERO FROM ADMAINVH"
                       " WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ?"),
        {m_company, m_unit}});
    const QString greatest = rs.eof() ? QString() : rs.text(0).trimmed();
    if (!allDigits(greatest))
        return QStringLiteral("0000000001");
    // Cutting to NumberWidth digits keeps the value within 64 bits. The remainder keeps the result
    // at ten digits: "0000000041" gives "0000000042", and 9999999999 wraps round to zeros.
    const qint64 next = (greatest.right(NumberWidth).toLongLong() + 1) % 10000000000LL;
    return QString::number(next).rightJustified(NumberWidth, u'0');
}

// The count is one digit, so the proposal is the greatest digit plus one modulo 10: after "2"
// comes "3", after "9" comes "0". An inventory without entries starts at "1".
QString InventoryRecords::proposeCount(const QString &number)
{
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT MAX(AINVE_CONTAGEM) AS CONTAGEM FROM ADMAINVE"
                       " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?"),
        keyOf(number)});
    const QString greatest = rs.eof() ? QString() : rs.text(0).trimmed();
    if (!allDigits(greatest))
        return QStringLiteral("1");
    return QString::number((greatest.right(1).toInt() + 1) % 10);
}

// ---- what may be counted ----------------------------------------------------------------------

std::optional<ItemInfo> InventoryRecords::countableItem(const QString &item)
{
    // An item may be counted when it has a row in the company and unit, a row in the general item
    // table and at least one balance row there. EXISTS keeps an item with several balance rows
    // from coming back several times.
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT AITCD_COD_ITEM AS COD_ITEM, AITCD_DESCRICAO AS NOME, AITCD_UNID_MEDIDA AS UNIDMEDIDA,"
                       " AITDT_PROCEDENCIA AS PROCEDENCIA FROM ENGAITDT, ENGAITCD"
                       " WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? AND AITDT_COD_ITEM = ?"
                       " AND AITCD_COD_ITEM = AITDT_COD_ITEM"
                       " AND EXISTS (SELECT APEST_COD_ITEM FROM ADMAPEST WHERE APEST_EMPRESA = AITDT_EMPRESA"
                       " AND APEST_UNIDADE = AITDT_UNIDADE AND APEST_COD_ITEM = AITDT_COD_ITEM)"
                       " ORDER BY 1"),
        {m_company, m_unit, modCode::PadKey(item, ItemWidth)}});
    if (rs.eof())
        return std::nullopt;
    return ItemInfo{rs.text(0), rs.text(1), rs.text(2), rs.text(3)};
}

// The location must exist in the company and unit and its ALOCA_GENERICO must differ from 'E'. In
// SQL a NULL there does not pass the test either, so such a location is refused too.
bool InventoryRecords::isCountableLocation(const QString &location)
{
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT ALOCA_LOCALIZACAO FROM GRLALOCA WHERE ALOCA_EMPRESA = ? AND ALOCA_UNIDADE = ?"
                       " AND ALOCA_LOCALIZACAO = ? AND ALOCA_GENERICO <> 'E'"),
        {m_company, m_unit, modCode::PadKey(location, LocationWidth)}});
    return !rs.eof();
}

// ---- state -------------------------------------------------------------------------------------

InventoryState InventoryRecords::state(const QString &number)
{
    // One query answers both questions. Without headers COUNT gives 0 and SUM gives NULL, and
    // countFrom reads both as 0, so neither flag is set.
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT COUNT(*) AS CABECALHOS,"
                       " SUM(CASE WHEN AINVH_DATA_ENC <> '00000000' THEN 1 ELSE 0 END) AS ENCERRADOS"
                       " FROM ADMAINVH WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?"),
        keyOf(number)});
    InventoryState s;
    if (!rs.eof()) {
        s.hasHeaders = countFrom(rs.value(0)) > 0;
        // One closed header is enough for the inventory to count as closed; hasClosedHeader()
        // applies the same rule before a write.
        s.closed = countFrom(rs.value(1)) > 0;
    }
    return s;
}

bool InventoryRecords::hasCount(const QString &number, const QString &count)
{
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT AINVE_CONTAGEM FROM ADMAINVE WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ?"
                       " AND AINVE_INVENTARIO = ? AND AINVE_CONTAGEM = ?"),
        {m_company, m_unit, number, count}});
    return !rs.eof();
}

// With `closedToo` false the existence test alone is made and `closed` keeps its initial value, so
// callers that need it must pass true. The full form has to visit all entries of the count.
CountState InventoryRecords::countState(const QString &number, const QString &count, bool closedToo)
{
    const QVariantList key {m_company, m_unit, number, count};
    CountState s;
    if (!closedToo) {
        // The lowest location of the count: one step into the count's index.
        Recordset rs = m_db.openRecordset({QStringLiteral("SELECT MIN(AINVE_LOCALIZACAO) AS LOCAL FROM ADMAINVE"
                                                         " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ?"
                                                         " AND AINVE_INVENTARIO = ? AND AINVE_CONTAGEM = ?"),
                                          key});
        // MIN without a GROUP BY returns a row even when nothing matched, with NULL in it, so
        // testing for the end of the result is not enough.
        s.exists = !rs.eof() && !rs.value(0).isNull();
        return s;
    }
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT COUNT(*) AS ENTRADAS,"
                       " SUM(CASE WHEN AINVE_DATA_ENC <> '00000000' THEN 1 ELSE 0 END) AS ENCERRADAS"
                       " FROM ADMAINVE WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ?"
                       " AND AINVE_INVENTARIO = ? AND AINVE_CONTAGEM = ?"),
        key});
    if (!rs.eof()) {
        s.exists = countFrom(rs.value(0)) > 0;
        s.closed = countFrom(rs.value(1)) > 0;
    }
    return s;
}

// Stamps the entries and the headers in one transaction, so that no reader of committed data finds
// one closed and the other open. The result is Done even if no row matched.
Outcome InventoryRecords::closeInventory(const QString &number, const Stamp &stamp)
{
    return write([&] {
        // One list serves both statements, because both take date, user, company, unit and number
        // in that order.
        const QVariantList values = QVariantList {stamp.date, modCode::PadKey(stamp.user, UserWidth)} + keyOf(number);
        m_db.execute({QStringLiteral("UPDATE ADMAINVE SET AINVE_DATA_ENC = ?, AINVE_MATR_ENC = ?"
                                    " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?"),
                     values});
        m_db.execute({QStringLiteral("UPDATE ADMAINVH SET AINVH_DATA_ENC = ?, AINVH_MATR_ENC = ?"
                                    " WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?"),
                     values});
        return Outcome::Done;
    });
}

bool InventoryRecords::hasInformation(const QString &number)
{
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT INVENTARIO FROM INFOKQINVE WHERE EMPRESA = ? AND UNIDADE = ? AND INVENTARIO = ?"),
        keyOf(number)});
    return !rs.eof();
}

// Reads an entry together with its location's header; the join means that an entry without a
// header is reported as not found.
EntryState InventoryRecords::entry(const EntryKey &key)
{
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT AINVH_DATA_ENC AS DATAENCH, AINVE_QTD_ESTOQUE AS QTD, AINVE_DATA_ENC AS DATAENC"
                       " FROM ADMAINVE, ADMAINVH"
                       " WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?"
                       " AND AINVH_LOCALIZACAO = ?"
                       " AND AINVE_EMPRESA = AINVH_EMPRESA AND AINVE_UNIDADE = AINVH_UNIDADE"
                       " AND AINVE_INVENTARIO = AINVH_INVENTARIO AND AINVE_LOCALIZACAO = AINVH_LOCALIZACAO"
                       " AND AINVE_COD_ITEM = ? AND AINVE_LOTE = ? AND AINVE_CONTAGEM = ?"),
        keyOf(key)});
    EntryState s;
    if (rs.eof())
        return s;
    s.found = true;
    const QString headerClosing = rs.text(0).trimmed();
    const QString entryClosing = rs.text(2).trimmed();
    // Blank closing dates are taken as open here, like the eight zeros. The two flags are kept
    // apart because header and entry are closed by separate columns.
    s.headerClosed = !headerClosing.isEmpty() && headerClosing != openDate();
    s.entryClosed = !entryClosing.isEmpty() && entryClosing != openDate();
    s.quantity = quantityFromDb(rs.value(1));
    return s;
}

// ---- control totals ----------------------------------------------------------------------------

// The location's totals when `location` is given, else the inventory's.
ControlTotals InventoryRecords::controlTotals(const QString &number, const QString &count, const QString *location)
{
    // Two sides of a control are gathered: what the user typed as totals, from the headers, and
    // what the entries of one count really add up to. The headers carry no count, so the typed
    // side is the same whichever count is asked for.
    ControlTotals t;
    {
        // The item total is a text column, hence the conversion inside the sum. The block ends the
        // life of this recordset before the second one is opened.
        Recordset rs = m_db.openRecordset({
            QStringLiteral("SELECT ") + modCode::SumOfTextColumn(QStringLiteral("AINVH_QTD_ITEN_INF"))
                + QStringLiteral(" AS TOTALITENS, SUM(AINVH_SOMA_QTD_INF) AS TOTALQTD FROM ADMAINVH"
                                 " WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?")
                + (location ? QStringLiteral(" AND AINVH_LOCALIZACAO = ?") : QString()),
            location ? keyOf(number, *location) : keyOf(number)});
        // A sum over no rows is NULL, so this also tells whether a header was found; hasHeader
        // separates "nothing typed" from totals typed as zero.
        if (!rs.eof() && !rs.value(0).isNull() && !rs.value(1).isNull()) {
            t.hasHeader = true;
            t.typedItems = countFrom(rs.value(0));
            t.typedSum = quantityFromDb(rs.value(1));
        }
    }
    // The location goes last because its condition is appended at the end of the statement.
    QVariantList params{m_company, m_unit, number, count};
    if (location)
        params << *location;
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT COUNT(*) AS TOTALITENS, SUM(AINVE_QTD_ESTOQUE) AS TOTALQTD FROM ADMAINVE"
                       " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?"
                       " AND AINVE_CONTAGEM = ?")
            + (location ? QStringLiteral(" AND AINVE_LOCALIZACAO = ?") : QString()),
        params});
    if (!rs.eof() && !rs.value(0).isNull() && !rs.value(1).isNull()) {
        t.countedItems = countFrom(rs.value(0));
        t.countedSum = quantityFromDb(rs.value(1));
    }
    return t;
}

ControlTotals InventoryRecords::locationTotals(const QString &number, const QString &count, const QString &location)
{
    return controlTotals(number, count, &location);
}

ControlTotals InventoryRecords::inventoryTotals(const QString &number, const QString &count)
{
    return controlTotals(number, count, nullptr);
}

// ---- the counting sheet's grid ----------------------------------------------------------------

Statement InventoryRecords::entryGridStatement(const QString &number, const QString &count) const
{
    // The column order is a contract with entryRows(), which reads by position, and with ORDER BY
    // 2, 3, 7, which means location, item and lot. The joins are inner ones, so an entry whose
    // item is missing from either item table does not appear.
    return {QStringLiteral("SELECT AINVH_DATA_ENC AS DATAENCH, AINVH_LOCALIZACAO AS LOCALIZACAO, AINVE_COD_ITEM AS CodigoItem,"
                           " AITCD_DESCRICAO AS NOME, AITCD_UNID_MEDIDA AS UNIDMEDIDA, AITDT_PROCEDENCIA AS PROCEDENCIA,"
                           " AINVE_LOTE AS LOTE, AINVE_QTD_ESTOQUE AS QTD, AINVE_DATA_CAD AS DATACAD,"
                           " AINVE_DATA_ENC AS DATAENC, AINVE_MATR_CAD AS MATRCAD, AINVE_MATR_ENC AS MATRENC"
                           " FROM ADMAINVE, ADMAINVH, ENGAITCD, ENGAITDT"
                           " WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?"
                           " AND AINVE_EMPRESA = AINVH_EMPRESA AND AINVE_UNIDADE = AINVH_UNIDADE"
                           " AND AINVE_INVENTARIO = AINVH_INVENTARIO AND AINVE_LOCALIZACAO = AINVH_LOCALIZACAO"
                           " AND AINVE_COD_ITEM = AITCD_COD_ITEM AND AITDT_EMPRESA = AINVH_EMPRESA"
                           " AND AITDT_UNIDADE = AINVH_UNIDADE AND AITCD_COD_ITEM = AITDT_COD_ITEM"
                           " AND AINVE_CONTAGEM = ? ORDER BY 2, 3, 7"),
            {m_company, m_unit, number, count}};
}

std::deque<EntryRow> InventoryRecords::entryRows(const QString &number, const QString &count)
{
    const Statement s = entryGridStatement(number, count);
    // Read to its end: read ahead while the rows are made.
    Recordset rs = m_db.openListing(s);
    // Rows that never move as more come (their count is not known before the last).
    std::deque<EntryRow> rows;
    // The texts go into shared blocks, not a string each.
    platform::TextBlocks blocks;
    // Columns 8 to 11: created, closed, created by, closed by.
    for (; !rs.eof(); rs.moveNext()) {
        EntryRow &e = rows.emplace_back();
        // Entry i of this table receives column i + 1. Column 0, the header's closing date, is
        // skipped, and the null at index 6 leaves out column 7, the quantity, which is read as a
        // number below. A new column in the statement shifts these positions.
        QString *const texts[] = {&e.location, &e.item, &e.description, &e.unitOfMeasure, &e.origin, &e.lot,
                                  nullptr, &e.created, &e.closed, &e.createdBy, &e.closedBy};
        for (int i = 0; i < int(std::size(texts)); ++i)
            if (texts[i])
                rs.readText(i + 1, *texts[i], blocks);
        e.quantity = quantityFromDb(rs.value(7));
    }
    return rows;
}

// ---- the counting sheet's writes ---------------------------------------------------------------

template <typename F> Outcome InventoryRecords::write(F &&body)
{
    // Runs `body` inside a transaction. The transaction is declared within the try block, so it
    // has already ended when a handler below runs. Lock and duplicate key errors become outcomes;
    // other errors go on to the caller.
    try {
        platform::Transaction transaction(m_db);
        const Outcome outcome = body();
        // NotFound is committed as well, since changeEntry() may have refreshed the header totals
        // before reporting it. A refusal such as Closed or Reconciling leaves without a commit.
        if (outcome == Outcome::Done || outcome == Outcome::NotFound)
            transaction.commit();
        return outcome;
    } catch (const DbError &e) {
        if (e.number() == DbError::RecordLocked)
            return Outcome::Locked;
        if (e.number() == DbError::DuplicateKey)
            return Outcome::KeyTaken;
        throw;
    }
}

// Totals of one count at one location, read within the caller's transaction so that entries just
// written are included. Without entries the sum is NULL and both results stay at zero.
void InventoryRecords::countedTotals(const EntryKey &key, qint64 *items, Quantity *sum)
{
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT COUNT(*) AS TOTALITENS, SUM(AINVE_QTD_ESTOQUE) AS TOTALQTD FROM ADMAINVE"
                       " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?"
                       " AND AINVE_CONTAGEM = ? AND AINVE_LOCALIZACAO = ?"),
        {m_company, m_unit, key.number, key.count, key.location}});
    *items = 0;
    *sum = {};
    if (!rs.eof() && !rs.value(1).isNull()) {
        *items = countFrom(rs.value(0));
        *sum = quantityFromDb(rs.value(1));
    }
}

// Company and unit have fixed widths, so the joined parts cannot run into each other as long as
// `number` is in its stored form.
QString InventoryRecords::inventoryLockKey(const QString &number) const
{
    return m_company + m_unit + number;
}

// Expects a statement whose first column is a COUNT; the answer is whether it is above zero.
bool InventoryRecords::counted(const platform::Statement &count)
{
    Recordset rs = m_db.openRecordset(count);
    return !rs.eof() && countFrom(rs.value(0)) > 0;
}

bool InventoryRecords::hasClosedHeader(const QString &number)
{
    return counted({
        QStringLiteral("SELECT COUNT(*) AS ENCERRADOS FROM ADMAINVH WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ?"
                       " AND AINVH_INVENTARIO = ? AND AINVH_DATA_ENC <> '00000000'"),
        keyOf(number)});
}

// Must run inside the transaction of the write it permits, and before its first change. Done means
// go ahead; callers return other values as the result of the write. `entry` is null when there is
// no single existing entry to test, as on an insert or when the whole inventory is deleted.
Outcome InventoryRecords::writable(const QString &number, const EntryKey *entry)
{
    // First, so that a confirmation that starts now waits for this transaction and then sees
    // what it wrote.
    if (ModKQ::HeldWhileWriting(m_db, InventoryLockFile, inventoryLockKey(number), {}, SheetProgram))
        return Outcome::Reconciling;
    // The header test covers all locations, so one closed header blocks writes to the others too.
    if (hasClosedHeader(number))
        return Outcome::Closed;
    if (entry
        && counted({QStringLiteral("SELECT COUNT(*) AS ENCERRADOS FROM ADMAINVE WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ?"
                                   " AND AINVE_INVENTARIO = ? AND AINVE_LOCALIZACAO = ? AND AINVE_COD_ITEM = ?"
                                   " AND AINVE_LOTE = ? AND AINVE_CONTAGEM = ? AND AINVE_DATA_ENC <> '00000000'"),
                    keyOf(*entry)}))
        return Outcome::Closed;
    return Outcome::Done;
}

// Call this after the entry itself was written, or the counted totals would miss the change. The
// typed totals are stored beside the counted ones without comparing them. Quantities go into the
// statement as number literals, while the item counts are bound as text.
void InventoryRecords::storeHeaderTotals(const EntryKey &key, const TypedTotals &typed)
{
    qint64 countedItems = 0;
    Quantity countedSum;
    countedTotals(key, &countedItems, &countedSum);
    m_db.execute({QStringLiteral("UPDATE ADMAINVH SET AINVH_QTD_ITEN_INF = ?, AINVH_SOMA_QTD_INF = ")
                     + modCode::SqlNum18d3(typed.sum)
                     + QStringLiteral(", AINVH_QTD_ITENS_LT = ?, AINVH_SOMA_QTD_LT = ")
                     + modCode::SqlNum18d3(countedSum)
                     + QStringLiteral(" WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?"
                                      " AND AINVH_LOCALIZACAO = ?"),
                 {typed.items, QString::number(countedItems), m_company, m_unit, key.number, key.location}});
}

Outcome InventoryRecords::insertEntry(const EntryKey &key, Quantity quantity, const TypedTotals &typed,
                                      const Stamp &stamp)
{
    // Padded once outside the loop, because both the header and the entry, and a second attempt,
    // use it.
    const QString user = modCode::PadKey(stamp.user, UserWidth);
    // A header that another connection inserted between our test and our insert is refused by the
    // table's key; the second attempt then finds it.
    for (int attempt = 0;; ++attempt) {
        // Fresh for each attempt. It tells a refused header from a refused entry, which write()
        // reports with the same KeyTaken.
        bool headerRefused = false;
        const Outcome outcome = write([&] {
            if (const Outcome refused = writable(key.number, nullptr); refused != Outcome::Done)
                return refused;
            qint64 items = 0;
            Quantity sum;
            // Taken before the insert, so a new header starts with the totals of entries already
            // there; storeHeaderTotals() at the end recomputes them with the new entry.
            countedTotals(key, &items, &sum);
            const bool hasHeader = counted({
                QStringLiteral("SELECT COUNT(*) AS CABECALHOS FROM ADMAINVH WHERE AINVH_EMPRESA = ?"
                               " AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ? AND AINVH_LOCALIZACAO = ?"),
                keyOf(key.number, key.location)});
            if (!hasHeader) {
                // The error is thrown on after the flag is set, so that write() gives up the
                // transaction. The retry then starts in a new one, where the other connection's
                // header can be seen.
                try {
                    m_db.execute({
                        QStringLiteral("INSERT INTO ADMAINVH (AINVH_EMPRESA, AINVH_UNIDADE, AINVH_INVENTARIO,"
                                       " AINVH_LOCALIZACAO, AINVH_QTD_ITEN_INF, AINVH_SOMA_QTD_INF, AINVH_QTD_ITENS_LT,"
                                       " AINVH_SOMA_QTD_LT, AINVH_DATA_BASE, AINVH_DATA_CAD, AINVH_MATR_CAD,"
                                       " AINVH_DATA_ENC, AINVH_MATR_ENC) VALUES (?, ?, ?, ?, ?, ")
                            + modCode::SqlNum18d3(typed.sum) + QStringLiteral(", ?, ")
                            + modCode::SqlNum18d3(sum)
                            + QStringLiteral(", '00000000', ?, ?, '00000000', ?)"),
                        {m_company, m_unit, key.number, key.location, typed.items, QString::number(items),
                         stamp.date, user, QString(UserWidth, u' ')}});
                } catch (const DbError &e) {
                    if (e.number() == DbError::DuplicateKey)
                        headerRefused = true;
                    throw;
                }
            }
            // An entry that already exists is refused by the table's key and comes back as
            // KeyTaken, not as a change of its quantity. It is written as open: eight zeros for
            // the closing date and blanks for who closed it.
            m_db.execute({QStringLiteral("INSERT INTO ADMAINVE (AINVE_EMPRESA, AINVE_UNIDADE, AINVE_INVENTARIO,"
                                        " AINVE_LOCALIZACAO, AINVE_COD_ITEM, AINVE_LOTE, AINVE_CONTAGEM,"
                                        " AINVE_QTD_ESTOQUE, AINVE_DATA_CAD, AINVE_MATR_CAD, AINVE_DATA_ENC,"
                                        " AINVE_MATR_ENC) VALUES (?, ?, ?, ?, ?, ?, ?, ")
                             + modCode::SqlNum18d3(quantity)
                             + QStringLiteral(", ?, ?, '00000000', ?)"),
                         {m_company, m_unit, key.number, key.location, key.item, key.lot, key.count, stamp.date,
                          user, QString(UserWidth, u' ')}});
            storeHeaderTotals(key, typed);
            return Outcome::Done;
        });
        // Repeats once, and just for a refused header. A duplicate entry, or a second refusal of
        // the header, is returned as KeyTaken.
        if (!(outcome == Outcome::KeyTaken && headerRefused && attempt == 0))
            return outcome;
    }
}

// The change overwrites the entry's creation date and user with the given stamp, so these two
// columns tell who last set the quantity. The key itself is not changed here.
Outcome InventoryRecords::changeEntry(const EntryKey &key, Quantity quantity, const TypedTotals &typed,
                                      const Stamp &stamp)
{
    return write([&] {
        if (const Outcome refused = writable(key.number, &key); refused != Outcome::Done)
            return refused;
        const int changed = m_db.execute({
            QStringLiteral("UPDATE ADMAINVE SET AINVE_QTD_ESTOQUE = ") + modCode::SqlNum18d3(quantity)
                + QStringLiteral(", AINVE_DATA_CAD = ?, AINVE_MATR_CAD = ?"
                                 " WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ? AND AINVE_INVENTARIO = ?"
                                 " AND AINVE_LOCALIZACAO = ? AND AINVE_COD_ITEM = ? AND AINVE_LOTE = ?"
                                 " AND AINVE_CONTAGEM = ?"),
            QVariantList{stamp.date, modCode::PadKey(stamp.user, UserWidth)} + keyOf(key)});
        // Run even when no entry matched, which keeps the header in step with the entries and the
        // totals typed; the caller still learns of the missing entry through NotFound.
        storeHeaderTotals(key, typed);
        return changed > 0 ? Outcome::Done : Outcome::NotFound;
    });
}

// Deletes from the inside out: the entry, then the location's header if that was its last entry,
// then the information row if that was the inventory's last header. The flags in the result say
// how far it went.
DeleteResult InventoryRecords::deleteEntry(const EntryKey &key, const TypedTotals &typed)
{
    DeleteResult result;
    try {
        result.outcome = write([&] {
            if (const Outcome refused = writable(key.number, &key); refused != Outcome::Done)
                return refused;
            m_db.execute({QStringLiteral("DELETE FROM ADMAINVE WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ?"
                                        " AND AINVE_INVENTARIO = ? AND AINVE_LOCALIZACAO = ? AND AINVE_COD_ITEM = ?"
                                        " AND AINVE_LOTE = ? AND AINVE_CONTAGEM = ?"),
                         keyOf(key)});
            // The count is left out of the condition on purpose of the header, which the counts
            // share. If counts 1 and 2 both have entries at a location, deleting the last one of
            // count 1 keeps the header, with counted totals of zero.
            const bool entriesLeft = counted({
                QStringLiteral("SELECT COUNT(*) AS TITULOS FROM ADMAINVE WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ?"
                               " AND AINVE_INVENTARIO = ? AND AINVE_LOCALIZACAO = ?"),
                keyOf(key.number, key.location)});
            if (entriesLeft) {
                storeHeaderTotals(key, typed);
                return Outcome::Done;
            }
            m_db.execute({QStringLiteral("DELETE FROM ADMAINVH WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ?"
                                        " AND AINVH_INVENTARIO = ? AND AINVH_LOCALIZACAO = ?"),
                         keyOf(key.number, key.location)});
            // Set inside the transaction, before it is known whether the commit will succeed; the
            // end of the method takes the flags back when the outcome is not Done.
            result.headerDeleted = true;
            const bool headersLeft = counted({
                QStringLiteral("SELECT COUNT(*) AS TITULOS FROM ADMAINVH WHERE AINVH_EMPRESA = ?"
                               " AND AINVH_UNIDADE = ? AND AINVH_INVENTARIO = ?"),
                keyOf(key.number)});
            if (!headersLeft)
                result.informationDeleted =
                    m_db.execute({QStringLiteral("DELETE FROM INFOKQINVE WHERE EMPRESA = ? AND UNIDADE = ?"
                                                " AND INVENTARIO = ?"),
                                 keyOf(key.number)})
                    > 0;
            return Outcome::Done;
        });
    } catch (const DbError &e) {
        // write() passes a driver failure on, and for a delete it is reported as Referenced. The
        // result is cleared because the lambda may already have set its flags.
        if (e.number() != DbError::DriverFailure)
            throw;
        result = {};
        result.outcome = Outcome::Referenced;
    }
    if (result.outcome != Outcome::Done) {
        result.headerDeleted = false;
        result.informationDeleted = false;
    }
    return result;
}

// Entries, information and headers go in one transaction, so a failure in one leaves all three as
// they were. Unlike in deleteEntry(), a driver failure is not turned into Referenced here but
// reaches the caller.
Outcome InventoryRecords::deleteInventory(const QString &number)
{
    return write([&] {
        if (const Outcome refused = writable(number, nullptr); refused != Outcome::Done)
            return refused;
        m_db.execute({QStringLiteral("DELETE FROM ADMAINVE WHERE AINVE_EMPRESA = ? AND AINVE_UNIDADE = ?"
                                    " AND AINVE_INVENTARIO = ?"),
                     keyOf(number)});
        m_db.execute({QStringLiteral("DELETE FROM INFOKQINVE WHERE EMPRESA = ? AND UNIDADE = ? AND INVENTARIO = ?"),
                     keyOf(number)});
        m_db.execute({QStringLiteral("DELETE FROM ADMAINVH WHERE AINVH_EMPRESA = ? AND AINVH_UNIDADE = ?"
                                    " AND AINVH_INVENTARIO = ?"),
                     keyOf(number)});
        return Outcome::Done;
    });
}

// ---- the information row -----------------------------------------------------------------------

namespace {

QString ddmmyyyy(const QDate &d)
{
    return d.toString(QStringLiteral("ddMMyyyy"));
}

// The literal of a date, or a bound value for a server type without a date literal.
QString dateValue(const QDate &d, QVariantList *params)
{
    // SqlDate takes the date as eight digits, day first: 5 March 2024 is passed as "05032024". An
    // empty result means that the server type has no literal, and the value is bound instead.
    const QString literal = modCode::SqlDate(ddmmyyyy(d));
    if (!literal.isEmpty())
        return literal;
    // Appending must happen at the moment the returned "?" is added to the statement. Values for
    // earlier placeholders have to be in `params` already, and those for later ones must not be.
    params->append(d.toString(QStringLiteral("yyyy/MM/dd")));
    return QStringLiteral("?");
}

// Same scheme as dateValue(), down to the second, and with the same demand on the order of
// `params`.
QString dateTimeValue(const QDateTime &dt, QVariantList *params)
{
    const QString literal = modCode::SqlDateTime(dt.toString(QStringLiteral("ddMMyyyyHHmmss")));
    if (!literal.isEmpty())
        return literal;
    params->append(dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    return QStringLiteral("?");
}

// Cuts as well as fills: at width 5, "abcdefg" gives "abcde" and "ab" gives "ab" with three
// blanks. Text beyond the width is dropped without notice, so a form should limit its input to the
// same width.
QString padded(QString text, int width)
{
    ModConverte::AposToSpace(text);
    return text.left(width).leftJustified(width, u' ');
}

// Takes off the filling that padded() adds. Blanks at the start, and line breaks or tabs at the
// end, stay, which a plain trim would remove from a text of several lines.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

} // namespace

std::optional<InformationRow> InventoryRecords::information(const QString &number)
{
    Recordset rs = m_db.openRecordset({
        QStringLiteral("SELECT INVENTARIO, REGISTRO, STATUS, RESPONSAVEL, OBJETIVO, HISTORICO, CONCLUIDO, DATACONC,"
                       " DATAATUAL, MATRICULA FROM INFOKQINVE WHERE EMPRESA = ? AND UNIDADE = ? AND INVENTARIO = ?"),
        keyOf(number)});
    if (rs.eof())
        return std::nullopt;
    InformationRow row;
    row.number = rs.text(0);
    row.registration = dateFromDb(rs.value(1));
    row.status = rs.text(2);
    row.responsible = rs.text(3);
    row.objective = withoutTrailingBlanks(rs.text(4));
    row.history = withoutTrailingBlanks(rs.text(5));
    // Any value other than exactly "S" reads as not concluded, an empty one included.
    row.concluded = rs.text(6) == QLatin1String("S");
    row.conclusion = dateFromDb(rs.value(7));
    row.lastChange = dateTimeFromDb(rs.value(8));
    row.user = rs.text(9);
    return row;
}

Statement InventoryRecords::informationInsert(const InformationRow &row, const QDateTime &now, const QString &user) const
{
    QVariantList params{m_company, m_unit, row.number};
    QString sql = QStringLiteral("INSERT INTO INFOKQINVE (EMPRESA, UNIDADE, INVENTARIO, REGISTRO, STATUS, RESPONSAVEL,"
                                 " OBJETIVO, HISTORICO, CONCLUIDO, DATACONC, DATAATUAL, MATRICULA)"
                                 " VALUES (?, ?, ?, ");
    // May add a fourth parameter, right after the three of the key. The statement is therefore
    // built in pieces, each adding its values before the next piece starts.
    sql += dateValue(row.registration, &params);
    sql += QStringLiteral(", ?, ?, ?, ?, ?, ");
    params << modCode::PadKey(row.status, 2) << modCode::PadKey(row.responsible, UserWidth)
           << padded(row.objective, ObjectiveWidth) << padded(row.history, HistoryWidth)
           << QString(row.concluded ? QStringLiteral("S") : QStringLiteral("N"));
    // NULL is written into the text for a missing conclusion date, so no parameter is added for
    // it.
    sql += row.conclusion.isValid() ? dateValue(row.conclusion, &params) : QStringLiteral("NULL");
    sql += QStringLiteral(", ");
    sql += dateTimeValue(now, &params);
    sql += QStringLiteral(", ?)");
    params << modCode::PadKey(user, UserWidth);
    return {sql, params};
}

Statement InventoryRecords::informationUpdate(const InformationRow &row, const QDateTime &now, const QString &user) const
{
    // History comes before objective, as in the SET list below; swapping one without the other
    // would store each text in the other's column.
    QVariantList params{padded(row.history, HistoryWidth), padded(row.objective, ObjectiveWidth)};
    QString sql = QStringLiteral("UPDATE INFOKQINVE SET HISTORICO = ?, OBJETIVO = ?, REGISTRO = ");
    sql += dateValue(row.registration, &params);
    sql += QStringLiteral(", STATUS = ?, RESPONSAVEL = ?, CONCLUIDO = ?");
    params << modCode::PadKey(row.status, 2) << modCode::PadKey(row.responsible, UserWidth)
           << QString(row.concluded ? QStringLiteral("S") : QStringLiteral("N"));
    // Without a valid date the column is left out of the statement and keeps its stored value,
    // where the insert writes NULL.
    if (row.conclusion.isValid()) {
        sql += QStringLiteral(", DATACONC = ");
        sql += dateValue(row.conclusion, &params);
    }
    sql += QStringLiteral(", MATRICULA = ?, DATAATUAL = ");
    params << modCode::PadKey(user, UserWidth);
    sql += dateTimeValue(now, &params);
    sql += QStringLiteral(" WHERE EMPRESA = ? AND UNIDADE = ? AND INVENTARIO = ?");
    // The key goes in last, because the WHERE placeholders follow those of the SET list, including
    // the ones that the date functions may have added.
    params << m_company << m_unit << row.number;
    return {sql, params};
}

Statement InventoryRecords::informationDelete(const QString &number) const
{
    return {QStringLiteral("DELETE FROM INFOKQINVE WHERE EMPRESA = ? AND UNIDADE = ? AND INVENTARIO = ?"), keyOf(number)};
}

// A second row for the same inventory, if the table's key refuses it, comes back as KeyTaken
// through write().
Outcome InventoryRecords::insertInformation(const InformationRow &row, const QDateTime &now, const QString &user)
{
    return write([&] {
        const Statement s = informationInsert(row, now, user);
        m_db.execute(s);
        return Outcome::Done;
    });
}

Outcome InventoryRecords::updateInformation(const InformationRow &row, const QDateTime &now, const QString &user)
{
    return write([&] {
        const Statement s = informationUpdate(row, now, user);
        // Success is judged by the number of rows changed, so updating an inventory that has no
        // information row gives NotFound and creates nothing.
        return m_db.execute(s) > 0 ? Outcome::Done : Outcome::NotFound;
    });
}

// Gives Done whether or not there was a row to delete. As in deleteEntry(), a driver failure is
// reported as Referenced, and errors that write() does not translate otherwise go on to the
// caller.
Outcome InventoryRecords::deleteInformation(const QString &number)
{
    try {
        return write([&] {
            const Statement s = informationDelete(number);
            m_db.execute(s);
            return Outcome::Done;
        });
    } catch (const DbError &e) {
        if (e.number() != DbError::DriverFailure)
            throw;
        return Outcome::Referenced;
    }
}

} // namespace inventory
