/*
 * Shows the stock balances of one item by location and lot and corrects them through stock
 * postings. For a query, clearTotals() zeroes the sums, produceRows() adds up the records and
 * writes the shown rows, and writeTotals() and finishGridExtra() complete the screen. Hidden
 * columns 4 and 5 carry the stored and the new quantity; the cell editor changes the new one, and
 * balance() hands both to alter(), remove() and the report. Both actions get their run from
 * confirmedRun(), post with PostStockAdjustment() and, unless that was fatal, finish in
 * endPosting(), which queries again.
 */
#include "inventory/frmMovKQInT.h"

#include "inventory/StockAdjustment.h"
#include "inventory/WindowParts.h"
#include "inventory/frmMovKQInTI.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/FieldBehaviour.h"
#include "services/GridHelpers.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ws = platform::workstation;
using platform::FlexGrid;
using platform::Prompter;
using services::session;

namespace inventory {

namespace {

const QString ItemField = QStringLiteral("txtCódigoItem");

} // namespace

const QString frmMovKQInT::ChangedColour = QStringLiteral("#ff0000");

KQ_DESCRIBE_WINDOW(frmMovKQInT, "mnuMovKQInT", "mnuMovKQI", 4, "Atualiza Saldos por Anomalia", 224,
                   "2.2.4-. Atualiza Saldos por Anomalia", false)

frmMovKQInT::frmMovKQInT(QWidget *parent) : QueryWindow([] {
    Options o(description());
    o.gridHint = QStringLiteral("Consultando informações conforme parâmetros solicitados. Selecione a coluna para "
                                "ordenação. Selecione o registro a alterar/excluir. F2-Copia seleção");
    // Location, lot and current quantity are the three fixed columns; column 3, the new quantity,
    // is the one the cell editor opens on.
    o.fixedCols = 3;
    o.queryButtonHint = false;
    o.printValidates = true;
    o.exportMinimum = 2;
    return o;
}(), parent)
{
    setProperty("FixedFrame", true);
    defaultUnit = ModKQ::GetDefaultUnit();
    Field item;
    item.name = ItemField;
    item.caption = QStringLiteral("Código do Item");
    item.width = ItemWidth;
    item.hint = QStringLiteral("Informe um código de item. F2 - Consulta Código de item");
    item.padOnEnter = true;
    item.validate = [this] { return checkItem(); };
    item.f2 = F2Kind::Item;
    addField(item);

    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    lblDescricao = sunkenLabel(panel, "lblDescrição");
    lblDescProcedencia = sunkenLabel(panel, "lblDescProcedencia");
    lblDescUnidMedida = sunkenLabel(panel, "lblDescUnidMedida");
    lblTotalQtdI = sunkenLabel(panel, "lblTotalQtdI");
    lblTotalQtdE = sunkenLabel(panel, "lblTotalQtdE");
    lblTotalQtdI->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalQtdE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const std::pair<const char *, QLabel *> boxes[] = {{"", lblDescricao},
                                                       {"Procedência", lblDescProcedencia},
                                                       {"Unid. Medida", lblDescUnidMedida},
                                                       {"Quantidade Total", lblTotalQtdI},
                                                       {"Em Expedição", lblTotalQtdE}};
    int column = 0;
    for (const auto &[caption, label] : boxes) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), 0, column);
        grid->addWidget(label, 1, column);
        grid->setColumnStretch(column, label == lblDescricao ? 4 : 1);
        ++column;
    }
    addAboveGrid(panel);

    Column location;
    location.title = QStringLiteral("Localização");
    location.sort = Sort::Text;
    Column lot = location;
    lot.title = QStringLiteral("Lote");
    Column quantity;
    quantity.title = QStringLiteral("Qtd.");
    quantity.number = true;
    quantity.sort = Sort::Numeric;
    // The visible quantities are formatted for reading, and their keys lie in columns 4 and 5, the
    // two hidden ones at the end of the list. A column added before them moves the keys, and with
    // them the numbers used in balance() and valueEntered().
    quantity.keyColumn = 4;
    Column changed = quantity;
    changed.title = QStringLiteral("Qtd. Nova");
    changed.keyColumn = 5;
    Column hidden;
    hidden.hidden = true;
    setColumns({location, lot, quantity, changed, hidden, hidden});
    finishSetup();

    // The posting buttons stand before the query group, and follow the result themselves.
    QPushButton *first = button(QStringLiteral("cmdGeraArq"));
    QBoxLayout *row = nullptr;
    // The right layout is the one that holds cmdGeraArq. The counter `at` then moves on with each
    // insertion, so the buttons stand in the order of the list: include, delete, alter, then
    // cmdGeraArq.
    for (QBoxLayout *l : findChildren<QBoxLayout *>())
        if (l->indexOf(first) >= 0)
            row = l;
    int at = row ? row->indexOf(first) : 0;
    for (auto [member, name, caption] : {std::tuple {&cmdIncluir, "cmdIncluir", "&Incluir"},
                                         std::tuple {&cmdExcluir, "cmdExcluir", "&Excluir"},
                                         std::tuple {&cmdAlterar, "cmdAlterar", "&Alterar"}}) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(first->size());
        b->setEnabled(false);
        if (row)
            row->insertWidget(at++, b);
        *member = b;
    }
    setHint(cmdIncluir, QStringLiteral("Incluir registro do item"));
    connect(cmdIncluir, &QPushButton::clicked, this, [this] { guarded([this] { include(); }); });
    connect(cmdAlterar, &QPushButton::clicked, this, [this] { guarded([this] { alter(); }); });
    connect(cmdExcluir, &QPushButton::clicked, this, [this] { guarded([this] { remove(); }); });
    // Editing the item takes the result's actions away.
    connect(field(ItemField)->edit(), &QLineEdit::textEdited, this, [this] {
        setEditButtons(false, false);
        button(QStringLiteral("cmdImprimir"))->setEnabled(false);
        button(QStringLiteral("cmdGeraArq"))->setEnabled(false);
    });

    txtValor1 = new QLineEdit(this->grid()->viewport());
    txtValor1->setObjectName(QStringLiteral("txtValor1"));
    txtValor1->setMaxLength(19);
    txtValor1->setAlignment(Qt::AlignRight);
    txtValor1->setText(QStringLiteral("0"));
    txtValor1->setVisible(false);
    connect(this->grid(), &FlexGrid::DblClick, this, [this] { openCellEditor(); });
    // Enter in the grid opens the cell editor; in the editor it takes the typed value.
    chain().add(this->grid()).onEnter([this] { openCellEditor(); });
    chain().add(txtValor1).onEnter([this] { valueEntered(); });
    watchControls();
}

frmMovKQInT::~frmMovKQInT() = default;

int frmMovKQInT::balanceCount() const
{
    return std::max(0, grid()->Rows() - 1);
}

// Copies one grid row, so the result stays valid when the grid is filled again. The quantities
// come from the hidden columns 4 and 5, not from the visible text, which the Delete key can blank.
frmMovKQInT::BalanceRow frmMovKQInT::balance(int index) const
{
    const FlexGrid *g = grid();
    const int r = index + 1;
    // The quantities of the hidden columns (the workstation's form); zero when there is none.
    const auto gridQuantity = [g, r](int col) {
        Quantity q;
        return ws::toCurrency(g->TextMatrix(r, col).trimmed(), &q) ? q.rounded(3) : Quantity();
    };
    BalanceRow b;
    b.location = g->TextMatrix(r, 0);
    b.lot = g->TextMatrix(r, 1);
    b.shown = g->TextMatrix(r, 2);
    b.newShown = g->TextMatrix(r, 3);
    b.stored = gridQuantity(4);
    b.typed = gridQuantity(5);
    // Comparing texts works because both columns are written with the same PlainQuantity format:
    // typing the stored quantity again gives the same text, and the row counts as unchanged.
    b.changed = g->TextMatrix(r, 5) != g->TextMatrix(r, 4);
    return b;
}

// Padded to the full key width, so that queries and postings get the same key whether or not the
// field itself has been padded.
QString frmMovKQInT::item() const
{
    return modCode::PadKey(text(ItemField), ItemWidth);
}

void frmMovKQInT::setEditButtons(bool include, bool others)
{
    cmdIncluir->setEnabled(include);
    cmdAlterar->setEnabled(others);
    cmdExcluir->setEnabled(others);
}

// Checks the item field and fills the three labels. It clears them and the caption colour first,
// so a refused item does not keep the data of the one before; the red caption is the sign of a
// passed check.
bool frmMovKQInT::checkItem()
{
    Field *f = field(ItemField);
    for (QLabel *l : {lblDescricao, lblDescProcedencia, lblDescUnidMedida})
        l->clear();
    f->label->setStyleSheet(QString());
    if (f->value().trimmed().isEmpty()) {
        refuse(*f, QStringLiteral("Código de item inválido, não pode estar em branco."));
        return false;
    }
    // The join demands the item in ENGAITCD and, for the current company and default unit, also in
    // ENGAITDT and ADMAPEST. An item missing from one of them gives no record and is refused as
    // not registered.
    auto rs = session().db().openRecordset({
        QStringLiteral("SELECT AITCD_DESCRICAO AS DESCRICAO, AITDT_PROCEDENCIA AS PROCEDENCIA, AITCD_UNID_MEDIDA AS UNID_MEDIDA"
                       " FROM ENGAITCD, ENGAITDT, ADMAPEST WHERE AITCD_COD_ITEM = ? AND AITDT_EMPRESA = ? AND AITDT_UNIDADE = ?"
                       " AND AITDT_COD_ITEM = AITCD_COD_ITEM AND APEST_EMPRESA = AITDT_EMPRESA"
                       " AND APEST_UNIDADE = AITDT_UNIDADE AND APEST_COD_ITEM = AITDT_COD_ITEM ORDER BY AITCD_COD_ITEM"),
        {item(), modCode::PadKey(session().CurrentCompany, 2), modCode::PadKey(defaultUnit, 8)}});
    if (rs.eof()) {
        refuse(*f, QStringLiteral("Código de item não cadastrado, verifique e corrija"));
        return false;
    }
    lblDescricao->setText(rs.text(0));
    lblDescProcedencia->setText(rs.text(1));
    lblDescUnidMedida->setText(rs.text(2));
    f->label->setStyleSheet(QStringLiteral("color: red"));
    return true;
}

bool frmMovKQInT::validateItem()
{
    return validateParams();
}

// The join to GRLALOCA adds ALOCA_GENERICO as the fourth column, by which produceRows() decides
// whether a balance is shown, counted as expedition or counted in the total alone. A balance whose
// location has no GRLALOCA record does not come back at all.
platform::Statement frmMovKQInT::queryStatement()
{
    return {QStringLiteral("SELECT AESTQ_LOCALIZACAO, AESTQ_LOTE, AESTQ_QTD_ESTOQUE, ALOCA_GENERICO FROM ADMAESTQ, GRLALOCA"
                           " WHERE ALOCA_EMPRESA = AESTQ_EMPRESA AND ALOCA_UNIDADE = AESTQ_UNIDADE"
                           " AND ALOCA_LOCALIZACAO = AESTQ_LOCALIZACAO AND AESTQ_EMPRESA = ? AND AESTQ_UNIDADE = ?"
                           " AND AESTQ_COD_ITEM = ? ORDER BY AESTQ_LOCALIZACAO,AESTQ_LOTE"),
            {modCode::PadKey(session().CurrentCompany, 2), modCode::PadKey(defaultUnit, 8), item()}};
}

// Every record read goes into m_total, but not each becomes a row. With balances of 5 at an
// ordinary location, 3 at one marked E and 2 at one whose mark is null, the total is 10, the
// expedition sum is 3 and the grid shows the single row of 5. A null quantity counts as zero.
void frmMovKQInT::produceRows(platform::Recordset &rs, services::RowModel &rows)
{
    for (; !rs.eof(); rs.moveNext()) {
        const Quantity q = rs.value(2).isNull() ? Quantity() : quantityFromDb(rs.value(2));
        m_total += q;
        if (rs.value(3).isNull())
            continue;   // counted in the total only
        if (rs.text(3) == QLatin1String("E")) {
            m_expedition += q;
            continue;
        }
        auto &row = rows.detail({rs.text(0), rs.text(1), ws::format(q, ShownQuantity), ws::format(q, ShownQuantity)});
        row.setKey(2, ws::format(q, PlainQuantity));
        row.setKey(3, ws::format(q, PlainQuantity));
        row.setFit(0, rightTrimmed(rs.text(0)));
        row.setFit(1, rightTrimmed(rs.text(1)));
        ++m_shown;
        flushRows();
    }
}

// produceRows() adds to these sums, so they have to be zero before a query. The edit buttons go
// off with them, since there is then no result to act on.
void frmMovKQInT::clearTotals()
{
    m_total = Quantity();
    m_expedition = Quantity();
    m_shown = 0;
    setEditButtons(false, false);
    lblTotalQtdI->clear();
    lblTotalQtdE->clear();
    closeEditor();
}

void frmMovKQInT::writeTotals()
{
    lblTotalQtdI->setText(ws::format(m_total, ShownQuantity));
    lblTotalQtdE->setText(ws::format(m_expedition, ShownQuantity));
    // Include is allowed with no rows shown, so that an item without a balance can get its first
    // one; alter and delete need at least one shown row.
    setEditButtons(true, m_shown > 0);
}

void frmMovKQInT::finishGridExtra()
{
    FlexGrid *g = grid();
    g->setColWidth(2, std::max(g->ColWidth(2), 1620));
    g->setColWidth(3, std::max(g->ColWidth(3), 1620));
    // The lot column takes what remains of 14495. With 1500 for the location and 1620 for each
    // quantity, the lot gets 14495 - 1500 - 3240 = 9755. A remainder of zero or less leaves its
    // width alone.
    const int rest = 14495 - g->ColWidth(0) - g->ColWidth(2) - g->ColWidth(3);
    if (rest > 0)
        g->setColWidth(1, rest);
    const QColor background = palette().color(QPalette::Window);
    // The colour goes to the current cell, so the loop moves the selection over each fixed cell;
    // afterwards the selection is put on the first new quantity, ready for editing.
    for (int r = 1; r < g->Rows(); ++r)
        for (int c = 0; c < 3; ++c) {
            g->setRow(r);
            g->setCol(c);
            g->setCellBackColor(background);
        }
    g->setRow(1);
    g->setCol(3);
}

void frmMovKQInT::clearExtra()
{
    clearTotals();
    for (QLabel *l : {lblDescricao, lblDescProcedencia, lblDescUnidMedida})
        l->clear();
    field(ItemField)->label->setStyleSheet(QString());
}

// ---- the cell editor ---------------------------------------------------------------------------

void frmMovKQInT::openCellEditor()
{
    FlexGrid *g = grid();
    if (g->Col() != 3 || g->Row() < 1 || !g->isVisible())
        return;
    ModAjuG::OpenCellEditor(g, txtValor1);
}

void frmMovKQInT::closeEditor()
{
    if (txtValor1->isVisible()) {
        txtValor1->setVisible(false);
        grid()->setFocus();
    }
}

// Takes the typed quantity into the current row and moves on to the next row, or after the last
// one to the first enabled button. Column 3 gets the text for the eye, column 5 the one that
// alter() posts from.
void frmMovKQInT::valueEntered()
{
    FlexGrid *g = grid();
    const QString typed = txtValor1->text().trimmed();
    Quantity v;
    QString refusal;
    if (!ws::toCurrency(typed, &v)) {
        // A number too large for the quantity, or no number at all.
        QString digits = typed;
        // toCurrency() fails in both cases, so the remaining characters tell them apart. Without
        // separators and signs, a text of thirty digits is all digits and is reported as too
        // large, while 12x or an empty text is reported as invalid.
        digits.remove(u'.').remove(u',').remove(u'-').remove(u'+');
        refusal = !digits.isEmpty() && allDigits(digits) ? QStringLiteral("Valor excede o permitido. Verifique e corrija")
                                                         : QStringLiteral("Valor inválido. Verifique e corrija");
    } else if (v <= Quantity()) {
        refusal = QStringLiteral("Valor tem que ser maior que zero(0). Verifique e corrija");
    } else if (v > Quantity::fromRaw(99'999'999'999'999LL)) {
        refusal = QStringLiteral("Valor excede o permitido. Verifique e corrija");
    }
    if (!refusal.isEmpty()) {
        platform::prompter().message(refusal, Prompter::Icon::Warning);
        txtValor1->setText(QStringLiteral("0"));
        g->setFocus();
        return;
    }
    const Quantity q = v.rounded(3);
    const int r = g->Row();
    g->setTextMatrix(r, 3, ws::format(q, ShownQuantity));
    g->setTextMatrix(r, 5, ws::format(q, PlainQuantity));
    g->setCol(3);
    // This has to come after column 5 is written, since balance() compares it with column 4.
    // Typing the stored quantity again replaces the red with an unset colour.
    g->setCellForeColor(balance(r - 1).changed ? QColor(ChangedColour) : QColor());
    if (r < g->Rows() - 1) {
        g->setRow(r + 1);
        g->setFocus();
        return;
    }
    txtValor1->setVisible(false);
    for (QPushButton *b : {cmdIncluir, cmdAlterar, button(QStringLiteral("cmdFim"))})
        if (b->isEnabled()) {
            b->setFocus();
            return;
        }
}

// While the editor is open the arrows leave it without taking the typed text. Up and down move one
// row, held between row 1 and the last; the focus then goes to the grid, and focusLeft() hides the
// editor.
bool frmMovKQInT::keyPressed(QWidget *control, QKeyEvent *event)
{
    FlexGrid *g = grid();
    if (control == txtValor1) {
        switch (event->key()) {
        case Qt::Key_Up:
            g->setRow(std::max(1, g->Row() - 1));
            g->setFocus();
            return true;
        case Qt::Key_Down:
            g->setRow(std::min(g->Rows() - 1, g->Row() + 1));
            g->setFocus();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            g->setFocus();
            return true;
        default:
            return false;
        }
    }
    if (control == g && event->key() == Qt::Key_Delete) {
        // Blanks the cell on screen only; the hidden quantities stay.
        g->setTextMatrix(g->Row(), g->Col(), QString());
        return true;
    }
    return false;
}

void frmMovKQInT::focusLeft(QWidget *control)
{
    if (control == txtValor1)
        txtValor1->setVisible(false);
}

// ---- the postings ------------------------------------------------------------------------------

void frmMovKQInT::endPosting()
{
    endPostingAction(this);
    runQuery();
}

// Both refusals finish the action through endPosting(), so a caller that gets nullopt just
// returns. The question comes before the parameter check and has No as its default answer; the
// buttons go off before the run starts, so no second action can be clicked meanwhile.
std::optional<PostingRun> frmMovKQInT::confirmedRun(const QString &question)
{
    if (platform::prompter().question(question, QStringLiteral("ATENÇÃO!"), Prompter::Answer::No, Prompter::Icon::Warning)
        != Prompter::Answer::Yes) {
        endPosting();
        return std::nullopt;
    }
    const auto parameters = CheckPostingParameters(DocumentPair::Anomaly, defaultUnit);
    if (!parameters) {
        endPosting();
        return std::nullopt;
    }
    setEditButtons(false, false);
    return startCorrectionRun(this, *parameters, defaultUnit);
}

void frmMovKQInT::alter()
{
    ModCMDFoc::DisableNavButtons(this, QStringLiteral("N"));
    if (!validateItem()) {
        endPosting();
        return;
    }
    auto run = confirmedRun(QStringLiteral("Todos os registros que sofreram alteração na quantidade serão alterados.")
                            + QChar(10) + QChar(13) + QStringLiteral("Deseja prosseguir?"));
    if (!run)
        return;
    for (int i = 0; i < balanceCount(); ++i) {
        const BalanceRow b = balance(i);
        // Zero is also what balance() gives when the hidden text is not a number, so such a row is
        // not posted.
        if (b.typed.isZero() || !b.changed)
            continue;
        StockAdjustment a;
        a.item = item();
        a.location = b.location;
        a.lot = b.lot;
        // Direction and size both come from the difference, so the quantity posted is positive:
        // stored 10 and typed 7 gives an exit of 3, typed 12 gives an entry of 2.
        a.exit = b.typed < b.stored;
        a.quantity = a.exit ? b.stored - b.typed : b.typed - b.stored;
        const Posted posted = PostStockAdjustment(a, *run);
        // After a fatal result the method returns without endPosting(), so it starts no new query.
        if (posted == Posted::Fatal)
            return;
        if (posted != Posted::Done)
            break;   // the rows before stay posted
    }
    endPosting();
}

void frmMovKQInT::remove()
{
    ModCMDFoc::DisableNavButtons(this, QStringLiteral("N"));
    if (!validateItem()) {
        endPosting();
        return;
    }
    const int r = grid()->Row();
    // The balance is copied before the questions are asked, so the checks, the message and the
    // posting speak of the same row. Without a valid row the copy is empty, and its blank location
    // leads to the refusal below.
    const BalanceRow chosen = r >= 1 && r <= balanceCount() ? balance(r - 1) : BalanceRow();
    const QString &location = chosen.location;
    const QString company = modCode::PadKey(session().CurrentCompany, 2);
    if (r < 1 || location.trimmed().isEmpty()) {
        platform::prompter().message(QStringLiteral("Nenhum registro de estoque selecionado"));
        endPosting();
        return;
    }
    if (ModKQ::IsItemBlockedAtLocation(company, defaultUnit, item(), location.trimmed())) {
        platform::prompter().message(QStringLiteral("Permissão não existe para Comc. Code do Item/Localização"));
        endPosting();
        return;
    }
    if (ModKQ::IsLocationBlockedForUser(company, defaultUnit, location.trimmed(), QStringLiteral("S"))) {
        platform::prompter().message(QStringLiteral("Permissão não existe para Orgão/Localização"));
        endPosting();
        return;
    }
    const QString &lot = chosen.lot;
    auto run = confirmedRun(QStringLiteral("O registro Local/Lote:") + location.trimmed() + u'/' + lot.trimmed()
                            + QStringLiteral(" sera excluido.") + QChar(10) + QChar(13) + QStringLiteral("Deseja prosseguir?"));
    if (!run)
        return;
    StockAdjustment a;
    a.item = item();
    a.location = location;
    a.lot = lot;
    // The deletion is posted as an exit of the whole stored quantity, whatever was typed as the
    // new one. The step asks for the balance to be deleted and carries the same quantity as the
    // expected balance.
    a.exit = true;
    a.quantity = chosen.stored;
    BalanceStep step;
    step.change = BalanceChange::Delete;
    step.expected = a.quantity;
    if (PostStockAdjustment(a, *run, step) == Posted::Fatal)
        return;
    endPosting();
}

void frmMovKQInT::include()
{
    auto *dialog = new frmMovKQInTI;
    // The dialog is filled before it opens, because its lot check reads the origin label to choose
    // a table. The texts are those this window shows at the moment.
    dialog->setItem(item(), lblDescricao->text(), lblDescProcedencia->text(), lblDescUnidMedida->text());
    openEditor(dialog, QStringLiteral("mnuMovKQInT"));
    dialog->txtLocalizacao->setFocus();
}

// ---- the report --------------------------------------------------------------------------------

bool AnomalyReport::validate()
{
    return m_window->validateItem();
}

int AnomalyReport::rowCount() const
{
    return m_window->balanceCount();
}

int AnomalyReport::pageHeader(services::ReportPage &page)
{
    using services::ReportPage;
    page.beginHeader(m_window->options().menuCaption, QStringLiteral("ATUALIZA SALDOS POR ANOMALIA"));
    page.endLine();
    page.lineAt(1, QStringLiteral("CÓDIGO DO ITEM   DESCRIÇÃO                                               PROC. U/M"
                                  "             QTD. TOTAL        EM EXPEDIÇÃO"));
    page.at(1, m_window->item() + u' ' + ReportPage::padCut(rightTrimmed(m_window->lblDescricao->text()), 55));
    page.at(74, m_window->lblDescProcedencia->text());
    page.at(80, m_window->lblDescUnidMedida->text());
    page.at(87, ReportPage::rightIn(m_window->lblTotalQtdI->text().trimmed(), 19));
    page.at(107, ReportPage::rightIn(m_window->lblTotalQtdE->text().trimmed(), 19));
    page.endLine();
    page.endLine();
    page.lineAt(1, ReportPage::padCut(QStringLiteral("LOCALIZAÇÃO LOTE                       QTD.       QTD. NOVA"),
                                      ReportPage::Columns));
    page.rule();
    return 10;
}

void AnomalyReport::printRow(services::ReportPage &page, int index)
{
    using services::ReportPage;
    const frmMovKQInT::BalanceRow b = m_window->balance(index);
    page.ensureRoom(1);
    page.at(1, b.location);
    page.at(12, b.lot);
    // Fifteen positions from 29 end at 43, and from 45 at 59, so the quantities line up at the
    // right with one blank between the two fields. They are the texts on screen, so a cell blanked
    // with Delete prints blank.
    page.at(29, ReportPage::rightIn(b.shown, 15));
    page.at(45, ReportPage::rightIn(b.newShown, 15));
    page.endLine();
    page.lineCounter += 1;
}

} // namespace inventory
