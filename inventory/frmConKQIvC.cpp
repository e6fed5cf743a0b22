#include "inventory/frmConKQIvC.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Workstation.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/WindowDescription.h"

#include <QRadioButton>

namespace ws = platform::workstation;
using services::session;

namespace inventory {

namespace {

const QString Shown = QStringLiteral("##,###,##0.000");
const QString Plain = QStringLiteral("#######0.000");
const QString Missing = QStringLiteral("Itens que faltam na Contagem ");

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

QString lit(const QString &v)
{
    return platform::sqlLiteral(v);
}

} // namespace

const services::WindowDescription &frmConKQIvC::description()
{
    static const services::WindowDescription d = [] {
        services::WindowIdentity id;
        id.name = QStringLiteral("frmConKQIvC");
        id.title = QStringLiteral("Compara Contagens de Inventário");
        id.functionCode = 331;
        id.menuCaption = QStringLiteral("3.3.1-. Compara Contagens no Inventário ");
        return services::describe<frmConKQIvC>("mnuConKQIvC", id);
    }();
    return d;
}

KQ_REGISTER_WINDOW(frmConKQIvC::description())

frmConKQIvC::frmConKQIvC(QWidget *parent) : QueryWindow([] {
    Options o(frmConKQIvC::description());
    o.exportMinimum = 2;
    o.printValidates = true;
    o.sortFirstDescending = true;
    o.fillerColumn = 8;
    o.gridWidth = 14495;
    return o;
}(), parent)
{
    defaultUnit = ModKQ::GetDefaultUnit();
    const auto inventorySql = [this] {
        return QStringLiteral("SELECT DISTINCT AINVH_INVENTARIO AS Codigo, ' ' AS Nome FROM ADMAINVH WHERE AINVH_EMPRESA = ")
            + lit(session().CurrentCompany) + QStringLiteral(" AND AINVH_UNIDADE = ") + lit(defaultUnit)
            + QStringLiteral(" ORDER BY 1");
    };
    const auto countSql = [this] {
        return QStringLiteral("SELECT DISTINCT AINVE_CONTAGEM AS Codigo, ' ' AS Nome FROM ADMAINVE WHERE AINVE_EMPRESA = ")
            + lit(session().CurrentCompany) + QStringLiteral(" AND AINVE_UNIDADE = ") + lit(defaultUnit)
            + QStringLiteral(" AND AINVE_INVENTARIO = ") + lit(text(QStringLiteral("txtNumInventario")))
            + QStringLiteral(" ORDER BY 1");
    };
    // Locations and items with entries of the inventory in either count as typed.
    const auto entryCondition = [this](const QString &column) {
        return QStringLiteral(" AND EXISTS (SELECT AINVE_COD_ITEM FROM ADMAINVE WHERE AINVE_EMPRESA = ")
            + lit(session().CurrentCompany) + QStringLiteral(" AND AINVE_UNIDADE = ") + lit(defaultUnit)
            + QStringLiteral(" AND AINVE_INVENTARIO = ") + lit(text(QStringLiteral("txtNumInventario")))
            + QStringLiteral(" AND (AINVE_CONTAGEM = ") + lit(text(QStringLiteral("txtContagem1")))
            + QStringLiteral(" OR AINVE_CONTAGEM = ") + lit(text(QStringLiteral("txtContagem2"))) + u')' + column + u')';
    };
    const auto locationSql = [this, entryCondition] {
        return QStringLiteral("SELECT ALOCA_LOCALIZACAO AS Codigo, ALOCA_DESCRICAO AS Nome FROM GRLALOCA WHERE ALOCA_EMPRESA = ")
            + lit(session().CurrentCompany) + QStringLiteral(" AND ALOCA_UNIDADE = ") + lit(defaultUnit)
            + entryCondition(QStringLiteral(" AND AINVE_LOCALIZACAO = ALOCA_LOCALIZACAO")) + QStringLiteral(" ORDER BY 1");
    };
    const auto itemSql = [entryCondition] {
        return QStringLiteral("SELECT AITCD_COD_ITEM AS Codigo, AITCD_DESCRICAO AS Nome FROM ENGAITCD WHERE 1 = 1")
            + entryCondition(QStringLiteral(" AND AINVE_COD_ITEM = AITCD_COD_ITEM")) + QStringLiteral(" ORDER BY 1");
    };

    Field number;
    number.name = QStringLiteral("txtNumInventario");
    number.caption = QStringLiteral("Inventário a Comparar");
    number.width = 10;
    number.hint = QStringLiteral("Informe o número do inventário. F2- Consulta Inventários ");
    number.validate = [this] { return checkInventory(); };
    number.f2 = F2Kind::Lookup;
    number.lookupCaption = QStringLiteral("Selecione um Inventário");
    number.lookupSql = inventorySql;
    addField(number);
    for (int which = 1; which <= 2; ++which) {
        Field count;
        count.name = QStringLiteral("txtContagem") + QString::number(which);
        count.caption = which == 1 ? QStringLiteral("Contagem") : QStringLiteral("e");
        count.width = 1;
        count.hint = QStringLiteral("Informe o número da contagem do inventário. F2- Consulta contagens do Inventário");
        count.validate = [this, which] { return checkCount(which); };
        count.f2 = F2Kind::Lookup;
        count.lookupCaption = QStringLiteral("Selecione uma Contagem para o Inventário");
        count.lookupSql = countSql;
        addField(count);
    }
    addRange(QStringLiteral("txtLocalInicial"), QStringLiteral("txtLocalFinal"), QStringLiteral("Localização"), 10,
             QStringLiteral("Informe a Localização inicial. F2 - Consulta Localizações."),
             QStringLiteral("Informe a Localização final. F2 - Consulta Localizações."),
             QStringLiteral("A localização inicial deverá ser menor ou igual a final. Verifique e corrija"), true);
    addRange(QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"), QStringLiteral("Código do Item"), 16,
             QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."),
             QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."),
             QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"), false);
    for (const char *name : {"txtLocalInicial", "txtLocalFinal", "txtProdutoInicial", "txtProdutoFinal"}) {
        Field *f = field(QString::fromLatin1(name));
        const bool location = name[3] == 'L';
        f->f2 = F2Kind::Lookup;
        f->lookupCaption = location ? QStringLiteral("Selecione uma Localização") : QStringLiteral("Selecione um Código de Item");
        f->lookupSql = location ? std::function<QString()>(locationSql) : std::function<QString()>(itemSql);
    }

    OptionGroup grouping;
    grouping.name = QStringLiteral("optResumo");
    grouping.caption = QStringLiteral("Resumo por");
    grouping.captions = {QStringLiteral("Localização"), QStringLiteral("Código de Item"), QStringLiteral("Sem Agrupamento")};
    grouping.hints = {QStringLiteral("Resumido por Localização."), QStringLiteral("Resumido por Código do Item."),
                      QStringLiteral("Sem resumo. (permite ordenação)")};
    grouping.defaultIndex = int(CountGrouping::Item);
    addOptionGroup(grouping);
    OptionGroup selection;
    selection.name = QStringLiteral("optItens");
    selection.caption = QStringLiteral("Seleção");
    selection.captions = {QStringLiteral("Todos os Itens das Contagens"), QStringLiteral("Só os itens em ambas Contagens"),
                          Missing, Missing};
    const QString hint = QStringLiteral("Selecione a opção desejada");
    selection.hints = {hint, hint, hint, hint};
    addOptionGroup(selection);
    finishSetup();
    setHint(grid(), [this] {
        return mode(QStringLiteral("optResumo")) == int(CountGrouping::None)
            ? QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
                             "ordenação. F2-Copia Seleção")
            : QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia Seleção");
    });
}

frmConKQIvC::~frmConKQIvC() = default;

bool frmConKQIvC::checkInventory()
{
    Field *f = field(QStringLiteral("txtNumInventario"));
    const QString number = inventoryNumber(f->value());
    if (number.isEmpty()) {
        refuse(*f, QStringLiteral("Número inválido. Verique e corrija"));
        return false;
    }
    f->setValue(number);
    InventoryRecords records(session().db(), session().CurrentCompany, defaultUnit);
    if (!records.state(number).hasHeaders) {
        refuse(*f, QStringLiteral("Número de inventário não cadastrado. Verique e corrija"));
        return false;
    }
    return true;
}

bool frmConKQIvC::checkCount(int which)
{
    Field *f = field(QStringLiteral("txtContagem") + QString::number(which));
    QRadioButton *missing = group(QStringLiteral("optItens"))->button(which + 1);
    missing->setText(Missing);
    const QString count = countDigit(f->value());
    if (count.isEmpty()) {
        refuse(*f, QStringLiteral("Número inválido. Verique e corrija"));
        return false;
    }
    f->setValue(count);
    InventoryRecords records(session().db(), session().CurrentCompany, defaultUnit);
    if (!records.hasCount(inventoryNumber(text(QStringLiteral("txtNumInventario"))), count)) {
        refuse(*f, QStringLiteral("Contagem de inventário não cadastrada. Verique e corrija"));
        return false;
    }
    if (which == 2) {
        // An empty first count counts as "0".
        QString first = countDigit(text(QStringLiteral("txtContagem1")));
        if (first.isEmpty())
            first = QStringLiteral("0");
        if (count == first) {
            refuse(*f, QStringLiteral("Contagens de inventário iguais. Verique e corrija"));
            return false;
        }
    }
    missing->setText(Missing + count);
    return true;
}

CountComparison frmConKQIvC::comparison() const
{
    CountComparison c;
    c.company = session().CurrentCompany;
    c.unit = defaultUnit;
    c.number = text(QStringLiteral("txtNumInventario"));
    c.first = text(QStringLiteral("txtContagem1"));
    c.second = text(QStringLiteral("txtContagem2"));
    c.ranges.locationFrom = text(QStringLiteral("txtLocalInicial"));
    c.ranges.locationTo = text(QStringLiteral("txtLocalFinal"));
    c.ranges.itemFrom = text(QStringLiteral("txtProdutoInicial"));
    c.ranges.itemTo = text(QStringLiteral("txtProdutoFinal"));
    c.grouping = CountGrouping(std::max(0, mode(QStringLiteral("optResumo"))));
    c.selection = CountSelection(std::max(0, mode(QStringLiteral("optItens"))));
    return c;
}

QString frmConKQIvC::querySql()
{
    return countComparisonStatement(comparison()).inlined();
}

void frmConKQIvC::defineColumns()
{
    auto textColumn = [](const QString &title) {
        Column c;
        c.title = title;
        c.sort = Sort::Text;
        return c;
    };
    auto number = [](const QString &title, int key) {
        Column c;
        c.title = title;
        c.number = true;
        c.sort = Sort::Numeric;
        c.keyColumn = key;
        return c;
    };
    auto hidden = [] {
        Column c;
        c.hidden = true;
        return c;
    };
    const CountComparison c = comparison();
    setTitleRows(c.grouping == CountGrouping::None ? 1 : 2);
    const QString first = QStringLiteral("Qtd. em Cont. ") + c.first;
    const QString second = QStringLiteral("Qtd. em Cont. ") + c.second;
    QStringList titles;
    switch (c.grouping) {
    case CountGrouping::Location:
        titles = {QString(), QString(), QStringLiteral("Código de Item"), QStringLiteral("Lote"), QStringLiteral("U/M")};
        break;
    case CountGrouping::Item:
        titles = {QString(), QString(), QStringLiteral("Localização"), QStringLiteral("Lote"), QStringLiteral("U/M")};
        break;
    case CountGrouping::None:
        titles = {QStringLiteral("Código de Item"), QStringLiteral("Proc."), QStringLiteral("Localização"),
                  QStringLiteral("Lote"), QStringLiteral("U/M")};
        break;
    }
    std::vector<Column> columns;
    for (const QString &t : titles)
        columns.push_back(textColumn(t));
    columns.push_back(number(first, 9));
    columns.push_back(number(second, 10));
    columns.push_back(number(QStringLiteral("Diferença"), 11));
    columns.push_back(textColumn(QStringLiteral("Descrição")));
    columns.push_back(hidden());
    columns.push_back(hidden());
    columns.push_back(hidden());
    setColumns(columns);
}

// Grouped, a first title row names the group line's cells above the columns' titles.
void frmConKQIvC::writeHeader()
{
    const CountGrouping grouping = comparison().grouping;
    if (grouping == CountGrouping::None) {
        QueryWindow::writeHeader();
        return;
    }
    grid()->setRows(2);
    const QStringList group = grouping == CountGrouping::Location
        ? QStringList{QStringLiteral("Localização"), QStringLiteral("Status"), QStringLiteral("Bloqueado")}
        : QStringList{QStringLiteral("Código de Item"), QStringLiteral("Status"), QStringLiteral("Proc.")};
    for (int c = 0; c < group.size(); ++c)
        fitAndWrite(0, c, platform::FlexGrid::AlignLeftCenter, group.at(c));
    const auto &cols = columns();
    for (size_t c = 0; c < cols.size(); ++c)
        if (!cols[c].hidden)
            fitAndWrite(1, int(c), cols[c].number ? platform::FlexGrid::AlignRightTop : platform::FlexGrid::AlignLeftCenter,
                        cols[c].title);
    rowCounter = 2;
}

void frmConKQIvC::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    const CountComparison c = comparison();
    const auto merged = mergeCountRows(rs, c.first);
    QString group;
    bool first = true;
    for (const CountComparisonRow &r : merged) {
        const QString value = c.grouping == CountGrouping::Location ? r.location : r.item;
        if (c.grouping != CountGrouping::None && (first || value != group)) {
            auto &heading = c.grouping == CountGrouping::Location
                ? rows.heading({r.location, r.locationStatus, r.locationBlocked, {}, {}, {}, {}, {},
                                rightTrimmed(r.locationDescription)})
                : rows.heading({r.item, r.itemStatus, r.origin, {}, {}, {}, {}, {}, rightTrimmed(r.itemDescription)});
            for (int col : {0, 1, 2, 8})
                heading.setFit(col, rightTrimmed(heading.cell(col)) + QStringLiteral("     "));
        }
        first = false;
        group = value;
        const Quantity difference = r.difference();
        QStringList cells;
        switch (c.grouping) {
        case CountGrouping::Location:
            cells = {{}, {}, r.item, r.lot, rightTrimmed(r.unitOfMeasure)};
            break;
        case CountGrouping::Item:
            cells = {{}, {}, r.location, r.lot, rightTrimmed(r.unitOfMeasure)};
            break;
        case CountGrouping::None:
            cells = {r.item, r.origin, r.location, r.lot, rightTrimmed(r.unitOfMeasure)};
            break;
        }
        cells << ws::format(r.first, Shown) << ws::format(r.second, Shown) << ws::format(difference, Shown)
              << rightTrimmed(c.grouping == CountGrouping::Item ? r.locationDescription : r.itemDescription);
        auto &row = rows.detail(cells);
        row.setKey(5, ws::format(r.first, Plain));
        row.setKey(6, ws::format(r.second, Plain));
        row.setKey(7, ws::format(difference, Plain));
        for (int col : {0, 1, 2, 3})
            row.setFit(col, rightTrimmed(row.cell(col)));
    }
}

// ---- the report --------------------------------------------------------------------------------

bool CountComparisonReport::validate()
{
    return m_window->validateParams();
}

int CountComparisonReport::pageHeader(services::ReportPage &page)
{
    const CountComparison c = m_window->comparison();
    static const char *const groupings[] = {" AGRUPADO POR LOCALIZAÇÃO", " AGRUPADO POR CÓDIGO DE ITEM", " DETALHADO"};
    QString selection;
    switch (c.selection) {
    case CountSelection::All:
        selection = QStringLiteral(" - TODOS OS ITENS DAS CONTAGENS");
        break;
    case CountSelection::InBoth:
        selection = QStringLiteral(" - SÓ OS ITENS EM AMBAS CONTAGENS");
        break;
    case CountSelection::MissingInFirst:
        selection = QStringLiteral(" - ITENS QUE FALTAM NA CONTAGEM ") + c.first;
        break;
    case CountSelection::MissingInSecond:
        selection = QStringLiteral(" - ITENS QUE FALTAM NA CONTAGEM ") + c.second;
        break;
    }
    page.beginHeader(m_window->options().menuCaption,
                     QStringLiteral("COMPARAÇÃO DE CONTAGENS ") + c.first + QStringLiteral(" E ") + c.second
                         + QStringLiteral(" DE INVENTÁRIO ") + c.number + QString::fromUtf8(groupings[int(c.grouping)])
                         + selection);
    page.endLine();
    page.at(1, QStringLiteral("LOCALIZAÇÃO DE: ") + c.ranges.locationFrom + QStringLiteral(" ATÉ ") + c.ranges.locationTo);
    page.at(47, QStringLiteral("CÓDIGO DE ITEM DE: ") + c.ranges.itemFrom + QStringLiteral(" ATÉ ") + c.ranges.itemTo);
    page.endLine();
    page.endLine();
    switch (c.grouping) {
    case CountGrouping::Location:
        page.at(1, QStringLiteral("LOCALIZAÇÃO"));
        page.at(91, QStringLiteral("ST. BLOQ."));
        page.endLine();
        page.at(18, QStringLiteral("CÓDIGO DE ITEM"));
        page.at(91, QStringLiteral("LOTE"));
        page.at(107, QStringLiteral("U/M"));
        break;
    case CountGrouping::Item:
        page.at(1, QStringLiteral("CÓDIGO DE ITEM"));
        page.at(72, QStringLiteral("ST. PROC."));
        page.endLine();
        page.at(79, QStringLiteral("LOCALIZAÇÃO"));
        page.at(91, QStringLiteral("LOTE"));
        page.at(107, QStringLiteral("U/M"));
        break;
    case CountGrouping::None:
        page.at(1, QStringLiteral("CÓDIGO DE ITEM"));
        page.at(74, QStringLiteral("P"));
        page.at(76, QStringLiteral("LOCALIZAÇÃO"));
        page.at(88, QStringLiteral("LOTE"));
        page.at(107, QStringLiteral("U/M"));
        break;
    }
    page.at(116, QStringLiteral("QTDE. EM ") + c.first + QStringLiteral("     QTDE. EM ") + c.second
                     + QStringLiteral("      DIFERENÇA"));
    page.endLine();
    page.rule();
    m_rows = m_window->rowsInGridOrder();
    return 10;
}

int CountComparisonReport::rowCount() const
{
    return int(m_window->rowsInGridOrder().size());
}

void CountComparisonReport::printRow(services::ReportPage &page, int index)
{
    if (m_rows.empty())
        m_rows = m_window->rowsInGridOrder();
    if (index == 0)
        m_groupPrinted = false;
    const services::RowModel::Row &r = *m_rows[size_t(index)];
    const CountGrouping grouping = m_window->comparison().grouping;
    page.ensureRoom(2);
    if (r.kind == services::RowModel::Kind::Heading) {
        if (m_groupPrinted) {
            page.endLine();
            page.lineCounter += 1;
        }
        m_groupPrinted = true;
        const bool byLocation = grouping == CountGrouping::Location;
        page.at(1, r.cell(0));
        page.at(byLocation ? 12 : 18, r.cell(8));
        page.at(byLocation ? 93 : 74, r.cell(1));
        page.at(byLocation ? 96 : 77, r.cell(2));
        page.endLine();
        page.lineCounter += 1;
        return;
    }
    switch (grouping) {
    case CountGrouping::Location:
        page.at(18, r.cell(2));
        page.at(91, r.cell(3));
        break;
    case CountGrouping::Item:
        page.at(79, r.cell(2));
        page.at(91, r.cell(3));
        break;
    case CountGrouping::None:
        page.at(1, r.cell(0));
        page.at(18, r.cell(8));
        page.at(74, r.cell(1));
        page.at(76, r.cell(2));
        page.at(88, r.cell(3));
        break;
    }
    page.at(107, r.cell(4));
    page.at(112, services::ReportPage::rightIn(r.cell(5), 14));
    page.at(127, services::ReportPage::rightIn(r.cell(6), 14));
    page.at(142, services::ReportPage::rightIn(r.cell(7), 14));
    page.endLine();
    page.lineCounter += 1;
}

} // namespace inventory
