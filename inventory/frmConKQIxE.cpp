#include "inventory/frmConKQIxE.h"

#include "platform/Database.h"
#include "platform/Workstation.h"
#include "services/ModConverte.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/WindowDescription.h"

namespace ws = platform::workstation;
using services::session;

namespace inventory {

namespace {

const QString Shown = QStringLiteral("##,###,##0.000");
const QString Plain = QStringLiteral("#######0.000");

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

const services::WindowDescription &frmConKQIxE::description()
{
    static const services::WindowDescription d = [] {
        services::WindowIdentity id;
        id.name = QStringLiteral("frmConKQIxE");
        id.title = QStringLiteral("Compara Contagem de Inventário x Estoque");
        id.functionCode = 332;
        id.menuCaption = QStringLiteral("3.3.2-. Compara Contagem de Inventário x Estoque");
        return services::describe<frmConKQIxE>("mnuConKQIxE", id);
    }();
    return d;
}

KQ_REGISTER_WINDOW(frmConKQIxE::description())

frmConKQIxE::frmConKQIxE(QWidget *parent) : QueryWindow([] {
    Options o(frmConKQIxE::description());
    o.exportMinimum = 2;
    o.printValidates = true;
    o.sortFirstDescending = true;
    o.fillerColumn = 8;
    o.gridWidth = 14495;
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
                                "ordenação. F2-Copia Seleção");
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
    // Locations and items that have entries of the inventory and count as typed.
    const auto entryCondition = [this](const QString &column) {
        return QStringLiteral(" AND EXISTS (SELECT AINVE_COD_ITEM FROM ADMAINVE WHERE AINVE_EMPRESA = ")
            + lit(session().CurrentCompany) + QStringLiteral(" AND AINVE_UNIDADE = ") + lit(defaultUnit)
            + QStringLiteral(" AND AINVE_INVENTARIO = ") + lit(text(QStringLiteral("txtNumInventario")))
            + QStringLiteral(" AND AINVE_CONTAGEM = ") + lit(text(QStringLiteral("txtContagem1"))) + column + u')';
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
    number.caption = QStringLiteral("Inventário/Contagem a Comparar");
    number.width = 10;
    number.hint = QStringLiteral("Informe o número do inventário. F2- Consulta Inventários ");
    number.validate = [this] { return checkInventory(); };
    number.f2 = F2Kind::Lookup;
    number.lookupCaption = QStringLiteral("Selecione um Inventário");
    number.lookupSql = inventorySql;
    addField(number);
    Field count;
    count.name = QStringLiteral("txtContagem1");
    count.width = 1;
    count.hint = QStringLiteral("Informe o número da contagem do inventário. F2- Consulta contagens do Inventário");
    count.validate = [this] { return checkCount(); };
    count.f2 = F2Kind::Lookup;
    count.lookupCaption = QStringLiteral("Selecione uma Contagem para o Inventário");
    count.lookupSql = countSql;
    addField(count);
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

    OptionGroup level;
    level.name = QStringLiteral("optResumo");
    level.caption = QStringLiteral("Comparação por");
    level.captions = {QStringLiteral("Código de Item"), QStringLiteral("Código de Item/Localização"),
                      QStringLiteral("Código de Item/Localização/Lote")};
    level.hints = {QStringLiteral("Comparação por Código do Item."), QStringLiteral("Comparação por Código do Item/Localização."),
                   QStringLiteral("Comparação por Código do Item/Localização/Lote.")};
    addOptionGroup(level);
    OptionGroup selection;
    selection.name = QStringLiteral("optItens");
    selection.caption = QStringLiteral("Seleção");
    selection.captions = {QStringLiteral("Todos os Itens no Inventário/Contagem"),
                          QStringLiteral("Só os Itens no Inventário/Contagem e Estoque"),
                          QStringLiteral("Itens novos no Inventário/Contagem")};
    selection.hints = {QStringLiteral("Selecione a opção desejada"), QStringLiteral("Selecione a opção desejada"),
                       QStringLiteral("Selecione a opção desejada")};
    addOptionGroup(selection);
    finishSetup();
}

frmConKQIxE::~frmConKQIxE() = default;

bool frmConKQIxE::checkInventory()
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

bool frmConKQIxE::checkCount()
{
    Field *f = field(QStringLiteral("txtContagem1"));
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
    return true;
}

StockComparison frmConKQIxE::comparison() const
{
    StockComparison c;
    c.company = session().CurrentCompany;
    c.unit = defaultUnit;
    c.number = text(QStringLiteral("txtNumInventario"));
    c.count = text(QStringLiteral("txtContagem1"));
    c.ranges.locationFrom = text(QStringLiteral("txtLocalInicial"));
    c.ranges.locationTo = text(QStringLiteral("txtLocalFinal"));
    c.ranges.itemFrom = text(QStringLiteral("txtProdutoInicial"));
    c.ranges.itemTo = text(QStringLiteral("txtProdutoFinal"));
    c.level = StockLevel(std::max(0, mode(QStringLiteral("optResumo"))));
    c.selection = StockSelection(std::max(0, mode(QStringLiteral("optItens"))));
    return c;
}

QString frmConKQIxE::querySql()
{
    return stockComparisonStatement(comparison()).inlined();
}

void frmConKQIxE::defineColumns()
{
    const int level = int(comparison().level);
    const QString count = text(QStringLiteral("txtContagem1"));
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
    Column location = textColumn(level >= 1 ? QStringLiteral("Localização") : QString());
    location.hidden = level < 1;
    Column lot = textColumn(level >= 2 ? QStringLiteral("Lote") : QString());
    lot.hidden = level < 2;
    setColumns({textColumn(QStringLiteral("Código de Item")), textColumn(QStringLiteral("Proc.")), location, lot,
                textColumn(QStringLiteral("U/M")), number(QStringLiteral("Qtd. em Cont. ") + count, 9),
                number(QStringLiteral("Qtd. em Estq. "), 10), number(QStringLiteral("Diferença"), 11),
                textColumn(QStringLiteral("Descrição")), hidden(), hidden(), hidden()});
}

void frmConKQIxE::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    const auto read = readStockRows(rs, comparison().level);
    rows.reserve(int(read.size()));
    for (const StockComparisonRow &r : read) {
        const Quantity difference = r.difference();
        auto &row = rows.detail({r.item, r.origin, r.location, r.lot, rightTrimmed(r.unitOfMeasure),
                                 ws::format(r.counted, Shown), ws::format(r.stock, Shown), ws::format(difference, Shown),
                                 rightTrimmed(r.description)});
        row.setKey(5, ws::format(r.counted, Plain));
        row.setKey(6, ws::format(r.stock, Plain));
        row.setKey(7, ws::format(difference, Plain));
        row.setFit(0, rightTrimmed(r.item));
        row.setFit(2, rightTrimmed(r.location));
        row.setFit(3, rightTrimmed(r.lot));
    }
}

// ---- the report --------------------------------------------------------------------------------

bool StockComparisonReport::validate()
{
    return m_window->validateParams();
}

int StockComparisonReport::pageHeader(services::ReportPage &page)
{
    const StockComparison c = m_window->comparison();
    static const char *const levels[] = {" POR CÓDIGO DE ITEM ", "  POR CÓDIGO DE ITEM/LOCALIZAÇÃO ",
                                         "  POR CÓDIGO DE ITEM/LOCALIZAÇÃO/LOTE "};
    static const char *const selections[] = {"- TODOS OS ITENS NO INVENTÁRIO/CONTAGEM",
                                             "- SÓ OS ITENS NO INVENTÁRIO/CONTAGEM E ESTOQUE",
                                             "- ITENS NOVOS NO INVENTÁRIO/CONTAGEM"};
    page.beginHeader(m_window->options().menuCaption,
                     QStringLiteral("COMPARAÇÃO CONTAGEM DE INVENTÁRIO ") + c.number + u'/' + c.count
                         + QStringLiteral(" X ESTOQUE ") + QString::fromUtf8(levels[int(c.level)]));
    page.endLine();
    page.at(1, QStringLiteral("LOCALIZAÇÃO DE: ") + c.ranges.locationFrom + QStringLiteral(" ATÉ ") + c.ranges.locationTo);
    page.at(47, QStringLiteral("CÓDIGO DE ITEM DE: ") + c.ranges.itemFrom + QStringLiteral(" ATÉ ") + c.ranges.itemTo);
    page.at(107, QString::fromUtf8(selections[int(c.selection)]));
    page.endLine();
    page.endLine();
    page.at(1, QStringLiteral("CÓDIGO DE ITEM"));
    page.at(74, QStringLiteral("P"));
    if (c.level != StockLevel::Item)
        page.at(76, QStringLiteral("LOCALIZAÇÃO"));
    if (c.level == StockLevel::ItemLocationLot)
        page.at(88, QStringLiteral("LOTE"));
    page.at(107, QStringLiteral("U/M"));
    page.at(116, QStringLiteral("QTDE. EM ") + c.count);
    page.at(130, QStringLiteral("QTDE. ESTQ."));
    page.at(147, QStringLiteral("DIFERENÇA"));
    page.endLine();
    page.rule();
    m_rows = m_window->rowsInGridOrder();
    return 9;
}

int StockComparisonReport::rowCount() const
{
    return int(m_window->rowsInGridOrder().size());
}

void StockComparisonReport::printRow(services::ReportPage &page, int index)
{
    if (m_rows.empty())
        m_rows = m_window->rowsInGridOrder();
    const services::RowModel::Row &r = *m_rows[size_t(index)];
    page.ensureRoom(1);
    page.at(1, r.cell(0));
    page.at(18, r.cell(8));
    page.at(74, r.cell(1));
    page.at(76, r.cell(2));
    if (m_window->comparison().level != StockLevel::ItemLocation)
        page.at(88, r.cell(3));
    page.at(107, r.cell(4));
    page.at(112, services::ReportPage::rightIn(r.cell(5), 14));
    page.at(127, services::ReportPage::rightIn(r.cell(6), 14));
    page.at(142, services::ReportPage::rightIn(r.cell(7), 14));
    page.endLine();
    page.lineCounter += 1;
}

} // namespace inventory
