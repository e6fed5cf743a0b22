/*
 * Compares stock with one count of an inventory and, when confirmed, posts the differences as
 * stock adjustments and closes the inventory. A query passes through produceRows, which fills the
 * grid rows, m_data and m_counters side by side; writeTotals then shows the counters and decides
 * whether cmdAlterar is enabled. confirm locks the inventory, reads the count again to compare it
 * with m_data, and leaves the writing to postAndClose. The report prints the same rows and
 * counters, so it needs a finished query as well.
 */
#include "inventory/frmMovKQIvC.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/BusyWork.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ws = platform::workstation;
using platform::DbError;
using services::session;

namespace inventory {

namespace {

// There is no thousands separator in this form, so produceRows can use it both for the text shown
// and for the sort key of the percentage.
const QString Percent = QStringLiteral("##0.00");
const QString CounterForm = QStringLiteral("##,###,##0");

QString counterText(qint64 n)
{
    return ws::format(Quantity::fromInt(n), CounterForm);
}

} // namespace

// The order is shared with the label arrays in the constructor, in showCounters and in
// printClosing. A counter added or moved here must change in all of them, and so must the loops up
// to 5.
const QStringList frmMovKQIvC::CounterCaptions = {
    QStringLiteral("Total de Registros no Inventário"), QStringLiteral("N° de Reg. sem Valor no Inv."),
    QStringLiteral("N° de Reg. sem Divergência"), QStringLiteral("N° de Reg. a Alterar"),
    QStringLiteral("N° de Reg. Inconformes")};

KQ_DESCRIBE_WINDOW(frmMovKQIvC, "mnuMovKQIvC", "mnuMovKQI", 3, "Conciliação de Contagem de Inventário", 223,
                   "2.2.3-. Conciliação de Contagem de Inventário", false)

frmMovKQIvC::frmMovKQIvC(QWidget *parent) : ComparisonWindow([] {
    // The base class needs complete options when it is constructed, before this constructor's body
    // runs, so they are built in a lambda called on the spot.
    Options o = comparisonOptions(description());
    o.fillerColumn = 11;
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
                                "ordenação. F2-Copia Seleção");
    return o;
}(), parent)
{
    addInventoryField(QStringLiteral("Inventário/Contagem a Conciliar"), true);
    // acceptCount answers with a text; an empty one means the count was refused, so the field
    // check passes only when something came back.
    addCountField(1, QString(), [this] { return !acceptCount(1, true).isEmpty(); });

    auto *panel = new QWidget(this);
    auto *counters = new QGridLayout(panel);
    counters->setContentsMargins(0, 0, 0, 0);
    // Addresses of the label members: the loop creates each label and stores it through the
    // pointer, which makes the order of this array and of names decide which counter stands under
    // which caption.
    QLabel **values[] = {&txtTotalReg, &txtRegSemValor, &txtRegIguais, &txtTotalRegOK, &txtTotalRegNOK};
    const char *names[] = {"txtTotalReg", "txtRegSemValor", "txtRegIguais", "txtTotalRegOK", "txtTotalRegNOK"};
    for (int i = 0; i < 5; ++i) {
        counters->addWidget(new QLabel(CounterCaptions.at(i), panel), 0, i);
        auto *value = new QLabel(panel);
        value->setObjectName(QString::fromLatin1(names[i]));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        counters->addWidget(value, 1, i);
        *values[i] = value;
    }
    txtTotalRegNOK->setStyleSheet(QStringLiteral("color: #C00000"));
    addAboveGrid(panel);
    finishSetup();

    // "Co&nfirma" stands between "&Imprimir" and "&Consultar"; it is enabled by a query that found
    // rows to alter, never by the query group.
    QPushButton *consultar = button(QStringLiteral("cmdConsultar"));
    cmdAlterar = new QPushButton(QStringLiteral("Co&nfirma"), this);
    cmdAlterar->setObjectName(QStringLiteral("cmdAlterar"));
    cmdAlterar->setFixedSize(consultar->size());
    // The layout that holds the query button is not known here, so every box layout is searched;
    // indexOf gives -1 where the button is absent. Inserting at the button's own index puts the
    // new one just before it.
    for (QBoxLayout *row : findChildren<QBoxLayout *>()) {
        const int at = row->indexOf(consultar);
        if (at >= 0) {
            row->insertWidget(at, cmdAlterar);
            break;
        }
    }
    cmdAlterar->setEnabled(false);
    connect(cmdAlterar, &QPushButton::clicked, this, [this] { guarded([this] { confirm(); }); });
    watchControls();
}

frmMovKQIvC::~frmMovKQIvC() = default;

void frmMovKQIvC::defineColumns()
{
    // The number of the count becomes part of a column caption, so the columns depend on the
    // parameter field and not only on constants.
    const QString count = text(QStringLiteral("txtContagem1"));
    Column um = textColumn(QStringLiteral("U/M"));
    um.alignment = platform::FlexGrid::AlignCenterCenter;
    // The second argument of numberColumn is the hidden column with the sort key. The five number
    // columns 5 to 9 use 12 to 16, which are the five hidden columns at the end; the difference in
    // column 7, for example, sorts by column 14.
    setColumns({textColumn(QStringLiteral("Código de Item")), textColumn(QStringLiteral("Proc.")),
                textColumn(QStringLiteral("Localização")), textColumn(QStringLiteral("Lote")), um,
                numberColumn(QStringLiteral("Qtd. em Estq. "), 12), numberColumn(QStringLiteral("Qtd. em Cont. ") + count, 13),
                numberColumn(QStringLiteral("Diferença"), 14), numberColumn(QStringLiteral("% Aceite"), 15),
                numberColumn(QStringLiteral("Margem de Aceite"), 16), textColumn(QStringLiteral("Informativo")),
                textColumn(QStringLiteral("Descrição")), hiddenColumn(), hiddenColumn(), hiddenColumn(), hiddenColumn(),
                hiddenColumn()});
}

platform::Statement frmMovKQIvC::queryStatement()
{
    // confirm builds this statement again from the same four values to see whether the count has
    // changed. If one of the two is altered, the other must follow, or the comparison no longer
    // means anything.
    return reconciliationStatement(session().CurrentCompany, defaultUnit, text(QStringLiteral("txtNumInventario")),
                                   text(QStringLiteral("txtContagem1")));
}

void frmMovKQIvC::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    for (; !rs.eof(); rs.moveNext()) {
        const ReconcileRow r = readReconcileRow(rs);
        auto &row = rows.detail({r.item, r.origin, r.location, r.lot, r.unitOfMeasure, ws::format(r.stock, Shown),
                                 ws::format(r.counted, Shown), ws::format(r.difference(), Shown),
                                 ws::format(r.percent, Percent), ws::format(r.margin, Shown), r.informative(),
                                 r.description});
        // The cells above are formatted for reading; the keys carry the same values in a form
        // meant for sorting.
        row.setKey(5, ws::format(r.stock, Plain));
        row.setKey(6, ws::format(r.counted, Plain));
        row.setKey(7, ws::format(r.difference(), Plain));
        row.setKey(8, ws::format(r.percent, Percent));
        row.setKey(9, ws::format(r.margin, Plain));
        row.setFit(0, rightTrimmed(r.item));
        row.setFit(2, rightTrimmed(r.location));
        row.setFit(3, rightTrimmed(r.lot));
        row.setFit(4, rightTrimmed(r.unitOfMeasure));
        // One entry for each detail row, in the same order: reconcileRow uses the position of a
        // row in the model as the index here. A row added to the model without its entry would
        // shift all the later ones and post the wrong quantities.
        m_data.push_back(r);
        // Into the grid as it goes: a grid out of capacity keeps the rows it shows and counts them.
        flushRows();
        m_counters.add(r);
    }
}

// Gives null for a null row and for one without data, and callers must test for it. The pointer
// leads into m_data, so it is valid only until the next query or clearing.
const ReconcileRow *frmMovKQIvC::reconcileRow(const services::RowModel::Row *row) const
{
    const int index = row ? rows().indexOf(row) : -1;
    return index >= 0 && size_t(index) < m_data.size() ? &m_data[size_t(index)] : nullptr;
}

void frmMovKQIvC::showCounters(bool shown)
{
    const qint64 values[] = {m_counters.total, m_counters.withoutCount, m_counters.equal, m_counters.toAlter,
                             m_counters.notConforming};
    QLabel *labels[] = {txtTotalReg, txtRegSemValor, txtRegIguais, txtTotalRegOK, txtTotalRegNOK};
    // Without a result the labels are empty and not zero, so a query that counted nothing can be
    // told from no query at all.
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(shown ? counterText(values[i]) : QString());
}

void frmMovKQIvC::clearTotals()
{
    m_counters = {};
    // The data goes together with the counters: entries left from an earlier query would be paired
    // with the rows of the next one.
    m_data.clear();
    cmdAlterar->setEnabled(false);
    showCounters(false);
}

void frmMovKQIvC::writeTotals()
{
    showCounters(true);
    // This is where the button comes back after disableActions, so a new query has to finish
    // before the user can confirm.
    cmdAlterar->setEnabled(m_counters.confirmable());
}

void frmMovKQIvC::clearExtra()
{
    clearTotals();
}

void frmMovKQIvC::disableActions()
{
    cmdAlterar->setEnabled(false);
    button(QStringLiteral("cmdImprimir"))->setEnabled(false);
    button(QStringLiteral("cmdGeraArq"))->setEnabled(false);
}

void frmMovKQIvC::focusEntered(QWidget *control)
{
    ComparisonWindow::focusEntered(control);
    // An action always works on the result of the parameters on screen.
    if (control == field(QStringLiteral("txtNumInventario"))->widget
        || control == field(QStringLiteral("txtContagem1"))->widget)
        disableActions();
}

void frmMovKQIvC::confirm()
{
    ModCMDFoc::DisableNavButtons(this, QStringLiteral("N"));
    // Each way out of this method calls end, otherwise the navigation buttons would remain
    // disabled.
    const auto end = [this] {
        setBusy(false);
        ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
    };
    if (!validateParams()) {
        end();
        return;
    }
    const auto parameters = CheckPostingParameters(DocumentPair::Divergence, defaultUnit);
    if (!parameters) {
        end();
        return;
    }
    // The inventory is held for the whole run: a second confirmation of it waits for this one to
    // end, and then finds it closed; the counting sheet writes nothing to it meanwhile.
    const QString number = text(QStringLiteral("txtNumInventario"));
    // The codes are padded to fixed widths so that the lock key comes out the same however the
    // session holds them. Two different keys for one inventory would not exclude each other.
    InventoryRecords records(session().db(), modCode::PadKey(session().CurrentCompany, 2),
                             modCode::PadKey(defaultUnit, 8));
    const QString key = records.inventoryLockKey(number);
    // A true answer means that the lock was not obtained. It belongs to someone else then, so this
    // path names the holder and releases nothing.
    if (ModKQ::LockRecord(InventoryLockFile, key, ReconciliationProgram)) {
        platform::prompter().message(reconcilingMessage(ModKQ::LockHolder(InventoryLockFile, key)),
                                     platform::Prompter::Icon::Warning);
        end();
        return;
    }
    // Under the lock, the inventory and the count must still be open, and the count's open
    // entries those of the query: the run posts what the grid shows and closes every entry.
    bool changed = false;
    bool committed = false;
    // The parameters passed once already, but before the lock was held; another workstation may
    // have closed the inventory between the two checks.
    if (validateParams()) {
        const Statement s = reconciliationStatement(session().CurrentCompany, defaultUnit, number,
                                                    text(QStringLiteral("txtContagem1")));
        platform::Recordset rs = session().db().openRecordset(s);
        // Compared with the rows kept from the query, not with the texts of the grid. The
        // recordset is closed before the posting starts.
        changed = !sameCount(m_data, rs);
        rs.close();
        if (!changed)
            committed = postAndClose(*parameters);
    }
    // As soon as anything was written, even if the run stopped halfway, the release is the one
    // meant for after a commit.
    if (committed)
        ModKQ::ReleaseLockAfterCommit(InventoryLockFile, key, ReconciliationProgram, hintLine());
    else
        ModKQ::ReleaseLock(InventoryLockFile, key, ReconciliationProgram);
    end();
    // The message comes after the lock is released, so the inventory is not held while the user
    // reads it. The new query then brings the grid up to date for another confirmation.
    if (changed) {
        platform::prompter().message(CountChangedMessage, platform::Prompter::Icon::Warning);
        runQuery();
    }
}

// The result says whether anything was written, not whether all went well. With three rows to
// post, a failure at the second returns true with the inventory still open; a failure at the first
// returns false.
bool frmMovKQIvC::postAndClose(const PostingParameters &parameters)
{
    // The actions stay off after the run as well, so the same result cannot be posted a second
    // time without a new query.
    disableActions();
    setBusy(true);
    services::BusyWork::tick();
    PostingRun run = startPostingRun(parameters, defaultUnit, ReconciliationProgram, hintLine());
    bool posted = false;
    // The adjustments are posted in the order the user sorted the grid; reconcileRow leads from
    // each grid row back to its exact quantities, and rows that are not to be posted are skipped.
    for (const services::RowModel::Row *row : rowsInGridOrder()) {
        const ReconcileRow *r = reconcileRow(row);
        if (!r || !r->posted())
            continue;
        StockAdjustment a;
        a.item = r->item;
        a.location = r->location;
        a.lot = r->lot;
        a.exit = r->isExit();
        a.quantity = r->adjustment();
        if (PostStockAdjustment(a, run) != Posted::Done)
            return posted;   // the rows before stay posted; the inventory stays open
        posted = true;
        services::BusyWork::tick();
    }
    // Every entry and header of the inventory, whatever its count or location.
    InventoryRecords records(session().db(), session().CurrentCompany, defaultUnit);
    // This is reached even when no row needed an adjustment, so an inventory without differences
    // is closed too. The closing carries the date of the posting run. If it meets a locked record,
    // the adjustments already posted remain.
    const Outcome closed = records.closeInventory(text(QStringLiteral("txtNumInventario")),
                                                  {run.date, session().CurrentUser});
    if (closed == Outcome::Locked)
        platform::prompter().message(LockedRecordMessage, platform::Prompter::Icon::Warning);
    return posted || closed == Outcome::Done;
}

// ---- the report --------------------------------------------------------------------------------

int ReconciliationReport::pageHeader(services::ReportPage &page)
{
    const QString count = m_window->text(QStringLiteral("txtContagem1"));
    page.beginHeader(m_window->options().menuCaption, QStringLiteral("CONCILIAÇÃO DE CONTAGEM DE INVENTÁRIO ")
                                                          + m_window->text(QStringLiteral("txtNumInventario")) + u'/'
                                                          + count);
    page.endLine();
    printCaptions(page, {{1, QStringLiteral("CÓDIGO DE ITEM")}, {18, QStringLiteral("LOCALIZAÇÃO")}, {30, QStringLiteral("LOTE")},
                         {83, QStringLiteral("U/M")}, {91, QStringLiteral("QTDE. ESTQ.")},
                         {107, QStringLiteral("QTDE. EM ") + count}, {123, QStringLiteral("DIFERENÇA")},
                         {133, QStringLiteral("% ACEITE")}, {143, QStringLiteral("MARGEM ACEITE")}});
    page.endLine();
    printCaptions(page, {{18, QStringLiteral("DESCRIÇÃO")}, {74, QStringLiteral("P")}, {76, QStringLiteral("INFORMATIVO")}});
    page.endLine();
    page.rule();
    takeRows();
    return 8;
}

void ReconciliationReport::printRow(services::ReportPage &page, int index)
{
    using services::ReportPage;
    const services::RowModel::Row &r = row(index);
    // Each record takes two printed lines; asking for both at once keeps them on the same page.
    page.ensureRoom(2);
    printCells(page, r, {{1, 0}, {18, 2}, {30, 3}, {83, 4}});
    // The numbers end where their captions end: 14 places from 88 reach 101, as do the 11
    // characters of "QTDE. ESTQ." from 91. Moving one means moving the other in pageHeader.
    page.at(88, ReportPage::rightIn(r.cell(5), 14));
    page.at(103, ReportPage::rightIn(r.cell(6), 14));
    page.at(118, ReportPage::rightIn(r.cell(7), 14));
    page.at(135, ReportPage::rightIn(r.cell(8), 6));
    page.at(142, ReportPage::rightIn(r.cell(9), 14));
    page.endLine();
    // The description ends before the origin.
    page.at(18, ReportPage::padCut(rightTrimmed(r.cell(11)), 55));
    // The description takes 55 places from 18, that is up to 72, which leaves one blank before
    // this position.
    page.at(74, r.cell(1));
    page.at(76, r.cell(10));
    page.endLine();
    // Matches the two endLine calls above and the room asked for at the start; a third line would
    // change all three.
    page.lineCounter += 2;
}

void ReconciliationReport::printClosing(services::ReportPage &page)
{
    // Six lines: the blank one and the five counters, so the block is not split between pages.
    page.ensureRoom(6);
    page.endLine();
    // The texts are taken from the window's labels, so the report closes with exactly the figures
    // on screen.
    const QLabel *labels[] = {m_window->txtTotalReg, m_window->txtRegSemValor, m_window->txtRegIguais,
                              m_window->txtTotalRegOK, m_window->txtTotalRegNOK};
    for (int i = 0; i < 5; ++i) {
        page.at(103, frmMovKQIvC::CounterCaptions.at(i).toUpper());
        // Ten places from 146 end at 155, in line with the last column of the rows, which starts
        // at 142 and has 14 places.
        page.at(146, services::ReportPage::rightIn(labels[i]->text(), 10));
        page.endLine();
    }
}

} // namespace inventory
