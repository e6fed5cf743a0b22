/*
 * Collects code ranges, a stock kind, signs and up to three keys, and shows the matching movements
 * as a list or a summary. The key checks copy what the boxes show into m_resumo, m_ordD and
 * m_ordDD, and currentQuery() reads these copies, so windowChecks() has to pass before a statement
 * is built from changed boxes. currentLayout() joins that query with the currencies, component
 * names and key texts, and the columns, header and rows are built from it. Key descriptions are
 * cached for the length of one query, and m_sortable opens header sorting only once the rows are
 * complete.
 */
#include "materials/frmConKQAmv.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/ModKQ.h"
#include "services/RangeFields.h"
#include "services/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>

namespace materials {

using platform::FlexGrid;
using services::RowModel;
using services::session;

namespace {

const QString GridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia seleção");
const QString SortingGridHint =
    QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para ordenação. F2-Copia seleção");

// A double click on a key box runs its check.
class DoubleClick : public QObject
{
public:
    // The parent owns the filter, so a filter created with the window as parent lives as long as
    // the window and needs no delete.
    DoubleClick(QObject *parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_f();
            // Returning true swallows the double click, so the box itself never handles it; other
            // events pass on untouched.
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_f;
};

// What the two fields of a range hold.
void bounds(const services::QueryWindow::Range &range, QString &from, QString &to)
{
    from = range.initial->value();
    to = range.final->value();
}

} // namespace

KQ_DESCRIBE_WINDOW(frmConKQAmv, "mnuConKQAmv", "mnuConAnM", 2, "Movimentação de Estoque", 322,
                   "3.2.2-. Movimentação de Estoque", false)

frmConKQAmv::frmConKQAmv(QWidget *parent) : MaterialsWindow(MaterialsPanel::options(description(), 13), parent)
{
    m_panel.build(*this);
    // The stock positions of the company and unit.
    const auto stockOfUnit = [this] {
        // Each call returns a new set of conditions with the company of that moment, so a lookup
        // can add its own joins without changing those of another.
        return platform::Conditions()
            .equal(QStringLiteral("ADCIT_EMPRESA"), session().CurrentCompany)
            .equal(QStringLiteral("ADCIT_UNIDADE"), defaultUnit);
    };

    m_status = addRange(QStringLiteral("txtStatusInicial"), QStringLiteral("txtStatusFinal"), QStringLiteral("Status"), 2,
                        QStringLiteral("Informe o código do Status Inicial, F2- Consulta códigos de Status de Itens."),
                        QStringLiteral("Informe o código do Status Final, F2- Consulta códigos de Status de Itens."),
                        QStringLiteral("O Código do Status inicial deverá ser menor que a final. Verifique e corrija"));
    m_status.initial->label->setObjectName(QStringLiteral("Label1"));
    services::SetRangeLookup(m_status, QStringLiteral("Selecione um Status de Item"),
           [] { return QStringLiteral("SELECT ASTDC_CODIGO AS CODIGO, ASTDC_DESCRICAO AS NOME FROM GRLASTDC ORDER BY 1 "); });

    m_account = addRange(QStringLiteral("txtContaContabilInicial"), QStringLiteral("txtContaContabilFinal"),
                         QStringLiteral("C. Contábil Estq."), 11,
                         QStringLiteral("Informe a Conta Contábil de estoque Inicial, F2- Consulta Conta Contábil de estoque de Itens."),
                         QStringLiteral("Informe a Conta Contábil de estoque Final, F2- Consulta Conta Contábil de estoque de Itens."),
                         QStringLiteral("Conta Contábil inicial deverá ser menor que a final. Verifique e corrija"));
    m_account.initial->label->setObjectName(QStringLiteral("lblContaContabilI"));
    services::SetRangeLookup(m_account, QStringLiteral("Selecione uma Conta Contábil de Estoque"), [stockOfUnit] {
        // The join yields one row per stock position, and many positions can share an account;
        // DISTINCT reduces them to one row per account.
        return QStringLiteral("SELECT DISTINCT APLCO_CODIGO AS CODIGO, APLCO_DESCRICAO AS NOME FROM CSTADCIT, GRLAPLCO ")
            + stockOfUnit()
                  .add(QStringLiteral("APLCO_EMPRESA = ADCIT_EMPRESA"))
                  .add(QStringLiteral("APLCO_CODIGO  = ADCIT_CONTA_ESTQ"))
                  .where()
            + QStringLiteral(" ORDER BY 1 ");
    });
    // These four fields are marked to survive a clear; the destination, application and document
    // ranges below are not.
    for (Field *f : {m_status.initial, m_status.final, m_account.initial, m_account.final})
        f->keptOnClear = true;

    m_destination = addRange(QStringLiteral("txtDestinoInicial"), QStringLiteral("txtDestinoFinal"), QStringLiteral("Destino"), 2,
                             QStringLiteral("Informe o Código Destino inicial. F2 - Consulta Destinos"),
                             QStringLiteral("Informe o código do Destino Final. F2 - Consulta Destinos"),
                             QStringLiteral("Código do Destino inicial deverá ser menor que o final"));
    m_destination.initial->label->setObjectName(QStringLiteral("lblDestino"));
    services::SetRangeLookup(m_destination, QStringLiteral("Selecione um Destino"), [stockOfUnit] {
        return QStringLiteral("SELECT DISTINCT ADEST_CODIGO AS CODIGO, ADEST_DESCRICAO AS NOME FROM CSTADCIT, GRLADEST ")
            + stockOfUnit().add(QStringLiteral("ADEST_CODIGO  = ADCIT_DESTINO")).where() + QStringLiteral(" ORDER BY 1 ");
    });

    m_application = addRange(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("txtAplicacaoFinal"), QStringLiteral("Aplicação"), 15,
                             QStringLiteral("Informe o Código da Aplicação inicial. F2 - Consulta Aplicações."),
                             QStringLiteral("Informe o Código da Aplicação final. F2 - Consulta Aplicações."),
                             QStringLiteral("O Código da Aplicação inicial deverá ser menor ou igual a final. Verifique e corrija"), true);
    m_application.initial->label->setObjectName(QStringLiteral("lblAplicacao"));
    // Both ends share the application lookup kind here, where the other ranges of this constructor
    // supply their own SELECT.
    m_application.initial->f2 = m_application.final->f2 = F2Kind::Application;

    m_document = addRange(QStringLiteral("txtDocumentoInicial"), QStringLiteral("txtDocumentoFinal"), QStringLiteral("Documento"), 5,
                          QStringLiteral("Informe o código de Documento Inicial, F2- Consulta códigos de Documentos."),
                          QStringLiteral("Informe o código de Documento Final, F2- Consulta códigos de Documentos."),
                          QStringLiteral("O Código do Documento inicial deverá ser menor ou igual a final. Verifique e corrija"), true);
    m_document.initial->label->setObjectName(QStringLiteral("Label2"));
    services::SetRangeLookup(m_document, QStringLiteral("Selecione um Tipo de Documento"), [this] {
        // Reads the document types straight from their own table, so a type that no movement uses
        // is offered as well.
        return platform::Statement(QStringLiteral(" SELECT ADOCU_CODIGO AS CODIGO, ADOCU_DESCRICAO AS NOME FROM GRLADOCU "))
            + platform::Conditions()
                  .equal(QStringLiteral("GRLADOCU.ADOCU_EMPRESA"), session().CurrentCompany)
                  .equal(QStringLiteral("GRLADOCU.ADOCU_UNIDADE"), defaultUnit)
                  .where()
            + QStringLiteral(" ORDER BY 1 ");
    });

    OptionGroup stock;
    stock.name = QStringLiteral("chkOpçãoEstq");
    stock.caption = QStringLiteral("Estoque");
    stock.captions = {QStringLiteral("Disponível"), QStringLiteral("Bloqueado"), QStringLiteral("Total")};
    // Index 2 is "Total", so a new window starts with the stock kind unrestricted.
    stock.defaultIndex = 2;
    m_stock = &addOptionGroup(stock);

    addCurrencyBoxes();
    m_chkFichaDet = addCheckBox(QStringLiteral("chkFichaDet"), QStringLiteral("Ficha de estoque detalhada"), false);
    m_chkTipoDoc[0] = addCheckBox(QStringLiteral("chkTipoDoc(0)"), QStringLiteral("Entrada"), true);
    m_chkTipoDoc[1] = addCheckBox(QStringLiteral("chkTipoDoc(1)"), QStringLiteral("Saída"), true);
    m_chkCusto = addCheckBox(QStringLiteral("chkCusto"), QStringLiteral("Custo Médio por Componente"), false);
    m_chkComponente = addCheckBox(QStringLiteral("chkComponente"), QStringLiteral("Custo detalhado por Componente"), false);

    // The three key boxes.
    const QStringList resumoEntries{QStringLiteral("Familía"),    QStringLiteral("Procedência"), QStringLiteral("Data"),
                                    QStringLiteral("Status"),     QStringLiteral("C.Contábil"),  QStringLiteral("Destino"),
                                    QStringLiteral("Aplicação"),  QStringLiteral("Documento"),   QStringLiteral("Código de Item")};
    // Entry 0 means no sub-key. The positions differ from those of the main list ("Documento" is 7
    // there and 5 here), so the checks compare a sub-key with the main key by text, and an entry
    // present in both lists must be spelled identically.
    const QStringList subEntries{QStringLiteral("Nenhuma"),    QStringLiteral("Familía"),   QStringLiteral("Data"),
                                 QStringLiteral("C.Contábil"), QStringLiteral("Aplicação"), QStringLiteral("Documento"),
                                 QStringLiteral("Código de Item")};
    const KeyBoxes keys = addKeyBoxes(QStringLiteral("lblIndentBem"), resumoEntries, subEntries);
    txtResumo = keys.boxes[0];
    txtOrdenacaoD = keys.boxes[1];
    txtOrdenacaoDD = keys.boxes[2];
    m_lblOrdenacaoD = keys.labels[1];
    m_lblOrdenacaoDD = keys.labels[2];
    chainKeyBoxes(keys, [this](int box) { return checkKeyBox(box); });
    // One filter per box, because each carries the index that tells enterKeyBox() which box was
    // double clicked.
    for (int i = 0; i < 3; ++i)
        keys.boxes[size_t(i)]->installEventFilter(new DoubleClick(this, [this, i] { enterKeyBox(i); }));
    // Captures only the window, so the copies given to setHint() stay valid after the constructor
    // returns, and the wording follows the detailed box each time it is called.
    auto subHint = [this] {
        return detailed() ? QStringLiteral("Selecione uma ordenação para o detalhe da ficha.")
                          : QStringLiteral("Selecione uma opção de resumo para sub total.");
    };
    setHint(txtOrdenacaoD, subHint);
    setHint(txtOrdenacaoDD, subHint);

    finishSetup();
    // A function instead of a fixed text, since m_sortable changes with each query.
    setHint(grid(), [this] { return m_sortable ? SortingGridHint : GridHint; });

    if (loadCostParameters())
        inCheckMode([this] { setKeyDefaults(); });
}

frmConKQAmv::~frmConKQAmv() = default;

// ---------------------------------------------------------------- parameters

bool frmConKQAmv::detailed() const
{
    return m_chkFichaDet->isChecked();
}

void frmConKQAmv::setKeyDefaults()
{
    // Index 8 is "Código de Item" and 0 is "Nenhuma". Box and accepted index are set in pairs,
    // because currentQuery() looks only at the index; the matching texts are filled by the checks
    // before a query.
    txtResumo->setCurrentIndex(8);
    m_resumo = 8;
    txtOrdenacaoD->setCurrentIndex(0);
    m_ordD = 0;
    txtOrdenacaoDD->setCurrentIndex(0);
    m_ordDD = 0;
}

void frmConKQAmv::detailedChanged()
{
    const QString label = keyLabel(detailed());
    m_lblOrdenacaoD->setText(label);
    m_lblOrdenacaoDD->setText(label);
}

void frmConKQAmv::clearExtra()
{
    // The base class clears its part first, then the keys return to their defaults, so after a
    // clear the query is again one by item without sub-keys.
    MaterialsWindow::clearExtra();
    setKeyDefaults();
}

MovementQuery frmConKQAmv::currentQuery() const
{
    MovementQuery q;
    // These are the accepted choices, not the current entries of the boxes, so a selection that
    // has not been checked yet does not reach the statement.
    q.resumo = m_resumo;
    q.ordD = m_ordD;
    q.ordDD = m_ordDD;
    q.salesFamily = m_panel.salesFamily();
    q.stock = m_stock->mode;
    q.entries = m_chkTipoDoc[0]->isChecked();
    q.exits = m_chkTipoDoc[1]->isChecked();
    q.detailed = detailed();
    q.company = session().CurrentCompany;
    q.unit = defaultUnit;
    bounds(m_panel.items, q.itemFrom, q.itemTo);
    bounds(m_application, q.applicationFrom, q.applicationTo);
    bounds(m_document, q.documentFrom, q.documentTo);
    bounds(m_panel.procedencia, q.procedenciaFrom, q.procedenciaTo);
    bounds(m_panel.family, q.familyFrom, q.familyTo);
    bounds(m_status, q.statusFrom, q.statusTo);
    bounds(m_account, q.accountFrom, q.accountTo);
    bounds(m_destination, q.destinationFrom, q.destinationTo);
    bounds(m_panel.dates, q.initialDate, q.finalDate);
    return q;
}

MovementLayout frmConKQAmv::currentLayout() const
{
    MovementLayout l;
    l.query = currentQuery();
    l.average = m_chkCusto->isChecked();
    l.components = m_chkComponente->isChecked();
    currencyChoice(l.currency, l.currencyNames);
    // Holds the names of the last writeHeader() call, which loads them before it asks for a
    // layout.
    l.componentNames = m_componentNames;
    l.resumoText = m_resumoText;
    l.ordDText = m_ordDText;
    l.ordDDText = m_ordDDText;
    return l;
}

// ---------------------------------------------------------------- the key boxes

bool frmConKQAmv::checkResumo()
{
    return chooseSummary(txtResumo, m_resumo, m_resumoText);
}

int frmConKQAmv::chosenSubKey(QComboBox *box, int &index, QString &text)
{
    // Resetting first means a refused box leaves 0, no sub-key, and not the choice accepted
    // earlier. The text is only cleared here; the caller fills it in.
    index = 0;
    text.clear();
    const int i = chosenKey(box, detailed() ? QStringLiteral("Uma ordenação deverá ser selecionada")
                                            : QStringLiteral("Um resumo deverá ser selecionado"));
    if (i >= 0)
        index = i;
    return i;
}

bool frmConKQAmv::refuseSameAsResumo(QComboBox *box)
{
    refuse(box, detailed() ? QStringLiteral("Ordenação não pode ser igual a resumo, verifique e corrija")
                           : QStringLiteral("Sub resumo não pode ser igual a resumo, verifique e corrija"));
    // The constant result lets a check refuse and fail in a single return statement.
    return false;
}

bool frmConKQAmv::checkOrdenacaoD()
{
    const int i = chosenSubKey(txtOrdenacaoD, m_ordD, m_ordDText);
    if (i < 0)
        return false;
    m_ordDText = txtOrdenacaoD->itemText(i);
    // A second sub-key makes no sense without a first. If the boxes hold "Nenhuma" and "Data", the
    // second goes back to "Nenhuma" with index 0, so the query sees no sub-key at all.
    if (i == 0)
        inCheckMode([this] {
            txtOrdenacaoDD->setCurrentIndex(0);
            m_ordDD = 0;
            m_ordDDText.clear();
        });
    // "Nenhuma" is not an entry of the main list, so an empty sub-key never collides here.
    if (m_ordDText == txtResumo->currentText())
        return refuseSameAsResumo(txtOrdenacaoD);
    return true;
}

bool frmConKQAmv::checkOrdenacaoDD()
{
    const int i = chosenSubKey(txtOrdenacaoDD, m_ordDD, m_ordDDText);
    if (i < 0)
        return false;
    const QString text = txtOrdenacaoDD->itemText(i);
    // The main key is compared by text because its list is ordered differently, the first sub-key
    // by index because both sub-key boxes share one list. The test i > 0 lets both stand at
    // "Nenhuma", while 5 and 5 ("Documento" twice) is refused.
    if (text == txtResumo->currentText() || (i == m_ordD && i > 0))
        return refuseSameAsResumo(txtOrdenacaoDD);
    // Stored only after acceptance, so a refused choice leaves the text empty.
    m_ordDDText = text;
    return true;
}

bool frmConKQAmv::checkKeyBox(int box)
{
    return box == 0 ? checkResumo() : box == 1 ? checkOrdenacaoD() : checkOrdenacaoDD();
}

// ---------------------------------------------------------------- options and checks

bool frmConKQAmv::windowChecks()
{
    if (!checkCurrencyTicked())
        return false;
    // With neither sign chosen the query would ask for neither entries nor exits, so it is stopped
    // before it runs.
    if (!m_chkTipoDoc[0]->isChecked() && !m_chkTipoDoc[1]->isChecked()) {
        refuse(this, QStringLiteral("Pelo menos um tipo de documento deverá ser selecionado. Verifique e corrija"));
        return false;
    }
    bool ok = false;
    // The order matters: the first sub-key is compared with the main key, and its check may reset
    // the second box and sets the m_ordD that the last check compares against. The && stops at the
    // first refusal, so the later boxes are not checked and only one message appears.
    inCheckMode([&] { ok = checkResumo() && checkOrdenacaoD() && checkOrdenacaoDD(); });
    return ok;
}

bool frmConKQAmv::optionChanged(const QString &group, int index)
{
    // The base class gets the first chance; what it does not handle is treated as the stock kind,
    // which is part of the statement, so a result already on screen has to be queried again.
    if (MaterialsWindow::optionChanged(group, index))
        return true;
    // The stock kind moves the focus nowhere.
    if (resultsOnScreen())
        runQuery();
    return true;
}

// ---------------------------------------------------------------- the query

void frmConKQAmv::defineColumns()
{
    const MovementLayout l = currentLayout();
    std::vector<Column> cols(size_t(l.columns()));
    // Columns 0 to 9 hold text. sortRule() uses the same limit of 10 to choose numeric sorting, so
    // the two must change together.
    for (int c = 10; c < l.columns(); ++c)
        cols[size_t(c)].number = true;
    setColumns(cols);
    // Stays false while the rows arrive and also when nothing is found, so a header click cannot
    // reorder a partial or empty result.
    m_sortable = false;
}

void frmConKQAmv::writeHeader()
{
    // Loaded before currentLayout() is called, since the layout copies the names.
    m_componentNames = headingComponents(m_chkComponente->isChecked());
    writeTitleRows(MovementRows(currentLayout()).header());
}

bool frmConKQAmv::sideQueries()
{
    // A family code has a different text depending on salesFamily(), which is not part of the
    // cache key, so entries must not outlive their query.
    for (auto &d : m_descriptions)
        d.clear();
    return true;
}

QString frmConKQAmv::keyDescription(MovementKey key, const QString &value)
{
    // The key's numeric value picks the cache, and m_descriptions has ten slots, so a MovementKey
    // value of 10 or more would index past the end.
    QHash<QString, QString> &cache = m_descriptions[size_t(key)];
    // An entry counts as found even when its text is empty, so codes without a description are not
    // looked up again for each row.
    if (const auto it = cache.constFind(value); it != cache.constEnd())
        return *it;
    QString d;
    const QString &company = session().CurrentCompany;
    switch (key) {
    case MovementKey::Family:
        d = m_panel.salesFamily() ? ModKQ::GetSalesFamilyAbbrev(value) : ModKQ::GetCommodityDesc(value);
        break;
    case MovementKey::Procedencia: d = ModKQ::GetProcedenciaAbbrev(value); break;
    case MovementKey::Status: d = ModKQ::GetItemStatusAbbrev(value); break;
    // Accounts are described per company, and document types per company and unit; the other
    // lookups take the code without either.
    case MovementKey::Account: d = ModKQ::GetAccountDesc(company, value); break;
    case MovementKey::Destination: d = ModKQ::GetDestinationDesc(value); break;
    case MovementKey::Application: d = ModKQ::GetApplicationDesc(value, QStringLiteral("N")); break;
    case MovementKey::Document: d = ModKQ::GetDocumentDesc(company, defaultUnit, value); break;
    default: break;   // a date has none; the item's is the record's
    }
    cache.insert(value, d);
    return d;
}

void frmConKQAmv::produceRows(platform::Recordset &rs, RowModel &rows)
{
    // One layout serves the writer, the reader and the sorting flag, so all three agree for the
    // whole walk.
    const MovementLayout layout = currentLayout();
    MovementRows out(layout);
    if (rs.eof()) {
        // Nothing found: the kind's blank row and a "Total Geral" of zero.
        appendRow(rows, out.grandTotalRow());
        return;
    }
    // Needs the query as well as the components flag.
    MovementReader reader(rs, layout.query, layout.components);
    // Every row goes into the row model as it is written, and to the grid as the walk goes.
    out.writeInto(&rows);
    walkMovements(
        out,
        [&](MovementRecord &r) { return reader.next(r); },
        [this](MovementKey key, const QString &value) { return keyDescription(key, value); },
        // A grid out of capacity ends the walk; the grand total is that of the rows kept.
        rowsKept());
    out.writeGrandTotal(rows);
    // Set last, after the total is written, and only by this path; the early return above leaves
    // the false from defineColumns().
    m_sortable = layout.sortable();
}

void frmConKQAmv::finishGridExtra()
{
    QueryWindow::finishGridExtra();
    // Two fixed columns in the summary with a second sub-key; the value columns merge.
    const int fixedCols = !detailed() && m_ordDD > 0 ? 2 : 1;
    FlexGrid *t = totalsGrid();
    for (FlexGrid *g : {grid(), t}) {
        // The totals grid may be null, and a grid with two rows or fewer is left as it is.
        if (!g || g->Rows() <= 2)
            continue;
        g->setFixedCols(fixedCols);
        for (int c = 13; c < g->Cols(); ++c)
            g->setMergeCol(c, true);
    }
}

// A header click sorts the summary without sub-keys and components on the clicked column:
// texts case-sensitively, quantities and values by their numbers; columns without data do
// nothing.
bool frmConKQAmv::sortRule(int clickedCol, int *keyCol, bool *numeric)
{
    // The outputs are written only when the click is accepted. In a sortable result with visible
    // columns, column 4 sorts as text and 12 as numbers, while 19 is refused.
    if (!m_sortable || clickedCol < 0 || clickedCol > 18 || grid()->ColWidth(clickedCol) <= 0)
        return false;
    *keyCol = clickedCol;
    *numeric = clickedCol >= 10;
    return true;
}

} // namespace materials
