/*
 * Gives the windows that compare an inventory's counts their common input fields, F2 lookups,
 * checks, grid columns and print lines. The fields hold the state: a check writes the normalised
 * number back into its field, and the lookups and scope() read the field's text, so the checks
 * must pass before a scope is used for a query. The unit is fixed when the window is built, while
 * the company is read from the session at each use. Two small caches spare the grid from making
 * equal strings again.
 */
#include "inventory/ComparisonWindow.h"

#include "platform/Database.h"
#include "services/ModKQ.h"
#include "services/RangeFields.h"
#include "services/RowModel.h"
#include "services/Session.h"

#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

using services::session;

namespace inventory {

namespace {

QString countName(int which)
{
    return QStringLiteral("txtContagem") + QString::number(which);
}

} // namespace


services::QueryWindow::Options ComparisonWindow::comparisonOptions(const services::WindowDescription &description)
{
    Options o(description);
    o.exportMinimum = 2;
    o.printValidates = true;
    o.sortFirstDescending = true;
    o.fillerColumn = 8;
    o.gridWidth = 14495;
    return o;
}

ComparisonWindow::ComparisonWindow(const Options &options, QWidget *parent) : QueryWindow(options, parent)
{
    defaultUnit = ModKQ::GetDefaultUnit();
}

ComparisonWindow::~ComparisonWindow() = default;

void ComparisonWindow::addInventoryField(const QString &caption, bool open)
{
    Field number;
    number.name = QStringLiteral("txtNumInventario");
    number.caption = caption;
    number.width = 10;
    number.hint = NumberHint;
    number.validate = [this, open] { return checkInventory(open); };
    number.f2 = F2Kind::Lookup;
    number.lookupCaption = QStringLiteral("Selecione um Inventário");
    // A function rather than a fixed statement, so the company is the one current when the lookup
    // runs. The blank Nome gives it the same two columns, Codigo and Nome, as the location and
    // item lookups.
    number.lookupSql = [this] {
        return QStringLiteral("SELECT DISTINCT AINVH_INVENTARIO AS Codigo, ' ' AS Nome FROM ADMAINVH")
            + ofUnit(QStringLiteral("AINVH_")).where() + QStringLiteral(" ORDER BY 1");
    };
    addField(number);
}

void ComparisonWindow::addCountField(int which, const QString &caption, std::function<bool()> validate)
{
    Field count;
    count.name = countName(which);
    count.caption = caption;
    count.width = 1;
    count.hint = QStringLiteral("Informe o número da contagem do inventário. F2- Consulta contagens do Inventário");
    count.validate = std::move(validate);
    count.f2 = F2Kind::Lookup;
    count.lookupCaption = QStringLiteral("Selecione uma Contagem para o Inventário");
    count.lookupSql = [this] {
        return QStringLiteral("SELECT DISTINCT AINVE_CONTAGEM AS Codigo, ' ' AS Nome FROM ADMAINVE")
            + inventoryEntries().where() + QStringLiteral(" ORDER BY 1");
    };
    addField(count);
    // Keeps the highest field number, not how many were added: entryCondition reads the fields 1
    // to m_counts, so they must be numbered from 1 without gaps.
    m_counts = std::max(m_counts, which);
}

platform::Conditions ComparisonWindow::ofUnit(const QString &prefix) const
{
    return platform::Conditions()
        .equal(prefix + QStringLiteral("EMPRESA"), session().CurrentCompany)
        .equal(prefix + QStringLiteral("UNIDADE"), defaultUnit);
}

platform::Conditions ComparisonWindow::inventoryEntries() const
{
    platform::Conditions entries = ofUnit(QStringLiteral("AINVE_"));
    entries.equal(QStringLiteral("AINVE_INVENTARIO"), text(QStringLiteral("txtNumInventario")));
    return entries;
}

// The result starts with AND, so it must follow a statement that already has a WHERE. With two
// count fields holding 1 and 3, the counts become (AINVE_CONTAGEM = ? OR AINVE_CONTAGEM = ?) with
// the values 1 and 3. At least one count field must have been added, since the loop would
// otherwise leave nothing between the parentheses.
platform::Statement ComparisonWindow::entryCondition(const QString &join) const
{
    platform::Conditions entries = inventoryEntries();
    if (m_counts == 1) {
        entries.equal(QStringLiteral("AINVE_CONTAGEM"), text(countName(1)));
    } else {
        QStringList each;
        QVariantList counts;
        for (int which = 1; which <= m_counts; ++which) {
            each << QStringLiteral("AINVE_CONTAGEM = ?");
            counts << text(countName(which));
        }
        // The parentheses are needed because AND binds tighter than OR: without them a count could
        // match entries of other companies, units and inventories.
        entries.add(u'(' + each.join(QStringLiteral(" OR ")) + u')', counts);
    }
    entries.add(join);
    return QStringLiteral(" AND EXISTS (SELECT AINVE_COD_ITEM FROM ADMAINVE") + entries.where() + QStringLiteral(")");
}

void ComparisonWindow::addRanges()
{
    addRange(QStringLiteral("txtLocalInicial"), QStringLiteral("txtLocalFinal"), QStringLiteral("Localização"), 10,
             QStringLiteral("Informe a Localização inicial. F2 - Consulta Localizações."),
             QStringLiteral("Informe a Localização final. F2 - Consulta Localizações."),
             QStringLiteral("A localização inicial deverá ser menor ou igual a final. Verifique e corrija"), true);
    services::AddItemRange(*this, QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"),
                           QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    // Locations and items with entries of the inventory in the counts as typed.
    const std::function<platform::Statement()> locationSql = [this] {
        return QStringLiteral("SELECT ALOCA_LOCALIZACAO AS Codigo, ALOCA_DESCRICAO AS Nome FROM GRLALOCA")
            + ofUnit(QStringLiteral("ALOCA_")).where()
            + entryCondition(QStringLiteral("AINVE_LOCALIZACAO = ALOCA_LOCALIZACAO")) + QStringLiteral(" ORDER BY 1");
    };
    // WHERE 1 = 1 is there for the AND of entryCondition to follow, as the item table gets no
    // condition on company or unit here.
    const std::function<platform::Statement()> itemSql = [this] {
        return QStringLiteral("SELECT AITCD_COD_ITEM AS Codigo, AITCD_DESCRICAO AS Nome FROM ENGAITCD WHERE 1 = 1")
            + entryCondition(QStringLiteral("AINVE_COD_ITEM = AITCD_COD_ITEM")) + QStringLiteral(" ORDER BY 1");
    };
    // Runs after both ranges are added, because field() finds them by name. The fourth character
    // tells the two kinds apart: L in txtLocalInicial, P in txtProdutoInicial.
    for (const char *name : {"txtLocalInicial", "txtLocalFinal", "txtProdutoInicial", "txtProdutoFinal"}) {
        Field *f = field(QString::fromLatin1(name));
        const bool location = name[3] == 'L';
        f->f2 = F2Kind::Lookup;
        f->lookupCaption = location ? QStringLiteral("Selecione uma Localização") : QStringLiteral("Selecione um Código de Item");
        f->lookupSql = location ? locationSql : itemSql;
    }
}

bool ComparisonWindow::checkInventory(bool open)
{
    Field *f = field(QStringLiteral("txtNumInventario"));
    const QString number = inventoryNumber(f->value());
    if (number.isEmpty()) {
        refuse(*f, BadNumberMessage);
        return false;
    }
    // Written back before the records are searched, so the field holds the form that the lookups
    // and scope() read later, even when the inventory is then refused.
    f->setValue(number);
    InventoryRecords records(session().db(), session().CurrentCompany, defaultUnit);
    const InventoryState state = records.state(number);
    if (!state.hasHeaders) {
        refuse(*f, QStringLiteral("Número de inventário não cadastrado. Verique e corrija"));
        return false;
    }
    if (open && state.closed) {
        refuse(*f, ClosedMessage);
        return false;
    }
    return true;
}

QString ComparisonWindow::acceptCount(int which, bool open)
{
    Field *f = field(countName(which));
    const QString count = countDigit(f->value());
    if (count.isEmpty()) {
        refuse(*f, BadNumberMessage);
        return {};
    }
    f->setValue(count);
    InventoryRecords records(session().db(), session().CurrentCompany, defaultUnit);
    // The inventory field is normalised again here, so this check does not depend on
    // checkInventory having rewritten it.
    const CountState state = records.countState(inventoryNumber(text(QStringLiteral("txtNumInventario"))), count, open);
    if (!state.exists) {
        refuse(*f, QStringLiteral("Contagem de inventário não cadastrada. Verique e corrija"));
        return {};
    }
    if (open && state.closed) {
        refuse(*f, QStringLiteral("Contagem de Inventário encerrado."));
        return {};
    }
    return count;
}

CompareRanges ComparisonWindow::ranges() const
{
    CompareRanges r;
    r.locationFrom = text(QStringLiteral("txtLocalInicial"));
    r.locationTo = text(QStringLiteral("txtLocalFinal"));
    r.itemFrom = text(QStringLiteral("txtProdutoInicial"));
    r.itemTo = text(QStringLiteral("txtProdutoFinal"));
    return r;
}

int ComparisonWindow::chosen(const QString &group) const
{
    return std::max(0, mode(group));
}

ComparisonScope ComparisonWindow::scope() const
{
    return {session().CurrentCompany, defaultUnit, text(QStringLiteral("txtNumInventario")), ranges()};
}

services::QueryWindow::Column ComparisonWindow::textColumn(const QString &title)
{
    Column c;
    c.title = title;
    c.sort = Sort::Text;
    return c;
}

services::QueryWindow::Column ComparisonWindow::numberColumn(const QString &title, int keyColumn)
{
    Column c;
    c.title = title;
    c.number = true;
    c.sort = Sort::Numeric;
    c.keyColumn = keyColumn;
    return c;
}

services::QueryWindow::Column ComparisonWindow::hiddenColumn()
{
    Column c;
    c.hidden = true;
    return c;
}

void QuantityCells::put(services::RowModel::Row &row, int col, Quantity q)
{
    // Only slots already filled may match: an unused slot holds a default quantity, and a real one
    // equal to it would get empty texts.
    Made *made = std::find_if(std::begin(m_made), std::end(m_made), [q](const Made &m) { return m.made && m.quantity == q; });
    if (made == std::end(m_made)) {
        made = &m_made[m_next];
        // The slots are replaced in turn, whether or not they were used lately: with four of them,
        // the fifth distinct quantity overwrites the first.
        m_next = (m_next + 1) % int(std::size(m_made));
        *made = {true, q, services::formatQuantity(q, m_blocks), plain(q, m_blocks)};
    }
    row.set(col, made->shown).setKey(col, made->plain);
}

// The reference is to a member that the next different text overwrites, so a caller must copy the
// string before asking for another.
const QString &TrimmedTexts::of(const QString &text)
{
    // A null text and an empty one compare equal in Qt, so nullness is compared too before the
    // last result is reused.
    if (services::sameText(text, m_text) || (text == m_text && text.isNull() == m_text.isNull()))
        return m_trimmed;
    m_text = text;
    const qsizetype n = services::trimmedLength(text);
    if (n == text.size()) {
        m_trimmed = text;
        return m_trimmed;
    }
    QVarLengthArray<char, 256> latin1(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        // A character above 0xff does not fit in one Latin-1 byte, so such a text gets an ordinary
        // string instead; the cast to char would lose its upper byte.
        if (u > 0xff) {
            m_trimmed = text.left(n);
            return m_trimmed;
        }
        latin1[i] = char(u);
    }
    m_trimmed = m_blocks.add(latin1.constData(), n);
    return m_trimmed;
}

void printCaptions(services::ReportPage &page, std::initializer_list<std::pair<int, QString>> captions)
{
    for (const auto &[column, caption] : captions)
        page.at(column, caption);
}

void printCells(services::ReportPage &page, const services::RowModel::Row &row,
                std::initializer_list<std::pair<int, int>> columnsAndCells)
{
    for (const auto &[column, cell] : columnsAndCells)
        page.at(column, row.cell(cell));
}

void printRanges(services::ReportPage &page, const CompareRanges &ranges)
{
    // With two locations of 10 characters this text takes 16 + 10 + 5 + 10 = 41 columns, so it
    // ends before column 47, where the items start.
    page.at(1, QStringLiteral("LOCALIZAÇÃO DE: ") + ranges.locationFrom + QStringLiteral(" ATÉ ") + ranges.locationTo);
    page.at(47, QStringLiteral("CÓDIGO DE ITEM DE: ") + ranges.itemFrom + QStringLiteral(" ATÉ ") + ranges.itemTo);
}

void printQuantities(services::ReportPage &page, const services::RowModel::Row &row)
{
    // Each quantity is set right in 14 columns with one blank between them: 112 to 125, 127 to 140
    // and 142 to 155.
    page.at(112, services::ReportPage::rightIn(row.cell(5), 14));
    page.at(127, services::ReportPage::rightIn(row.cell(6), 14));
    page.at(142, services::ReportPage::rightIn(row.cell(7), 14));
    page.endLine();
    page.lineCounter += 1;
}

} // namespace inventory
