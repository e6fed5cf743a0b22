/*
 * Lists one item's stock transactions from a start date, framed by the balance before that date
 * and the balance after the last row. The field checks guard the query, sideQueries reads the
 * opening sums, produceRows fills the rows and adds up the period, and writeTotals shows opening
 * plus period as the closing balance. m_opening and m_period carry the sums between these steps
 * and have to be zeroed by clearTotals before each query. From the list the user opens an editor
 * for a new transaction or, by a double click, for the chosen row.
 */
#include "transactions/frmMovKQCtr.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/FieldBehaviour.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/ModKQ.h"
#include "services/RowModel.h"
#include "services/Session.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"
#include "transactions/ClosingDates.h"
#include "transactions/Layout.h"
#include "transactions/StockChecks.h"
#include "transactions/TransactionEditor.h"
#include "transactions/TransactionReport.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace transactions {

using platform::Currency;
using platform::DbError;
using platform::FlexGrid;
using services::QueryWindow;
namespace ws = platform::workstation;

namespace {

const QString Qty = QStringLiteral("##,###,##0.000");
const QString Money = QStringLiteral("##,###,##0.00");

QueryWindow::Options listOptions()
{
    QueryWindow::Options o(frmMovKQCtr::description());
    o.printValidates = true;
    o.fallbackToFim = true;
    // Column 6 is "Aplicação", the last text column, so the spare width goes there and not to the
    // numbers.
    o.fillerColumn = 6;
    o.invalidDateMessage = QStringLiteral("Data inválida. Corrija e tente novamente.");
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
                                "ordenação. Selecione o registro a alterar/excluir. F2-Copia seleção");
    return o;
}

// Builds the SQL expression for one currency, numbered from 1 to 3 although the arrays here count
// from 0. With `aggregate` it is summed over all selected rows, as the opening balance needs;
// without it, it stands for a single row's total.
QString sumOf(int currency, bool aggregate)
{
    // A component without a value counts as zero.
    const QString sum = services::componentSum(currency);
    return aggregate ? QStringLiteral("SUM(") + sum + QLatin1Char(')') : sum;
}

QLabel *boxLabel(QWidget *parent, const QString &name, bool right = false)
{
    QLabel *l = descriptionLabel(parent, name);
    if (right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(px(1620));
    return l;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmMovKQCtr, "mnuMovKQCtr", "mnuMovKqT", 1, "Atualiza Valor de Transação", 211,
                   "2.1.1-. Atualiza Valor de Transação", false)

frmMovKQCtr::frmMovKQCtr(QWidget *parent) : CostQueryWindow(listOptions(), parent)
{
    defaultUnit = ModKQ::GetDefaultUnit();
    const auto params = readWindowCostParameters(defaultUnit);
    // Short names are filled with blanks to five characters, "US$" becoming "US$" and two blanks.
    // Without parameters the names stay empty; the window is still built in full and the refusal
    // follows at the end of the constructor.
    if (params)
        for (int i = 0; i < 3; ++i)
            m_currencyNames[i] = params->currencyNames[size_t(i)].leftJustified(5, QLatin1Char(' '));   // never cut

    Field item;
    // The checks, both queries, the editors and the report fetch the field by this exact name,
    // accent included.
    item.name = QStringLiteral("txtCódigoItem");
    item.caption = QStringLiteral("Código do Item");
    item.width = 16;
    item.hint = QStringLiteral("Informe um código de item. F2 - Consulta Código de item");
    item.f2 = F2Kind::Item;
    item.validate = [this] { return checkItem(); };
    addField(item).label->setObjectName(QStringLiteral("lblCódigoItem"));
    Field date;
    date.name = QStringLiteral("txtDataOrc");
    date.caption = QStringLiteral("Data Inicial");
    date.width = 8;
    date.isDate = true;
    date.requiredDate = true;
    date.requiredMessage = QStringLiteral("Data inválida. Corrija e tente novamente.");
    date.hint = QStringLiteral("Informe a data inicial. F2 - Consulta Calendário.");
    date.validate = [this] { return checkDate(); };
    addField(date).label->setObjectName(QStringLiteral("lblDataOrc"));

    // Item descriptions and the balances around the grid.
    auto *top = new QWidget(this);
    auto *tl = new QGridLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    lblDescricao = boxLabel(top, QStringLiteral("lblDescrição"));
    lblDescProcedencia = boxLabel(top, QStringLiteral("lblDescProcedencia"));
    lblDescUnidMedida = boxLabel(top, QStringLiteral("lblDescUnidMedida"));
    tl->addWidget(new QLabel(QStringLiteral("Procedência"), top), 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("Unid. Medida"), top), 0, 2);
    tl->addWidget(lblDescricao, 1, 0);
    tl->addWidget(lblDescProcedencia, 1, 1);
    tl->addWidget(lblDescUnidMedida, 1, 2);
    tl->addWidget(new QLabel(QStringLiteral("Quantidade"), top), 2, 3);
    const QStringList suffix {QStringLiteral("Qtd"), QStringLiteral("Moeda1"), QStringLiteral("Moeda2"), QStringLiteral("Moeda3")};
    for (int i = 0; i < 3; ++i) {
        lblMoeda[i] = new QLabel(m_currencyNames[i].trimmed(), top);
        lblMoeda[i]->setObjectName(QStringLiteral("lblMoeda%1").arg(i + 1));
        lblMoeda[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tl->addWidget(lblMoeda[i], 2, 4 + i);
    }
    tl->addWidget(new QLabel(QStringLiteral("Saldo Anterior"), top), 3, 2);
    for (int i = 0; i < 4; ++i) {
        // The final "I" tells an opening label from its closing twin: lblTotalQtdI and
        // lblTotalQtd.
        openingLabels[i] = boxLabel(top, QStringLiteral("lblTotal") + suffix[i] + QLatin1Char('I'), true);
        tl->addWidget(openingLabels[i], 3, 3 + i);
    }
    addAboveGrid(top);
    auto *bottom = new QWidget(this);
    auto *bl = new QGridLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("Saldo Final"), bottom), 0, 0, Qt::AlignRight);
    bl->setColumnStretch(0, 1);
    for (int i = 0; i < 4; ++i) {
        closingLabels[i] = boxLabel(bottom, QStringLiteral("lblTotal") + suffix[i], true);
        bl->addWidget(closingLabels[i], 0, 1 + i);
    }
    addBelowGrid(bottom);

    std::vector<Column> cols;
    // The order fixes the column numbers: 0 to 6 texts, 7 the quantity, 8 to 10 the values, 11 to
    // 18 untitled columns for sort keys and the row's own key. produceRows, widenValueColumns,
    // openAlterEditor and the report use these numbers directly, so a column put in between shifts
    // them all.
    for (const char *t : {"Data", "Hora", "Documento", "Número", "Localização", "Lote", "Aplicação"})
        cols.push_back(Column {QString::fromUtf8(t), false, false, {}, {}});
    cols.push_back(Column {QStringLiteral("Qtd."), true, false, {}, {}});
    for (int i = 0; i < 3; ++i)
        cols.push_back(Column {QStringLiteral("Valor em ") + m_currencyNames[i], true, false, {}, {}});
    for (int i = 11; i <= 18; ++i)
        cols.push_back(Column {QString(), i >= 15, true, {}, {}});
    // Every title sorts: date and time by their keys (date and time, time and date), the texts by
    // themselves, the numbers by their plain keys.
    for (int c = 0; c <= 10; ++c) {
        // Date (0) and time (1) find their keys in columns 11 and 12, the numbers 7 to 10 in 15 to
        // 18, and the texts 2 to 6 have no key column (-1). That leaves 13 and 14 for the row's
        // date and time as stored.
        cols[size_t(c)].sort = c >= 7 ? Sort::Numeric : Sort::Text;
        cols[size_t(c)].keyColumn = c <= 1 ? 11 + c : c >= 7 ? c + 8 : -1;
    }
    setColumns(cols);

    cmdIncluir = addOwnButton(QStringLiteral("cmdIncluir"), QStringLiteral("&Incluir"));
    cmdIncluir->setEnabled(false);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmMovKQCtr::openInsertEditor);
    connect(grid(), &FlexGrid::DblClick, this, &frmMovKQCtr::openAlterEditor);
    setHint(cmdIncluir, QStringLiteral("Incluir registro do item"));
    finishSetup();

    if (!params)
        refuseMissingCostParameters();
}

// Defined here, where TransactionReport is a complete type: the header only declares it, and the
// unique_ptr in m_report needs the full class to delete it.
frmMovKQCtr::~frmMovKQCtr() = default;

// qobject_cast gives null for a null pointer and also for an editor of another class, so the
// result has to be tested.
TransactionEditor *frmMovKQCtr::editor() const { return qobject_cast<TransactionEditor *>(openedEditor()); }

// ---------------------------------------------------------------- the fields

bool frmMovKQCtr::checkItem()
{
    // Cleared before the first test, so that a refused item does not leave the texts of the
    // previous one on the window.
    lblDescricao->clear();
    lblDescProcedencia->clear();
    lblDescUnidMedida->clear();
    const QString name = QStringLiteral("txtCódigoItem");
    if (text(name).trimmed().isEmpty()) {
        refuse(name, QStringLiteral("Código de item inválido, não pode estar em branco."));
        return false;
    }
    const QString item = padField(name);
    try {
        // The three tables are joined, so an item that exists in ENGAITCD but has no row for this
        // company and unit in ENGAITDT or ADMAPEST gives no result either and is refused as not
        // registered.
        auto rs = services::session().db().openRecordset(
            QStringLiteral(" SELECT ENGAITCD.AITCD_COD_ITEM AS COD_ITEM, ENGAITCD.AITCD_DESCRICAO AS DESCRICAO, "
                           "ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA, ENGAITCD.AITCD_UNID_MEDIDA AS UNID_MEDIDA, "
                           "ENGAITDT.AITDT_RV_LIB AS RV_LIB, ENGAITCD.AITCD_STS_DOCUM AS STS_DOCUM, "
                           "ADMAPEST.APEST_LT_ECONOMICO AS LT_ECONOMICO  FROM ADMAPEST, ENGAITDT, ENGAITCD ")
            + platform::Conditions()
                  .equal(QStringLiteral("ENGAITCD.AITCD_COD_ITEM"), item)
                  .equal(QStringLiteral("ENGAITDT.AITDT_EMPRESA"), modCode::PadKey(services::session().CurrentCompany, 2))
                  .equal(QStringLiteral("ENGAITDT.AITDT_UNIDADE"), modCode::PadKey(defaultUnit, 8))
                  .where()
            + QStringLiteral("   AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                             "  AND ADMAPEST.APEST_EMPRESA = ENGAITDT.AITDT_EMPRESA "
                             "  AND ADMAPEST.APEST_UNIDADE = ENGAITDT.AITDT_UNIDADE "
                             "  AND ADMAPEST.APEST_COD_ITEM = ENGAITDT.AITDT_COD_ITEM  ORDER BY 1 "));
        if (rs.eof()) {
            refuse(name, QStringLiteral("Código de item não cadastrado, verifique e corrija"));
            return false;
        }
        lblDescricao->setText(rs.text(QStringLiteral("DESCRICAO")));
        lblDescProcedencia->setText(rs.text(QStringLiteral("PROCEDENCIA")));
        lblDescUnidMedida->setText(rs.text(QStringLiteral("UNID_MEDIDA")));
    } catch (const DbError &e) {
        // NoCurrentRecord alone is passed over, and the item then counts as accepted. After any
        // other failure the field is refused.
        if (e.number() != DbError::NoCurrentRecord) {
            modCode::ReportAndClose(e);
            return false;
        }
    }
    if (QLabel *l = field(name)->label)
        setRed(l, true);
    return true;
}

bool frmMovKQCtr::checkDate()
{
    const QString name = QStringLiteral("txtDataOrc");
    QStringList refusals;
    try {
        refusals = closedPeriodMessages(services::session().CurrentCompany, defaultUnit,
                                        services::dateFieldToColumn(text(name)));
    } catch (const DbError &e) {
        modCode::ReportAndClose(e);
        return false;
    }
    // One date can bring several messages. They are shown one after the other, and a single one is
    // enough to refuse the field.
    for (const QString &message : refusals)
        refuse(name, message);
    return refusals.isEmpty();
}

// ---------------------------------------------------------------- the query

platform::Statement frmMovKQCtr::openingBalanceStatement(const QString &company, const QString &unit,
                                                         const QString &item, const QString &start)
{
    // Takes the dates strictly before the start, while rowsStatement begins at the start itself,
    // so a transaction falls on one side only and is not added twice. Here countedCondition
    // filters inside the query; the listed rows are filtered by isCounted in produceRows. The two
    // rules have to agree, or the closing balance no longer continues the opening one.
    platform::Conditions c = itemConditions({company, unit, item}, QStringLiteral("ATRNS_"));
    c.add(services::countedCondition()).add(QStringLiteral("ATRNS_DATA < ?"), {start});
    return QStringLiteral("SELECT SUM(ATRNS_QTD_ESTOQUE) AS QTD_ESTQ,  ") + sumOf(1, true) + QStringLiteral(" AS VALOR1, ")
           + sumOf(2, true) + QStringLiteral(" AS VALOR2, ") + sumOf(3, true) + QStringLiteral(" AS VALOR3 ")
           + QStringLiteral(" FROM ADMATRNS") + c.where() + QStringLiteral("  ORDER BY 1,2 ");
}

platform::Statement frmMovKQCtr::rowsStatement(const QString &company, const QString &unit, const QString &item,
                                               const QString &start)
{
    // The 24 values come as their own columns and are added per currency in fixed point: a sum
    // computed per row by the server is typed by some drivers from the first row only.
    QStringList values;
    for (int i = 0; i < services::CostValueCount; ++i)
        values << services::valueColumnName(i);
    // produceRows reads this result by position: 0 date, 1 time, 2 to 6 the five texts, 7 the
    // sign, 8 the quantity and the cost values from 9 on. A column added or moved here has to be
    // followed there.
    return QStringLiteral("SELECT ATRNS_DATA AS DATA, ATRNS_HORA AS HORA, ATRNS_DOCUMENTO AS DOCUMENTO, "
                          "ATRNS_NUM_DOCUM AS NUM_DOCUM, ATRNS_LOCALIZACAO AS LOCALIZACAO, ATRNS_LOTE AS LOTE, "
                          "ATRNS_APLICACAO AS APLICACAO, ATRNS_SINAL AS SINAL, ATRNS_QTD_ESTOQUE AS QTD_ESTQ, ")
           + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ADMATRNS")
           + itemConditions({company, unit, item}, QStringLiteral("ATRNS_")).atLeast(QStringLiteral("ATRNS_DATA"), start).where()
           + QStringLiteral("  ORDER BY 1,2 ");
}

void frmMovKQCtr::clearTotals()
{
    for (QLabel *l : openingLabels)
        l->clear();
    for (QLabel *l : closingLabels)
        l->clear();
    // produceRows adds to m_period, and sideQueries leaves m_opening alone when there is nothing
    // before the start. Without this reset the sums of the previous item would carry over.
    m_opening = {};
    m_period = {};
}

bool frmMovKQCtr::sideQueries()
{
    const QString item = text(QStringLiteral("txtCódigoItem"));
    const QString start = services::dateFieldToColumn(text(QStringLiteral("txtDataOrc")));
    // The opening balance: one grouped statement.
    auto rs = services::session().db().openRecordset(
        openingBalanceStatement(services::session().CurrentCompany, defaultUnit, item, start));
    // A SUM over no rows still returns one row, holding null. The opening balance then stays at
    // the zeros left by clearTotals.
    if (!rs.eof() && !rs.value(0).isNull()) {
        m_opening[0] = readNumber(rs, 0, 3);
        for (int i = 1; i < 4; ++i)
            m_opening[i] = readNumber(rs, i, 2);
    }
    return true;
}

platform::Statement frmMovKQCtr::queryStatement()
{
    // Company, unit, item and start are the same as in sideQueries, so that the rows begin just
    // where the opening balance stops.
    return rowsStatement(services::session().CurrentCompany, defaultUnit, text(QStringLiteral("txtCódigoItem")),
                         services::dateFieldToColumn(text(QStringLiteral("txtDataOrc"))));
}

void frmMovKQCtr::widenValueColumns()
{
    // Only widens: a column already at 1620 or more keeps its width.
    for (int c = 7; c <= 10; ++c)
        if (grid()->ColWidth(c) < 1620)
            grid()->setColWidth(c, 1620);
}

void frmMovKQCtr::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    // With no rows m_period stays at zero, and writeTotals shows a closing balance equal to the
    // opening one.
    if (rs.eof())
        return;
    try {
        while (!rs.eof()) {
            const QString date = rs.text(0);
            const QString time = rs.text(1);
            const QString sign = rs.text(7);
            const Currency qty = readNumber(rs, 8, 3);
            Currency v[3];
            // The values follow each other currency by currency, so the remainder picks the sum:
            // value 4 is read from column 13 and added to v[1]. As v has three places,
            // CostCurrencyCount must not exceed 3.
            for (int i = 0; i < services::CostValueCount; ++i)
                v[i % services::CostCurrencyCount] += readNumber(rs, 9 + i, 2);
            services::RowModel::Row &row = rows.detail();
            row.set(0, services::showDate(date)).setFit(0, QStringLiteral("99/99/9999")).setKey(0, date + time);
            // A stored time of 1430251234 shows as 14:30:25.1234. The key keeps the bare digits
            // and appends the date, so rows with equal times sort by date.
            row.set(1, time.mid(0, 2) + QLatin1Char(':') + time.mid(2, 2) + QLatin1Char(':') + time.mid(4, 2)
                           + QLatin1Char('.') + time.mid(6, 4))
                .setFit(1, QStringLiteral("99:99:99.9999"))
                .setKey(1, time + date);
            // The cells keep the text as read, because openAlterEditor copies them into the
            // editor's fields; only the copy given to setFit loses its trailing blanks.
            for (int c = 2; c <= 6; ++c) {
                const QString t = rs.text(c);
                row.set(c, t).setFit(c, services::trimRight(t));
            }
            // The key repeats the number without digit grouping, in a form the numeric sort can
            // read.
            row.set(7, ws::format(qty, Qty)).setKey(7, ws::format(qty, QStringLiteral("#######0.000")));
            for (int m = 0; m < 3; ++m)
                row.set(8 + m, ws::format(v[m], Money)).setKey(8 + m, ws::format(v[m], QStringLiteral("#######0.00")));
            // The key of the row for its editor.
            row.set(13, date).set(14, time);
            // A row whose sign is not counted is still listed but leaves the balances untouched.
            if (services::isCounted(sign)) {
                m_period[0] += qty;
                for (int m = 0; m < 3; ++m)
                    m_period[1 + m] += v[m];
            }
            rs.moveNext();
        }
    } catch (const DbError &e) {
        // When memory runs out, the rows built so far are still flushed and their columns widened
        // before the error goes on to the caller. Other errors go on at once.
        if (e.number() == DbError::OutOfMemory) {
            flushRows();
            widenValueColumns();
        }
        throw;
    }
    // The value columns keep a minimum width (before the filler column takes the slack).
    flushRows();
    widenValueColumns();
}

void frmMovKQCtr::writeTotals()
{
    for (int i = 0; i < 4; ++i) {
        // Index 0 is the quantity with three decimals, 1 to 3 are the values with two. An opening
        // quantity of 10.000 and a period of 5.500 give a closing 15.500; the addition is done on
        // the Currency values, not on the texts shown.
        const QString pattern = i == 0 ? Qty : Money;
        openingLabels[i]->setText(ws::format(m_opening[i], pattern));
        closingLabels[i]->setText(ws::format(m_opening[i] + m_period[i], pattern));
    }
}

// Empties the labels only; the sums behind them stay until clearTotals.
void frmMovKQCtr::clearExtra()
{
    for (QLabel *l : {lblDescricao, lblDescProcedencia, lblDescUnidMedida})
        l->clear();
    for (QLabel *l : openingLabels)
        l->clear();
    for (QLabel *l : closingLabels)
        l->clear();
}

services::Report *frmMovKQCtr::report()
{
    // Built on the first request and then kept. The report holds a reference to this window and
    // reads labels and rows while printing, so the same object also serves later queries.
    if (!m_report)
        m_report = std::make_unique<TransactionReport>(*this);
    return m_report.get();
}

// ---------------------------------------------------------------- the editors

void frmMovKQCtr::openTransactionEditor(TransactionEditor *e)
{
    // The item's code and texts are copied before openEditor, so the editor opens with its item
    // already in place.
    ModCMDFoc::ShowValue(e->txtCodigoItem, modCode::PadKey(text(QStringLiteral("txtCódigoItem")), 16));
    e->lblDescricao->setText(lblDescricao->text());
    e->lblDescProcedencia->setText(lblDescProcedencia->text());
    e->lblDescUnidMedida->setText(lblDescUnidMedida->text());
    openEditor(e, QStringLiteral("mnuMovKQCtr"));
    e->requestRefresh();
}

void frmMovKQCtr::openInsertEditor()
{
    auto *e = new TransactionEditor(TransactionEditor::Mode::Insert);
    const QDateTime nowDate = modCode::ServerNow();
    e->txtDataOrc->setDigits(nowDate.toString(QStringLiteral("ddMMyyyy")));
    const QDateTime nowTime = modCode::ServerNow();
    e->txtHora->setText(services::timeText(nowTime.time()));
    // PChave is empty for an insert, whereas openAlterEditor writes "Carrega" into it.
    e->PChave->clear();
    openTransactionEditor(e);
    e->txtDocumento->setFocus();
}

void frmMovKQCtr::openAlterEditor()
{
    FlexGrid *g = grid();
    // Mouse row 0 is the title row, where a double click must not open the row that happens to be
    // current. rowAt can also give null, and a row with a blank date is ignored as well.
    const services::RowModel::Row *row = g->MouseRow() == 0 ? nullptr : rowAt(g->Row());
    if (!row || row->cell(0).trimmed().isEmpty())
        return;
    g->setEnabled(false);
    g->setVisible(false);
    auto *e = new TransactionEditor(TransactionEditor::Mode::Alter);
    e->txtDocumento->setText(row->cell(2));
    e->txtNumero->setText(row->cell(3));
    e->txtLocalizacao->setText(row->cell(4));
    e->txtLote->setText(row->cell(5));
    // Date and time are taken from columns 13 and 14, which hold them as stored. Columns 0 and 1
    // hold the display form with its separators, which would not match the key.
    e->txtDataOrc->setDigits(services::dateColumnToField(row->cell(13)));
    e->txtHora->setText(row->cell(14));
    e->txtAplicacao->setText(row->cell(6));
    e->PChave->setText(QStringLiteral("Carrega"));
    openTransactionEditor(e);
    g->setEnabled(true);
    g->setVisible(true);
    // The application field is the first stop: its arrival loads the transaction.
    e->txtAplicacao->setFocus();
    // Has to come after the fields above are filled, since they name the transaction to load.
    e->loadTransactionByKey();
}

} // namespace transactions
