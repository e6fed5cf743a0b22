/*
 * Runs the production-order cost query window: it builds the parameter fields, checks them, and
 * turns them into the statement, the grid's columns and its rows. windowChecks pads the order
 * numbers and copies the three key boxes into m_resumo, m_ordD and m_ordDD; currentQuery and
 * currentLayout then read fields and members as they stand, so the checks have to come first.
 * Statement, columns, heading and rows each take a fresh query or layout from the same boxes.
 * produceRows feeds the records through OpCostReader and walkOpCosts into the grid's row model.
 */
#include "production/frmConKQOpa.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "production/OpCostReader.h"
#include "services/ModConverte.h"
#include "services/RangeFields.h"
#include "services/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace production {

using platform::FlexGrid;
using services::RowModel;
using services::session;

namespace {

// Gives names such as "chkCusto(0)". The boxes are created and looked up by this text, so both
// sides must build it here.
QString checkName(const char *base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

// A shown date "DD/MM/YYYY" as its sort key "YYYYMMDD".
QString dateKey(const QString &d)
{
    // Texts of another length take this slower path, where mid and left simply return less when
    // characters are missing; an empty date gives an empty key.
    if (d.size() != 10)
        return d.mid(6, 4) + d.mid(3, 2) + d.left(2);
    // The buffer starts uninitialised, which is fine because the lines below fill all eight
    // positions. "05/03/2024" becomes "20240305", so comparing keys as text puts them in date
    // order.
    QString key(8, Qt::Uninitialized);
    QChar *k = key.data();
    const QChar *t = d.constData();
    for (int i = 0; i < 4; ++i)
        k[i] = t[6 + i];
    k[4] = t[3];
    k[5] = t[4];
    k[6] = t[0];
    k[7] = t[1];
    return key;
}

const QString AtLeastOne = QStringLiteral("Pelo menos uma opção deverá ser escolhida");
const QString KeyHintOrder = QStringLiteral("Selecione uma ordenação para a relação de OPs.");
const QString KeyHintSummary = QStringLiteral("Selecione uma opção de resumo para sub total.");

} // namespace

KQ_DESCRIBE_WINDOW(frmConKQOpa, "mnuConKQOpa", "mnuConPro", 1, "Custos da Ordem de Produção", 341,
                   "3.4.1-. Custos da Ordem de Produção", false)

frmConKQOpa::frmConKQOpa(QWidget *parent) : CostQueryWindow([] {
    // The options are put together in a lambda because the base class needs them before this
    // constructor's body runs.
    Options o = valueGridOptions(frmConKQOpa::description(), 11, 6);
    o.exportMinimum = 2;
    o.hasReport = false;
    o.sortFirstDescending = true;
    return o;
}(), parent)
{
    // The lists of the company and the default unit.
    const auto ofUnit = [this](platform::Statement (*sql)(const QString &, const QString &)) {
        // Returns a function instead of a statement, so company and unit are read when the lookup
        // asks for its SQL, not when the window is built.
        return [this, sql] { return sql(session().CurrentCompany, defaultUnit); };
    };
    const Range families =
        addRange(QStringLiteral("txtFamiliaInicial"), QStringLiteral("txtFamiliaFinal"), QStringLiteral("Família de Materiais"), 10,
                 QStringLiteral("Informe a Família de Materiais inicial. F2 - Consulta Famílias de Materiais."),
                 QStringLiteral("Informe a Família de Materiais Final. F2 - Consulta Famílias de Materiais."),
                 QStringLiteral("O código da família inicial deverá ser menor ou igual ao final. Verifique e corrija"), true);
    const Range items = services::AddItemRange(*this, QStringLiteral("txtCódigoItemInicial"), QStringLiteral("txtCódigoItemFinal"),
                                               QStringLiteral("O código do Item inicial deverá ser menor ou igual ao final. Verifique e corrija"),
                                               true);
    const Range applications =
        addRange(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("txtAplicacaoFinal"), QStringLiteral("Aplicação"), 15,
                 QStringLiteral("Informe o Código da Aplicação inicial. F2 - Consulta Aplicações."),
                 QStringLiteral("Informe o Código da Aplicação final. F2 - Consulta Aplicações."),
                 QStringLiteral("O Código da Aplicação inicial deverá ser menor ou igual a final. Verifique e corrija"), true);
    // The final box starts at ten nines and the initial one blank, so an untouched range takes in
    // all order numbers of up to ten digits. Only the first box carries the caption of the pair.
    Range orders;
    for (int i = 0; i < 2; ++i) {
        Field op;
        op.name = i == 0 ? QStringLiteral("txtOPInicial") : QStringLiteral("txtOPFinal");
        op.caption = i == 0 ? QStringLiteral("OP") : QString();
        op.width = 10;
        op.startValue = i == 0 ? QString() : QStringLiteral("9999999999");
        op.hint = i == 0 ? QStringLiteral("Número da Ordem de Produção inicial. F2 - Consulta OPs.")
                         : QStringLiteral("Número da Ordem de Produção final. F2 - Consulta OPs.");
        (i == 0 ? orders.initial : orders.final) = &addField(op);
    }
    services::SetRangeLookup(families, QStringLiteral("Selecione uma Família de Materiais"), ofUnit(familyLookupSql));
    services::SetRangeLookup(items, QStringLiteral("Selecione um Código de Item"), ofUnit(itemLookupSql));
    services::SetRangeLookup(applications, QStringLiteral("Selecione uma Aplicação"), ofUnit(applicationLookupSql));
    services::SetRangeLookup(orders, QStringLiteral("Selecione uma Ordem de Produção"), ofUnit(orderLookupSql));

    const QString statusHint = QStringLiteral("Informe o(s) status da Op a consultar");
    // This group is numbered from 1, the chkCusto boxes from 0. checkGroup's callers, currentQuery
    // and currentLayout rely on these numbers.
    addCheckBox(checkName("chkTipoRec", 1), QStringLiteral("Em Processo"), true, statusHint);
    addCheckBox(checkName("chkTipoRec", 2), QStringLiteral("Encerradas"), false, statusHint);
    const QString startHint = QStringLiteral("Informe a data de início da OP. F2 - Consulta Calendário.");
    addDatePair(QStringLiteral("txtEntregaInicial"), QStringLiteral("txtEntregaFinal"), QStringLiteral("Início da OP"),
                startHint, startHint);
    addDatePair(QStringLiteral("txtEfetivacaoInicial"), QStringLiteral("txtEfetivacaoFinal"), QStringLiteral("Efetivação da OP"),
                QStringLiteral("Informe a data de efetivação da OP inicial. F2 - Consulta Calendário."),
                QStringLiteral("Informe a data de efetivação da OP final. F2 - Consulta Calendário."));
    const Range closing = addDatePair(QStringLiteral("txtEncerramentoInicial"), QStringLiteral("txtEncerramentoFinal"),
                                      QStringLiteral("Encerramento da OP"),
                                      QStringLiteral("Informe a data de encerramento da OP inicial. F2 - Consulta Calendário."),
                                      QStringLiteral("Informe a data de encerramento da OP final. F2 - Consulta Calendário."));
    closing.initial->validated = false;   // checked only with "Encerradas" (windowChecks)
    closing.final->validated = false;
    addCurrencyBoxes();

    // The three key boxes.
    QStringList entries;
    // The entries follow the Key values, so a position in the first box is the key itself.
    for (int k = 0; k < 7; ++k)
        entries << keyCaption(k);
    // The other two boxes have "Nenhuma" in front, which shifts their positions by one: "OP" is 6
    // in the first box but 7 in these. OpCostQuery::key2 and key3 take the one off again.
    const KeyBoxes keys = addKeyBoxes(QStringLiteral("lblResumo"), entries, QStringList(QStringLiteral("Nenhuma")) + entries);
    txtResumo = keys.boxes[0];
    txtOrdenacaoD = keys.boxes[1];
    txtOrdenacaoDD = keys.boxes[2];
    lblOrdenacaoD = keys.labels[1];
    lblOrdenacaoDD = keys.labels[2];
    // The check of a later box reads the members set by the earlier ones, so the numbers 0, 1 and
    // 2 must lead to the checks in this order.
    chainKeyBoxes(keys, [this](int box) { return box == 0 ? checkResumo() : box == 1 ? checkOrdenacaoD() : checkOrdenacaoDD(); });
    // The hint is a function because its wording depends on the current choice: beside "OP" the
    // box sorts the list, otherwise it adds a subtotal level.
    setHint(txtOrdenacaoD, [this] { return m_resumo == Order ? KeyHintOrder : KeyHintSummary; });
    // The third box only sorts as soon as "OP" stands in either box before it.
    setHint(txtOrdenacaoDD, [this] { return m_ordD == 7 || m_resumo == Order ? KeyHintOrder : KeyHintSummary; });

    // The numbers 0, 1 and 2 are also the indexes of OpCostLayout::kinds, so the boxes must keep
    // this order.
    addCheckBox(checkName("chkCusto", 0), QStringLiteral("Total"), true);
    addCheckBox(checkName("chkCusto", 1), QStringLiteral("Pago"), false);
    addCheckBox(checkName("chkCusto", 2), QStringLiteral("Processo"), false);
    addCheckBox(QStringLiteral("chkComponente"), QStringLiteral("Detalhado por Componente"), false);
    addCheckBox(QStringLiteral("chkCustoMedio"), QStringLiteral("Custo Médio"), false);

    finishSetup();
    // Sorting by column is offered only with "OP" in the first box, the one case sortRule accepts.
    setHint(grid(), [this] {
        return m_resumo == Order
            ? QStringLiteral("Consultando informações conforme parâmetros solicitados, selecione a coluna para ordenação. F2-Copia seleção")
            : QStringLiteral("Consultando informações conforme parâmetros solicitados. F2-Copia seleção");
    });
    load();
}

frmConKQOpa::~frmConKQOpa() = default;

void frmConKQOpa::load()
{
    // When the parameters can't be loaded, the key boxes are left as they are.
    if (!loadCostParameters())
        return;
    inCheckMode([this] { setKeyDefaults(); });
}

void frmConKQOpa::setKeyDefaults()
{
    // Box and member are set side by side, so they agree without relying on a check being run. The
    // labels take the sorting form because "OP" is the first key.
    txtResumo->setCurrentIndex(Order);
    m_resumo = Order;
    txtOrdenacaoD->setCurrentIndex(0);
    m_ordD = 0;
    txtOrdenacaoDD->setCurrentIndex(0);
    m_ordDD = 0;
    lblOrdenacaoD->setText(keyLabel(true));
    lblOrdenacaoDD->setText(keyLabel(true));
}

void frmConKQOpa::clearExtra()
{
    setKeyDefaults();
}

bool frmConKQOpa::ticked(const QString &name) const
{
    // A name without a box counts as not ticked.
    const QCheckBox *b = checkBox(name);
    return b && b->isChecked();
}

// ---------------------------------------------------------------- the checks

bool frmConKQOpa::checkResumo()
{
    // Falls back to Order before the box is read, so an earlier choice does not survive a failed
    // one.
    m_resumo = Order;
    if (!chooseSummary(txtResumo, m_resumo, m_resumoText))
        return false;
    // With "OP" first there is nothing to sum by, so the two other boxes are labelled as sort
    // keys; with any other key they are sub-summaries.
    const QString label = keyLabel(m_resumo == Order);
    lblOrdenacaoD->setText(label);
    lblOrdenacaoDD->setText(label);
    return true;
}

bool frmConKQOpa::checkOrdenacaoD()
{
    // Back to "Nenhuma" until the box is accepted; the third box's check and currentQuery read
    // this member.
    m_ordD = 0;
    m_ordDText.clear();
    const int i = chosenKey(txtOrdenacaoD, m_resumo == Order ? QStringLiteral("Uma ordenação deverá ser selecionada")
                                                             : QStringLiteral("Um resumo deverá ser selecionado"));
    if (i < 0)
        return false;
    m_ordD = i;
    m_ordDText = txtOrdenacaoD->itemText(i);
    // Position 7 is "OP". Once it stands here or in the first box, the third box can only sort.
    lblOrdenacaoDD->setText(keyLabel(m_ordD == 7 || m_resumo == Order));
    // Without a second key there is no third one: the last box is emptied with it, so a summary
    // never has a gap between its levels.
    if (i == 0)
        inCheckMode([this] {
            txtOrdenacaoDD->setCurrentIndex(0);
            m_ordDD = 0;
        });
    // Compared by text because the positions differ between the boxes: "Código de Item" is 2 in
    // the first and 3 here. "Nenhuma" is not in the first box and so never matches.
    if (m_ordDText == txtResumo->currentText()) {
        refuse(txtOrdenacaoD, m_ordD == 7 ? QStringLiteral("Ordenação não pode ser igual a resumo, verifique e corrija")
                                          : QStringLiteral("Sub resumo não pode ser igual a resumo, verifique e corrija"));
        return false;
    }
    // The focus moves on only when the user leaves the box. windowChecks runs this in check mode,
    // where jumping between fields would get in the way.
    if (!checking())
        txtOrdenacaoDD->setFocus();
    return true;
}

bool frmConKQOpa::checkOrdenacaoDD()
{
    m_ordDD = 0;
    m_ordDDText.clear();
    // The same test that labels the box picks the wording of its messages.
    const bool ordering = m_ordD == 7 || m_resumo == Order;
    const int i = chosenKey(txtOrdenacaoDD, ordering ? QStringLiteral("Uma ordenação deverá ser selecionada")
                                                     : QStringLiteral("Um resumo deverá ser selecionado"));
    if (i < 0)
        return false;
    m_ordDD = i;
    const QString text = txtOrdenacaoDD->itemText(i);
    const bool sameAsResumo = text == txtResumo->currentText();
    if (!sameAsResumo)
        m_ordDDText = text;
    // Against the second box the positions can be compared, since both hold the same list. Zero is
    // exempt: "Nenhuma" in both is allowed, while 3 and 3 is refused.
    if (sameAsResumo || (m_ordDD == m_ordD && m_ordDD > 0)) {
        refuse(txtOrdenacaoDD, ordering ? QStringLiteral("Ordenação não pode ser igual a resumo, verifique e corrija")
                                        : QStringLiteral("Sub resumo não pode ser igual a resumo, verifique e corrija"));
        return false;
    }
    return true;
}

bool frmConKQOpa::checkGroup(const QString &first, const QString &second, const QString &third)
{
    // An empty third name stands for a group of two boxes. A refusal points at the first box of
    // the group, whichever one was unticked.
    if (ticked(first) || ticked(second) || (!third.isEmpty() && ticked(third)))
        return true;
    refuse(checkBox(first), AtLeastOne);
    return false;
}

// An order box padded with zeros on the left; a blank box means "from the first order" in the
// initial box and "up to the last order" in the final one.
QString frmConKQOpa::padOrder(const QString &name, bool upTo)
{
    QString t = text(name);
    ModConverte::AposToSpace(t);
    t = t.trimmed();
    // Ten zeros are put in front and the last ten characters kept: "123" becomes "0000000123". A
    // blank initial box becomes ten zeros, a blank final one ten nines.
    t = t.isEmpty() && upTo ? QStringLiteral("9999999999") : (QStringLiteral("0000000000") + t).right(10);
    // The padded number goes back into the field because currentQuery reads it from there.
    setText(name, t);
    return t;
}

bool frmConKQOpa::windowChecks()
{
    // Both calls run in either case, so both boxes end up padded. At equal length, comparing the
    // texts of two numbers is comparing the numbers; unpadded, "9" would count as greater than
    // "10".
    if (padOrder(QStringLiteral("txtOPInicial"), false) > padOrder(QStringLiteral("txtOPFinal"), true)) {
        refuse(QStringLiteral("txtOPInicial"), QStringLiteral("Número de OP final deve ser maior ou igual ao inicial"));
        return false;
    }
    bool ok = true;
    // The result leaves the lambda through `ok`, captured by reference, as it does in the checks
    // that follow.
    inCheckMode([&] { ok = checkGroup(checkName("chkCusto", 0), checkName("chkCusto", 1), checkName("chkCusto", 2)); });
    if (!ok)
        return false;
    if (!checkCurrencyTicked())
        return false;
    // The order matters: the second check uses the first key and the third uses both. A refusal
    // stops the chain, so the later boxes are not checked against a key that failed.
    inCheckMode([&] { ok = checkResumo() && checkOrdenacaoD() && checkOrdenacaoDD(); });
    if (!ok)
        return false;
    inCheckMode([&] { ok = checkGroup(checkName("chkTipoRec", 1), checkName("chkTipoRec", 2), QString()); });
    if (!ok)
        return false;
    if (ticked(checkName("chkTipoRec", 2))) {
        // The closing dates were taken out of the general validation in the constructor, so they
        // are entered and checked here, and only when closed orders are asked for.
        inCheckMode([&] {
            ok = enterField(QStringLiteral("txtEncerramentoInicial")) && enterField(QStringLiteral("txtEncerramentoFinal"));
        });
        return ok;
    }
    // Without "Encerradas" the dates are blanked, which keeps OpCostQuery's rule and avoids
    // showing bounds that filter would not use.
    setText(QStringLiteral("txtEncerramentoInicial"), QString());
    setText(QStringLiteral("txtEncerramentoFinal"), QString());
    return true;
}

// ---------------------------------------------------------------- keys and boxes

void frmConKQOpa::checkBoxClicked(const QString &name)
{
    // Unticking the last box of a group is refused here, and the base class then does not see the
    // click.
    if (name.startsWith(QLatin1String("chkTipoRec")) && !checkGroup(checkName("chkTipoRec", 1), checkName("chkTipoRec", 2), QString()))
        return;
    // The prefix also matches "chkCustoMedio", so a click there runs the same check on the three
    // cost kinds.
    if (name.startsWith(QLatin1String("chkCusto")) && !checkGroup(checkName("chkCusto", 0), checkName("chkCusto", 1), checkName("chkCusto", 2)))
        return;
    QueryWindow::checkBoxClicked(name);
}

// ---------------------------------------------------------------- the query

OpCostQuery frmConKQOpa::currentQuery() const
{
    // Nothing is checked or converted here. The key members are positions in the boxes, which
    // OpCostQuery turns into keys itself.
    OpCostQuery q;
    q.resumo = m_resumo;
    q.ordD = m_ordD;
    q.ordDD = m_ordDD;
    q.company = session().CurrentCompany;
    q.unit = defaultUnit;
    q.familyFrom = text(QStringLiteral("txtFamiliaInicial"));
    q.familyTo = text(QStringLiteral("txtFamiliaFinal"));
    q.itemFrom = text(QStringLiteral("txtCódigoItemInicial"));
    q.itemTo = text(QStringLiteral("txtCódigoItemFinal"));
    q.applicationFrom = text(QStringLiteral("txtAplicacaoInicial"));
    q.applicationTo = text(QStringLiteral("txtAplicacaoFinal"));
    q.orderFrom = text(QStringLiteral("txtOPInicial"));
    q.orderTo = text(QStringLiteral("txtOPFinal"));
    q.startFrom = text(QStringLiteral("txtEntregaInicial"));
    q.startTo = text(QStringLiteral("txtEntregaFinal"));
    q.effectiveFrom = text(QStringLiteral("txtEfetivacaoInicial"));
    q.effectiveTo = text(QStringLiteral("txtEfetivacaoFinal"));
    q.closingFrom = text(QStringLiteral("txtEncerramentoInicial"));
    q.closingTo = text(QStringLiteral("txtEncerramentoFinal"));
    q.inProcess = ticked(checkName("chkTipoRec", 1));
    q.closed = ticked(checkName("chkTipoRec", 2));
    return q;
}

OpCostLayout frmConKQOpa::currentLayout() const
{
    OpCostLayout l;
    l.query = currentQuery();
    for (int i = 0; i < 3; ++i)
        l.kinds[size_t(i)] = ticked(checkName("chkCusto", i));
    currencyChoice(l.currency, l.currencyNames);
    l.components = ticked(QStringLiteral("chkComponente"));
    l.average = ticked(QStringLiteral("chkCustoMedio"));
    // Filled by writeHeader; a layout taken before that still has the names of the previous run or
    // none.
    l.componentNames = m_componentNames;
    return l;
}

platform::Statement frmConKQOpa::queryStatement()
{
    return opCostSql(currentQuery());
}

void frmConKQOpa::defineColumns()
{
    // 35 columns, or 39 with components. The vector gets one more, so the extra column has the
    // index m_columns: 35 in the plain layout.
    m_columns = currentLayout().gridColumns();
    std::vector<Column> cols(size_t(m_columns) + 1);
    // The loop stops before the extra column, which holds a text key and not a number.
    for (int c = 8; c < m_columns; ++c)
        cols[size_t(c)].number = true;
    // Column 4 shows the start date as DD/MM/YYYY; this points it at the hidden column that sorts
    // correctly.
    cols[4].keyColumn = m_columns;
    cols.back().hidden = true;   // the start dates of the orders as yyyymmdd, for the sort
    setColumns(cols);
}

void frmConKQOpa::writeHeader()
{
    // Set before currentLayout is called on the next line, because the layout copies the names;
    // produceRows later uses the same ones.
    m_componentNames = ticked(QStringLiteral("chkComponente")) ? componentNames() : QStringList();
    writeTitleRows(OpCostRows(currentLayout()).header());
}

void frmConKQOpa::produceRows(platform::Recordset &rs, RowModel &rows)
{
    OpCostRows out(currentLayout());
    // The rows go straight into the model; the order rows sort by their start date.
    if (m_resumo == Order)
        out.writeInto(rows, [shown = QString(), key = QString()](RowModel::Row &r, RowKind kind) mutable {
            // The start date of an order's first row as its sort key, in the hidden column after
            // the grid's own (the row's texts go to the grid as they are).
            const QString &d = r.cells.at(4);
            // Headings, totals and the further rows of an order's component layout leave without a
            // key; the latter have no date in column 4.
            if (kind != RowKind::Order || d.isEmpty())
                return;
            // `shown` and `key` live in the closure from one row to the next, so consecutive
            // orders with the same date share one key text instead of each building its own.
            if (shown.isNull() || d != shown) {   // orders of a day follow each other
                shown = d;
                key = dateKey(d);
            }
            // The index is the row's current cell count, one past its last column. With 35 cells
            // the key lands in column 35, the hidden one set up by defineColumns.
            r.set(r.cells.size(), key);
        });
    else
        out.writeInto(rows);
    OpCostReader reader(rs);
    // Passed on through std::ref below, so the walk works with this very object; std::function
    // would otherwise keep a copy.
    KeyDescriptions describe;
    // The rows go to the grid as the walk goes; a grid out of capacity ends the walk, and the
    // grand total is that of the rows kept.
    walkOpCosts(out, [&](OpCostRecord &r) { return reader.next(r); }, std::ref(describe), rowsKept());
    // Has to follow the walk: the grand set is complete only when the last kept row has been
    // added.
    out.writeGrandTotalRows();
}

void frmConKQOpa::finishGridExtra()
{
    QueryWindow::finishGridExtra();
    const OpCostQuery q = currentQuery();
    // Two columns stay fixed only in a summary with three keys. An order list keeps one, even when
    // its third box is filled, because that box then sorts or holds "OP".
    grid()->setFixedCols(!q.orderList() && q.ordDD > 0 ? 2 : 1);
    // The totals grid gets the same number so that its columns line up with the result's. It may
    // be absent, and with two rows or fewer it is left alone.
    if (FlexGrid *t = totalsGrid(); t && t->Rows() > 2)
        t->setFixedCols(!q.orderList() && q.ordDD > 0 ? 2 : 1);
}

bool frmConKQOpa::sortRule(int clickedCol, int *keyCol, bool *numeric)
{
    // Only a list under "OP" can be sorted, and only by its first five columns; in a summary,
    // moving rows would tear subtotals from their groups. A click on column 4 sorts by the hidden
    // key instead, since as shown "05/03/2024" would come before "20/01/2024".
    if (m_resumo != Order || clickedCol < 0 || clickedCol > 4)
        return false;
    *keyCol = clickedCol == 4 ? m_columns : clickedCol;
    *numeric = false;
    return true;
}

} // namespace production
