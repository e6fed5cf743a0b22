/*
 * Lets the user insert, alter or delete the money values of one stock transaction of an item. The
 * key fields are checked one by one on Enter, and a complete key fills a grid of cost components
 * by three currencies. Posting repeats the checks, takes the item's application lock, rereads the
 * stored row and the stock card under it, writes the row and the item's accumulator in one
 * database transaction, then releases the lock before refreshing the window. The grid shows values
 * without sign; m_sign gives it back on posting. While m_silent is set, checks neither reload the
 * grid nor move the focus onward.
 */
#include "transactions/TransactionEditor.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/CostComponents.h"
#include "services/ApplicationSearch.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/GridHelpers.h"
#include "services/FieldBehaviour.h"
#include "services/LookupDialog.h"
#include "services/ModConverte.h"
#include "services/ModKQ.h"
#include "services/CostParameters.h"
#include "services/QueryWindow.h"
#include "services/RowModel.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "transactions/ClosingDates.h"
#include "transactions/DocumentTypes.h"
#include "transactions/Layout.h"
#include "transactions/Observations.h"
#include "transactions/StockChecks.h"
#include "transactions/frmMovKQCtrDetObs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace transactions {

using platform::Currency;
using platform::DbError;
using platform::FlexGrid;
using services::CostValues;
using services::StockTransaction;
using services::TransactionKey;
namespace ws = platform::workstation;

namespace {

const QString ParamsMissing = QStringLiteral(
    "Informações insuficientes para cadastramento. Verifique Componentes de Custo e parâmetros de Custos");
const QString InvalidDate = QStringLiteral("Data inválida. Corrija e tente novamente.");
const QString InvalidTime = QStringLiteral("Hora inválida, verifique e corrija.");
const QString InvalidValue = QStringLiteral("Valor inválido. Verifique e corrija");
const QString AlreadyExists = QStringLiteral("Registro já cadastrado, verifique e corrija.");

// Apostrophes to blanks, cut and padded to the width.
QString padded(QLineEdit *e, int width)
{
    // The result is written back to the field, so the user sees the text that key() will read
    // later. setText does not raise textEdited, so this does not count as a change of the key.
    QString t = e->text();
    ModConverte::AposToSpace(t);
    t = modCode::PadKey(t, width);
    e->setText(t);
    return t;
}

// A value as a cell shows it: the workstation's plain number text.
QString cellText(Currency v) { return ws::toText(v); }

// A cell's text as a money value (two decimals); false when it is no number.
bool readCell(const QString &text, Currency *out)
{
    // A blank cell is zero and succeeds, which is how a cell emptied with Delete is read. Where
    // blank must be refused, as in valueEntered, the caller has to test for it first.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = {};
        return true;
    }
    Currency c;
    // A comma means the text follows the workstation's number format; without one it is parsed
    // with the point as decimal mark. On failure the caller's value is left as it was.
    bool ok = t.contains(QLatin1Char(',')) ? ws::toCurrency(t, &c) : Currency::parse(t, &c);
    if (ok)
        *out = c.rounded(2);
    return ok;
}

// A typed amount made of digits and separators only whose whole part has more digits than a
// value column holds (ten): too large, however many digits, rather than not a number.
bool tooLargeAmount(const QString &text)
{
    const QString t = text.trimmed();
    // A text that starts with a minus or a separator is no plain amount, so it keeps the message
    // for an invalid value.
    if (t.isEmpty() || !t.at(0).isDigit())
        return false;
    // isDigit also accepts digits of other scripts; the bound of 128 restricts the text to 0-9.
    for (const QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    // The decimal mark is the workstation's when the text holds one, else the point.
    const QChar mark = t.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype at = t.lastIndexOf(mark);
    const QString whole = at < 0 ? t : t.left(at);
    qsizetype digits = 0;
    for (const QChar c : whole)
        digits += c.isDigit() ? 1 : 0;
    return digits > 10;
}

// total / quantity, rounded half away from zero to four decimals.
Currency divide(Currency a, Currency b)
{
    // Dividing two raw values would cancel their scale, so the dividend is scaled once more first;
    // 128 bits hold that product for every raw value. The divisor must not be zero, which
    // showTransaction tests before calling.
    __int128 n = __int128(a.raw()) * Currency::Scale;
    __int128 q = n / b.raw();
    __int128 r = n % b.raw();
    // Integer division cuts toward zero, so the quotient moves one step away from zero when twice
    // the remainder reaches the divisor. For 2 / 3 the quotient is 6666 with remainder 20000;
    // 40000 is at least 30000, so the result is 0.6667. For 10 / 3 the remainder 10000 is too
    // small and 3.3333 stays.
    if (r != 0 && (r < 0 ? -r : r) * 2 >= (b.raw() < 0 ? -__int128(b.raw()) : __int128(b.raw())))
        q += ((n < 0) != (b.raw() < 0)) ? -1 : 1;
    return Currency::fromRaw(std::int64_t(q));
}

} // namespace

// ---------------------------------------------------------------- building

namespace {

// Called while the base class is being constructed, before m_mode is set, so the mode has to come
// in as a parameter.
services::WindowIdentity editorIdentity(TransactionEditor::Mode mode)
{
    services::WindowIdentity id;
    id.name = mode == TransactionEditor::Mode::Insert ? QStringLiteral("frmMovKQCtrDetI") : QStringLiteral("frmMovKQCtrDetA");
    return id;   // the title is the editor's own, without user and company
}

QLabel *caption(QWidget *parent, const QString &text, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromUtf8(name));
    return l;
}

} // namespace

// The order of construction matters: the grid must exist before its cell editor, and the key
// fields, totals and buttons before anything connects to them. initComponentGrid comes after
// m_unit is known and the total labels exist, because it reads the unit's parameters and resets
// those labels.
TransactionEditor::TransactionEditor(Mode mode, QWidget *parent) : ChildWindow(editorIdentity(mode), parent), m_mode(mode)
{
    const bool insert = mode == Mode::Insert;
    setWindowTitle(insert ? QStringLiteral("Incluir Valor de Transação") : QStringLiteral("Alterar/Excluir Valor de Transação"));
    resize(px(10455), px(6825));

    auto *outer = new QVBoxLayout(this);
    auto *panel = new QGridLayout;
    outer->addLayout(panel);
    buildKeyFields(panel);

    grdCadOrca = new FlexGrid(this);
    grdCadOrca->setObjectName(QStringLiteral("grdCadOrca"));
    outer->addWidget(grdCadOrca, 1);
    // The cell editor is a child of the grid's viewport, so it shares the coordinates of the cells
    // it covers. It stays hidden until editCell opens it, and focusLeft hides it again.
    txtValor1 = new QLineEdit(grdCadOrca->viewport());
    txtValor1->setObjectName(QStringLiteral("txtValor1"));
    txtValor1->setMaxLength(19);
    txtValor1->setAlignment(Qt::AlignRight);
    txtValor1->setVisible(false);

    buildTotals(outer);
    lblComentario = addHintLine(outer);
    buildButtons(outer);
    connect(grdCadOrca, &FlexGrid::DblClick, this, &TransactionEditor::editCell);
    // Changing a key field takes back what its Enter accepted.
    connect(txtDocumento, &QLineEdit::textEdited, this, [this] { m_sign.clear(); keysChanged(0); });
    // textEdited is raised by typing but not by setText, so padding a field or showing a stored
    // transaction does not withdraw the acceptance of the key.
    connect(txtNumero, &QLineEdit::textEdited, this, [this] { keysChanged(1); });
    connect(txtLocalizacao, &QLineEdit::textEdited, this, [this] { keysChanged(2); });
    connect(txtLote, &QLineEdit::textEdited, this, [this] { keysChanged(3); });

    PChave = new QLineEdit(QStringLiteral("TChaveRel"), this);
    PChave->setObjectName(QStringLiteral("PChave"));
    PChave->setVisible(false);

    // When altering, the key, date and time identify a stored row and cannot be changed; only the
    // application and the values can. The disabled fields still feed key() and the checks.
    if (!insert) {
        for (QWidget *w : {static_cast<QWidget *>(txtDocumento), static_cast<QWidget *>(txtNumero),
                           static_cast<QWidget *>(txtLocalizacao), static_cast<QWidget *>(txtLote),
                           static_cast<QWidget *>(txtDataOrc), static_cast<QWidget *>(txtHora)})
            w->setEnabled(false);
        setTabOrder(txtAplicacao, grdCadOrca);
    }

    m_unit = ModKQ::GetDefaultUnit();
    initComponentGrid();
    m_quantity = {};

    setHint(txtDocumento, QStringLiteral("Informe o código do documento. F2- Consulta Códigos de Documentos "));
    setHint(txtNumero, QStringLiteral("Informe o número do lançamento. F2 - Consulta sequência do documento"));
    setHint(txtLocalizacao, QStringLiteral("Informe o código da Localização. F2- Consulta Localizações."));
    setHint(txtLote, QStringLiteral("Informe o código da Lote. F2- Consulta Lotes."));
    setHint(txtDataOrc, QStringLiteral("Informe a data. F2 - Consulta Calendário."));
    setHint(txtHora, QStringLiteral("Informe a hora."));
    setHint(txtAplicacao, QStringLiteral("Informe o Código da Aplicação. F2 - Consulta Aplicação"));

    // A key field whose check passes hands the focus to the next one (the key fields take input
    // only while a transaction is being inserted). The lot and the application move it on
    // themselves: to the date, "&Fim" or the component grid. F2 lists
    // the documents, locations, lots and applications, and opens the calendar of the date;
    // elsewhere it does nothing (the component grid copies nothing). Enter in the grid edits
    // its cell.
    chain().add(txtDocumento).check([this] { return checkDocument(); }).next(txtNumero).onF2([this] {
        // The list offers only generic documents with a sign, the same two conditions that
        // checkDocument demands, so a document picked here is not refused for either.
        showUnitList(QStringLiteral("Selecione um Código de Documento"),
                     QStringLiteral("SELECT ADOCU_CODIGO AS Codigo, ADOCU_DESCRICAO AS NOME FROM GRLADOCU  WHERE ADOCU_EMPRESA = "),
                     QStringLiteral("ADOCU_"), QStringLiteral("  AND  ADOCU_GENERICO = 'S'   AND  ADOCU_SINAL   <> ' '  ORDER BY 1 "));
    });
    chain().add(txtNumero).check([this] { return checkNumber(); }).next(txtLocalizacao);
    chain().add(txtLocalizacao).check([this] { return checkLocation(); }).next(txtLote).onF2([this] {
        showUnitList(QStringLiteral("Selecione uma localização para o item"),
                     QStringLiteral("SELECT ALOCA_LOCALIZACAO AS Codigo, ALOCA_DESCRICAO AS NOME FROM GRLALOCA  WHERE ALOCA_EMPRESA = "),
                     QStringLiteral("ALOCA_"), QStringLiteral(" ORDER BY 1 "));
    });
    chain().add(txtLote).check([this] { return checkLot(); }).onF2([this] {
        // Lists the lots already found in this item's transactions, because checkLot accepts no
        // other lot except a blank one. The item code is read when F2 is pressed, not when the
        // window is built.
        showUnitList(QStringLiteral("Selecione um lote para o item"),
                     QStringLiteral("SELECT DISTINCT ATRNS_LOTE as Codigo, ' '  AS NOME FROM ADMATRNS  WHERE ATRNS_EMPRESA = "),
                     QStringLiteral("ATRNS_"),
                     platform::Statement(QStringLiteral("  AND  ATRNS_COD_ITEM = ?"),
                                         {modCode::PadKey(txtCodigoItem->text(), 16)})
                         + QStringLiteral(" ORDER BY 1 "));
    });
    chain().add(txtDataOrc).check([this] { return checkDate(); }).next(txtHora);
    chain().add(txtHora).check([this] { return checkTime(); }).next(txtAplicacao);
    chain().add(txtAplicacao).check([this] { return checkApplication(); }).onF2([this] {
        // The search takes the focus away from the field. Without this flag, coming back would
        // make focusEntered reload the stored transaction and overwrite the application just
        // chosen and the values typed so far.
        m_skipReload = m_mode != Mode::Insert;
        services::ShowApplicationSearch();
    });
    chain().add(txtValor1).onEnter([this] { valueEntered(); });
    chain().add(grdCadOrca).onEnter([this] { editCell(); }).noF2();
    watchControls();
}

// The item field is disabled because the editor works on one given item. key(), the lot check and
// the lot list all take the item code from it, so it must be filled before any of them runs.
void TransactionEditor::buildKeyFields(QGridLayout *panel)
{
    txtCodigoItem = keyField(this, QStringLiteral("txtCódigoItem"), 16);
    txtCodigoItem->setEnabled(false);
    lblDescricao = descriptionLabel(this, QStringLiteral("lblDescrição"));
    lblDescProcedencia = descriptionLabel(this, QStringLiteral("lblDescProcedencia"));
    lblDescUnidMedida = descriptionLabel(this, QStringLiteral("lblDescUnidMedida"));
    panel->addWidget(caption(this, QStringLiteral("Código do Item")), 0, 0);
    panel->addWidget(txtCodigoItem, 1, 0);
    panel->addWidget(lblDescricao, 1, 1, 1, 3);
    panel->addWidget(caption(this, QStringLiteral("Procedência")), 0, 4);
    panel->addWidget(lblDescProcedencia, 1, 4);
    panel->addWidget(caption(this, QStringLiteral("Unid. Medida")), 0, 5);
    panel->addWidget(lblDescUnidMedida, 1, 5);

    lblDocumento = caption(this, QStringLiteral("Código do Documento"), "lblDocumento");
    txtDocumento = keyField(this, QStringLiteral("txtDocumento"), 10);
    lblDescDocumento = descriptionLabel(this, QStringLiteral("lblDescDocumento"));
    lblNumero = caption(this, QStringLiteral("Número"), "lblNúmero");
    txtNumero = keyField(this, QStringLiteral("txtNúmero"), 10);
    lblLocalizacao = caption(this, QStringLiteral("Localização"), "lblLocalização");
    txtLocalizacao = keyField(this, QStringLiteral("txtLocalização"), 10);
    lblDescLocal = descriptionLabel(this, QStringLiteral("lblDescLocal"));
    lblLote = caption(this, QStringLiteral("Lote"), "lblLote");
    txtLote = keyField(this, QStringLiteral("txtLote"), 15);
    txtDataOrc = new services::DateBox(this);
    txtDataOrc->setObjectName(QStringLiteral("txtDataOrc"));
    txtHora = keyField(this, QStringLiteral("txtHora"), 10);
    txtAplicacao = keyField(this, QStringLiteral("txtAplicação"), 15);
    lblDescAplicacao = descriptionLabel(this, QStringLiteral("lblDescAplicação"));
    panel->addWidget(lblDocumento, 2, 0);
    panel->addWidget(txtDocumento, 3, 0);
    panel->addWidget(lblDescDocumento, 3, 1, 1, 2);
    panel->addWidget(lblNumero, 2, 3);
    panel->addWidget(txtNumero, 3, 3);
    panel->addWidget(lblLocalizacao, 4, 0);
    panel->addWidget(txtLocalizacao, 5, 0);
    panel->addWidget(lblDescLocal, 5, 1, 1, 2);
    panel->addWidget(lblLote, 4, 3);
    panel->addWidget(txtLote, 5, 3);
    panel->addWidget(caption(this, QStringLiteral("Data")), 6, 0);
    panel->addWidget(txtDataOrc, 7, 0);
    panel->addWidget(caption(this, QStringLiteral("Hora")), 6, 1);
    panel->addWidget(txtHora, 7, 1);
    panel->addWidget(caption(this, QStringLiteral("Aplicação")), 6, 2);
    panel->addWidget(txtAplicacao, 7, 2);
    panel->addWidget(lblDescAplicacao, 7, 3, 1, 3);
}

void TransactionEditor::buildTotals(QBoxLayout *outer)
{
    auto *totals = new QGridLayout;
    outer->addLayout(totals);
    totals->addWidget(caption(this, QStringLiteral("Quantidade")), 0, 0);
    lblQuantidade = descriptionLabel(this, QStringLiteral("lblQuantidade"));
    totals->addWidget(lblQuantidade, 1, 0);
    totals->addWidget(caption(this, QStringLiteral("Total Informado")), 0, 1);
    totals->addWidget(caption(this, QStringLiteral("Custo Unitário")), 2, 1);
    // Index i stands for currency i + 1, which has its amounts in grid column i + 2; the labels
    // are placed in the same layout column number.
    for (int i = 0; i < 3; ++i) {
        lblTotalMoeda[i] = descriptionLabel(this, QStringLiteral("lblTotalMoeda%1").arg(i + 1));
        lblTotalUnit[i] = descriptionLabel(this, QStringLiteral("lblTotalUnit%1").arg(i + 1));
        for (QLabel *l : {lblTotalMoeda[i], lblTotalUnit[i]}) {
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setText(QStringLiteral("0"));
        }
        totals->addWidget(lblTotalMoeda[i], 1, i + 2);
        totals->addWidget(lblTotalUnit[i], 3, i + 2);
    }
    lblQuantidade->setText(QStringLiteral("0"));
}

void TransactionEditor::buildButtons(QBoxLayout *outer)
{
    QBoxLayout *buttons = services::AddButtonRow(outer);
    auto button = [&](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = services::AddActionButton(this, buttons, name, caption, hint);
        setHint(b, hint);
        return b;
    };
    // Only the buttons of the current mode are created. Code that runs in both modes must
    // therefore test these pointers, as the loops over the buttons do, or choose by m_mode.
    if (m_mode == Mode::Insert) {
        cmdIncluir = button("cmdIncluir", QStringLiteral("&Incluir"), QStringLiteral("Incluir registro do item"));
        connect(cmdIncluir, &QPushButton::clicked, this, &TransactionEditor::save);
    } else {
        cmdAlterar = button("cmdAlterar", QStringLiteral("&Alterar"), QStringLiteral("Alterar o registro para o item"));
        cmdExcluir = button("cmdExcluir", QStringLiteral("&Excluir"), QStringLiteral("Excluir o registro do item."));
        connect(cmdAlterar, &QPushButton::clicked, this, &TransactionEditor::alter);
        connect(cmdExcluir, &QPushButton::clicked, this, &TransactionEditor::remove);
    }
    cmdLimpar = button("cmdLimpar", QStringLiteral("&Limpar"), QStringLiteral("Cancelar a operação em andamento"));
    cmdFim = button("cmdFim", QStringLiteral("&Voltar"), QStringLiteral("Terminar a execução do programa"));
    cmdObservacao = button("cmdObservação", QStringLiteral("&Observação"), QStringLiteral("Observação do registro"));
    // Every action starts disabled. checkLot enables them once an insert's key is complete, and
    // loadTransactionByKey once a stored row has been read.
    for (QPushButton *b : {cmdIncluir, cmdAlterar, cmdExcluir, cmdObservacao})
        if (b)
            b->setEnabled(false);
    connect(cmdLimpar, &QPushButton::clicked, this, &TransactionEditor::clearEditor);
    connect(cmdFim, &QPushButton::clicked, this, &ChildWindow::closeWindow);
    connect(cmdObservacao, &QPushButton::clicked, this, &TransactionEditor::openObservationForm);
}

TransactionEditor::~TransactionEditor() = default;

// Builds the identity anew from the fields on each call, padded to the column widths. post() takes
// it once and passes that copy on, so the item that is locked, written and released is the same
// even if a field is rewritten meanwhile.
TransactionKey TransactionEditor::key() const
{
    return TransactionKey {services::session().CurrentCompany, m_unit, txtCodigoItem->text(), txtDocumento->text(),
                           txtNumero->text(), txtLocalizacao->text(), txtLote->text()}
        .padded();
}

// ---------------------------------------------------------------- the component grid

void TransactionEditor::initComponentGrid()
{
    // Rereads the parameters and empties all values and totals, so it must not run while typed
    // values are still needed. The grid is hidden and disabled first and stays so when reading
    // fails, which keeps the user from typing into a half-built grid.
    FlexGrid *g = grdCadOrca;
    g->setVisible(false);
    g->setEnabled(false);
    QStringList names;
    if (!readComponentSetup(names))
        return;
    for (QLabel *l : lblTotalMoeda)
        l->setText(QStringLiteral("0"));
    for (QLabel *l : lblTotalUnit)
        l->setText(QStringLiteral("0"));
    m_components = int(names.size());
    layOutComponentGrid(names);
    // Row 1, column 2 is the first value cell: row 0 holds the headings, column 0 the component
    // number and column 1 its name.
    g->setRow(1);
    g->setCol(2);
    g->setEnabled(true);
    g->setVisible(true);
    QApplication::processEvents();
}

// False means a database error that has already been reported. Missing parameters are no failure
// here: they return true with m_paramsMissing set, and focusEntered or loadTransactionByKey later
// shows the message and closes the window.
bool TransactionEditor::readComponentSetup(QStringList &names)
{
    m_paramsMissing = false;
    const QString company = services::session().CurrentCompany;
    std::optional<services::CostParameters> params;
    try {
        params = services::readCostParameters(company, m_unit);
        names = services::readComponentNames(modCode::PadKey(company, 2), modCode::PadKey(m_unit, 8))
                    .mid(0, services::ComponentCount);
    } catch (const DbError &e) {
        // NoCurrentRecord means that there is nothing to read, so it falls through to the tests
        // below, which mark the parameters as missing.
        if (e.number() != DbError::NoCurrentRecord) {
            readFailed(e);
            return false;
        }
    }
    if (!params)
        m_paramsMissing = true;
    if (names.isEmpty())
        m_paramsMissing = true;
    for (int i = 0; i < 3; ++i)
        m_currencyNames[i] = params ? params->currencyNames[i] : QString();
    return true;
}

void TransactionEditor::layOutComponentGrid(const QStringList &names)
{
    FlexGrid *g = grdCadOrca;
    g->setFixedRows(0);
    g->setFixedCols(0);
    // There is one body row even without components, so that selecting row 1 stays possible;
    // editCell uses m_components to keep that row from being edited.
    g->setRows(1 + std::max(1, m_components));
    g->setCols(5);
    g->Clear();
    // All widths start at zero and columns 1 to 4 get theirs below. Column 0 never does, so the
    // component number is stored in the grid but not shown.
    for (int c = 0; c < 5; ++c)
        g->setColWidth(c, 0);
    g->setTextMatrix(0, 1, QStringLiteral("Componente de Custo"));
    for (int m = 0; m < 3; ++m)
        g->setTextMatrix(0, m + 2, m_currencyNames[m]);
    const QFontMetrics fm(font());
    const int blank2 = 2 * fm.horizontalAdvance(QLatin1Char(' '));
    int nameWidth = fm.horizontalAdvance(QStringLiteral("Componente de Custo")) + blank2;
    for (int r = 1; r <= m_components; ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, names.at(r - 1));
        nameWidth = std::max(nameWidth, fm.horizontalAdvance(names.at(r - 1)) + blank2);
        for (int c = 2; c <= 4; ++c) {
            g->setTextMatrix(r, c, QStringLiteral("0"));
            g->setRow(r);
            g->setCol(c);
            g->setCellAlignment(FlexGrid::AlignRightCenter);
        }
    }
    g->setFixedRows(1);
    g->setFixedCols(2);
    int total = FlexGrid::pixelsToTwips(nameWidth);
    for (int c = 2; c <= 4; ++c) {
        // Each currency column fits the longer of a wide sample number and the currency's own
        // name, plus two blanks.
        const int w = std::max(fm.horizontalAdvance(QStringLiteral("9,999,999,999.99999")),
                               fm.horizontalAdvance(m_currencyNames[c - 2])) + blank2;
        g->setColWidth(c, FlexGrid::pixelsToTwips(w));
        g->setColAlignment(c, FlexGrid::AlignRightCenter);
        total += FlexGrid::pixelsToTwips(w);
    }
    // The name column takes the space left over up to 9755 twips: with a total of 9000 it grows by
    // 755, and from 9755 on it grows by nothing.
    g->setColWidth(1, FlexGrid::pixelsToTwips(nameWidth) + (total <= 9754 ? 9755 - total : 0));
}

// Turns the unsigned grid into the signed values that are stored. m_sign must be current, so
// postingValues runs the checks, and with them checkDocument, before calling this.
CostValues TransactionEditor::signedValuesFromGrid() const
{
    CostValues v;
    for (int r = 1; r <= std::min(m_components, services::ComponentCount); ++r)
        for (int m = 1; m <= 3; ++m) {
            QString t = grdCadOrca->TextMatrix(r, m + 1).trimmed();
            Currency c;
            bool plain = true;
            // Only digits and separators are accepted, so a cell with a minus or other text counts
            // as zero instead of stopping the posting. valueEntered has already refused such input
            // when it was typed.
            for (QChar ch : t)
                if (!ch.isDigit() && ch != QLatin1Char(',') && ch != QLatin1Char('.'))
                    plain = false;
            if (!plain || !readCell(t, &c) || c < Currency())
                c = {};
            v.at(r, m) = services::applySign(c, m_sign);
        }
    // Components that the cost parameters do not define stay zero.
    return v;
}

// Fills the window from a stored row. The grid must already be laid out by initComponentGrid,
// since only the value cells of known components are written here.
void TransactionEditor::showTransaction(const StockTransaction &t)
{
    txtDocumento->setText(t.key.documentType);
    txtNumero->setText(t.key.documentNumber);
    txtLocalizacao->setText(t.key.location);
    txtLote->setText(t.key.lot);
    txtDataOrc->setDigits(services::dateColumnToField(t.date));
    txtHora->setText(t.time);
    txtAplicacao->setText(t.application);
    m_sign = t.sign;
    // Quantity and values are stored with their sign but shown as magnitudes. The sign is kept
    // apart in m_sign and applied again by signedValuesFromGrid; skipping either half would store
    // a minus transaction as plus.
    m_quantity = t.quantity < Currency() ? -t.quantity : t.quantity;
    lblQuantidade->setText(ws::format(m_quantity, QStringLiteral("##,###,##0.000")));
    std::array<Currency, 3> totals {};
    for (int r = 1; r <= std::min(m_components, services::ComponentCount); ++r)
        for (int m = 1; m <= 3; ++m) {
            Currency v = t.values.at(r, m);
            if (v < Currency())
                v = -v;
            grdCadOrca->setTextMatrix(r, m + 1, cellText(v));
            totals[m - 1] += v;
        }
    for (int m = 0; m < 3; ++m) {
        lblTotalMoeda[m]->setText(ws::format(totals[m], QStringLiteral("##,###,##0.000")));
        // A transaction of values only has quantity zero and therefore no unit cost, so zero is
        // shown instead of dividing. Otherwise a total of 100 over a quantity of 8 gives 12.5.
        lblTotalUnit[m]->setText(m_quantity.isZero() ? ws::format(Currency(), QStringLiteral("##,###,##0.00000"))
                                                     : ws::format(divide(totals[m], m_quantity),
                                                                  QStringLiteral("##,###,##0.000")));
    }
    // The checks run here for the descriptions they fill in. m_silent keeps checkApplication from
    // moving the focus to the grid, and its former value is put back afterwards. A check that
    // refuses still shows its message.
    const bool saved = m_silent;
    m_silent = true;
    checkDocument();
    checkLocation();
    checkApplication();
    m_silent = saved;
}

// ---------------------------------------------------------------- the checks

bool TransactionEditor::fail(int field, QWidget *w, const QString &message)
{
    // The message is shown whatever m_silent says. The focus moves only to an enabled field, so
    // the locked key fields of an alteration do not take it. The result is false in every case, so
    // that a check can refuse and return in one statement.
    platform::prompter().message(message, platform::Prompter::Icon::Warning);
    m_failed[size_t(field)] = true;
    if (w->isEnabled())
        w->setFocus();
    return false;
}

bool TransactionEditor::checkDocument()
{
    m_failed[FDoc] = false;
    lblDescDocumento->clear();
    // The sign is dropped before anything is tested, so a blank or unknown code cannot leave the
    // sign of the previous document behind for the next posting.
    m_sign.clear();
    if (txtDocumento->text().trimmed().isEmpty())
        return fail(FDoc, txtDocumento, QStringLiteral("Código de Documento inválido, não pode estar em branco."));
    const QString code = padded(txtDocumento, 5);
    std::optional<DocumentType> doc;
    try {
        doc = readDocumentType(services::session().CurrentCompany, m_unit, code);
    } catch (const DbError &e) {
        // NoCurrentRecord leaves doc empty and so ends in the message for an unregistered
        // document; other errors are reported as such.
        if (e.number() != DbError::NoCurrentRecord) {
            readFailed(e);
            return false;
        }
    }
    if (!doc)
        return fail(FDoc, txtDocumento, QStringLiteral("Código de Documento não cadastrado ou inválido, verifique e corrija."));
    lblDescDocumento->setText(doc->description);
    m_sign = doc->sign;
    if (m_mode == Mode::Insert)
        setRed(lblDocumento, true);
    if (!doc->generic)
        return fail(FDoc, txtDocumento,
                    QStringLiteral("O Documento deverá ser generico para este tipo de operação, verifique e corrija."));
    // Without a sign the typed amounts could not be turned into additions or subtractions, so such
    // a document is refused even when it is generic.
    if (doc->sign.trimmed().isEmpty())
        return fail(FDoc, txtDocumento,
                    QStringLiteral("Documento deverá ter sinal para este tipo de operação, verifique e corrija."));
    return true;
}

// The number is never refused: a blank one becomes ten blanks and is a valid part of the key. An
// alteration leaves the stored number untouched.
bool TransactionEditor::checkNumber()
{
    m_failed[FNum] = false;
    if (m_mode == Mode::Alter)
        return true;
    setRed(lblNumero, true);
    padded(txtNumero, 10);
    return true;
}

bool TransactionEditor::checkLocation()
{
    m_failed[FLoc] = false;
    lblDescLocal->clear();
    const bool insert = m_mode == Mode::Insert;
    if (insert && txtLocalizacao->text().trimmed().isEmpty())
        return fail(FLoc, txtLocalizacao, QStringLiteral("Código de Localização inválido, não pode estar em branco."));
    // Only an insert writes the padded text back; an alteration just uses it for the lookup.
    const QString loc = insert ? padded(txtLocalizacao, 10) : modCode::PadKey(txtLocalizacao->text(), 10);
    try {
        auto rs = services::session().db().openRecordset(
            QStringLiteral("SELECT ALOCA_DESCRICAO FROM GRLALOCA")
            + platform::Conditions()
                  .equal(QStringLiteral("ALOCA_EMPRESA"), modCode::PadKey(services::session().CurrentCompany, 2))
                  .equal(QStringLiteral("ALOCA_UNIDADE"), modCode::PadKey(m_unit, 8))
                  .equal(QStringLiteral("ALOCA_LOCALIZACAO"), loc)
                  .where());
        if (rs.eof()) {
            // A new transaction needs a registered location. For a stored one the missing row is
            // tolerated, and just the description stays empty, so that the transaction can still
            // be altered or deleted.
            if (insert)
                return fail(FLoc, txtLocalizacao, QStringLiteral("Localização não cadastrada. Verifique e corrija"));
            return true;
        }
        lblDescLocal->setText(rs.text(0));
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord) {
            readFailed(e);
            return false;
        }
    }
    if (insert)
        setRed(lblLocalizacao, true);
    return true;
}

// The lot is the last part of the key, so this check also looks the whole key up and decides what
// the window offers. An existing transaction is shown but does not fail the check; an insert over
// it is refused later by lockAndRecheck.
bool TransactionEditor::checkLot()
{
    m_failed[FLot] = false;
    if (m_mode == Mode::Alter)
        return true;
    auto &db = services::session().db();
    const QString company = services::session().CurrentCompany;
    try {
        // A blank lot is valid and is stored as fifteen blanks, with no lookup. Any other lot must
        // already occur in a transaction of the item.
        if (txtLote->text().trimmed().isEmpty()) {
            txtLote->setText(QString(15, QLatin1Char(' ')));
        } else {
            const QString lot = padded(txtLote, 15);
            auto rs = db.openRecordset(QStringLiteral("SELECT ATRNS_LOTE FROM ADMATRNS")
                                       + platform::Conditions()
                                             .equal(QStringLiteral("ATRNS_EMPRESA"), modCode::PadKey(company, 2))
                                             .equal(QStringLiteral("ATRNS_UNIDADE"), modCode::PadKey(m_unit, 8))
                                             .equal(QStringLiteral("ATRNS_COD_ITEM"), modCode::PadKey(txtCodigoItem->text(), 16))
                                             .equal(QStringLiteral("ATRNS_LOTE"), lot)
                                             .where());
            if (rs.eof())
                return fail(FLot, txtLote, QStringLiteral("Lote informado não existe para o item. Verifique e corrija"));
        }
        setRed(lblLote, true);
        // During the repeated checks of a posting the grid holds the values about to be saved;
        // rebuilding it here would reset them all to zero.
        if (!m_silent)
            initComponentGrid();
        const std::optional<StockTransaction> row = services::findTransaction(key());
        if (!row) {
            // Inserting is offered only while the key is free. showNoTransaction then moves the
            // focus to the date, unless the check runs silently.
            cmdIncluir->setEnabled(true);
            showNoTransaction(txtDataOrc);
        } else {
            if (!m_silent)
                showTransaction(*row);
            cmdIncluir->setEnabled(false);
            cmdObservacao->setEnabled(true);
            if (!m_silent && cmdFim->isEnabled())
                cmdFim->setFocus();
        }
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord) {
            readFailed(e);
            return false;
        }
    }
    return true;
}

// Returns true when the date must not be used. A failure to read the closing dates counts as a
// refusal as well, so nothing is posted into a period whose state is unknown. When several periods
// are closed, each message is shown in turn.
bool TransactionEditor::closingDatesRefuse(const QString &d, QWidget *w, int field)
{
    QStringList refusals;
    try {
        refusals = closedPeriodMessages(services::session().CurrentCompany, m_unit, d);
    } catch (const DbError &e) {
        readFailed(e);
        return true;
    }
    for (const QString &message : refusals)
        fail(field, w, message);
    return !refusals.isEmpty();
}

// Runs in both modes: an alteration or deletion checks the stored date, so a transaction in a
// closed period cannot be changed either.
bool TransactionEditor::checkDate()
{
    m_failed[FDate] = false;
    QString digits = txtDataOrc->digits();
    if (digits.trimmed().isEmpty())
        return fail(FDate, txtDataOrc, InvalidDate);
    modCode::ExpandDate6(digits);
    txtDataOrc->setDigits(digits);
    // Only eight digits are parsed, and the parsed date must exist, so day 31 of a 30-day month is
    // refused. The comparison below uses yyyyMMdd text, whose alphabetical order is the order of
    // the dates.
    const QDate date = digits.size() == 8 ? QDate::fromString(digits, QStringLiteral("ddMMyyyy")) : QDate();
    if (!date.isValid())
        return fail(FDate, txtDataOrc, InvalidDate);
    txtDataOrc->setDigits(date.toString(QStringLiteral("ddMMyyyy")));
    const QString d = date.toString(QStringLiteral("yyyyMMdd"));
    // The server's clock decides what is in the future, not the workstation's. Only an insert is
    // tested, because an alteration keeps its stored date.
    if (m_mode == Mode::Insert && d > modCode::ServerNow().toString(QStringLiteral("yyyyMMdd")))
        return fail(FDate, txtDataOrc, QStringLiteral("Data a futuro. Corrija e tente novamente."));
    if (closingDatesRefuse(d, txtDataOrc, FDate))
        return false;
    return true;
}

bool TransactionEditor::checkTime()
{
    // Needs the date to have been checked first, since the test for a future time depends on it.
    m_failed[FTime] = false;
    if (m_mode == Mode::Alter)
        return true;
    QString t = txtHora->text().trimmed();
    ModConverte::AposToSpace(t);
    bool digits = !t.isEmpty();
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            digits = false;
    if (!digits)
        return fail(FTime, txtHora, InvalidTime);
    if (t.size() < 10)
        t = services::timeText(t);
    t = t.left(10);
    // Both sides are two digits, so comparing them as text gives the numeric order: hours up to
    // 23, minutes and seconds up to 59. A time starting with "2360" fails on its minutes.
    if (t.mid(0, 2) > QLatin1String("23") || t.mid(2, 2) > QLatin1String("59") || t.mid(4, 2) > QLatin1String("59"))
        return fail(FTime, txtHora, InvalidTime);
    txtHora->setText(t);
    const QDateTime now = modCode::ServerNow();
    // A time can lie in the future only on the server's current day, because checkDate has refused
    // later dates for an insert. Just the first six digits, hours to seconds, are compared.
    if (services::dateFieldToColumn(txtDataOrc->digits()) == now.toString(QStringLiteral("yyyyMMdd"))
        && t.left(6) > now.toString(QStringLiteral("HHmmss")))
        return fail(FTime, txtHora, QStringLiteral("Hora a futuro, verifique e corrija."));
    return true;
}

bool TransactionEditor::checkApplication()
{
    m_failed[FApp] = false;
    lblDescAplicacao->clear();
    if (txtAplicacao->text().trimmed().isEmpty()) {
        // An insert needs an application. A stored transaction may have none, and is then kept
        // with fifteen blanks.
        if (m_mode == Mode::Insert)
            return fail(FApp, txtAplicacao, QStringLiteral("Aplicação inválida, Não pode estar em branco"));
        txtAplicacao->setText(QString(15, QLatin1Char(' ')));
    } else {
        const QString app = padded(txtAplicacao, 15);
        const QString company = services::session().CurrentCompany;
        if (!ModKQ::IsValidApplication(app, company, ModKQ::ApplicationDataCondition {m_unit, true}))
            return fail(FApp, txtAplicacao, QStringLiteral("Aplicação não cadastrada ou sem permissão. Verifique e corrija"));
        lblDescAplicacao->setText(ModKQ::GetApplicationDesc(app, QStringLiteral("N")));
        const QString closed = ModKQ::GetApplicationCloseDate(app);
        // "FALSE" says that the application is not closed; any other answer is taken as its
        // closing date, and a blank or zero one is refused because nothing could be compared with
        // it.
        if (closed != QLatin1String("FALSE")) {
            if (closed.trimmed().isEmpty() || closed == QLatin1String("00000000"))
                return fail(FApp, txtAplicacao,
                            QStringLiteral("Aplicação já encerrada, mas sem data de encerramento. Verifique e corrija"));
            // Refused only when the transaction is later than the closing date; one on the closing
            // day itself still passes.
            if (services::dateFieldToColumn(txtDataOrc->digits()) > closed.trimmed())
                return fail(FApp, txtAplicacao, QStringLiteral("Aplicação já encerrada para esta data, data de encerramento ")
                                                    + services::showDate(closed) + QStringLiteral(". Verifique e corrija"));
        }
    }
    if (!m_silent) {
        grdCadOrca->setFocus();
        grdCadOrca->setRow(1);
        grdCadOrca->setCol(2);
    }
    return true;
}

// The order matters: the document check sets the sign, the lot check needs the other key fields
// padded, and the time and application checks use the date already brought to eight digits.
// Deletions leave the application out, so a closed application does not prevent them.
bool TransactionEditor::validateTransactionFields(bool withApplication)
{
    // The Enter checks in their order, silently; the first refusal stops.
    m_silent = true;
    const bool ok = checkDocument() && checkNumber() && checkLocation() && checkLot() && checkDate() && checkTime()
                    && (!withApplication || checkApplication());
    m_silent = false;
    return ok;
}

// ---------------------------------------------------------------- key fields changed

void TransactionEditor::keysChanged(int from)
{
    // An alteration has a fixed key and no insert button, so there is nothing to take back and
    // cmdIncluir must not be used.
    if (m_mode != Mode::Insert)
        return;
    cmdIncluir->setEnabled(false);
    cmdObservacao->setEnabled(false);
    QLabel *labels[] = {lblDocumento, lblNumero, lblLocalizacao, lblLote};
    // The marks are removed from the changed field and at most the two after it: from 0 that is
    // document, number and location, from 1 number, location and lot, from 3 just the lot.
    const int last = std::min(from + 2, 3);
    for (int i = from; i <= last; ++i)
        setRed(labels[i], false);
}

// ---------------------------------------------------------------- cell editing

void TransactionEditor::editCell()
{
    FlexGrid *g = grdCadOrca;
    // The heading row and the name columns cannot be edited. The component count is tested too,
    // because the grid keeps one empty body row when there are no components.
    if (g->Row() < 1 || g->Col() < 2 || m_components == 0)
        return;
    ModAjuG::OpenCellEditor(g, txtValor1);
}

// Stores the typed amount in the current cell and moves on. A refused amount sets the editor to
// "0" and returns the focus to the grid, without touching the cell.
void TransactionEditor::valueEntered()
{
    FlexGrid *g = grdCadOrca;
    const QString text = txtValor1->text().trimmed();
    Currency v;
    // The empty text is tested first because readCell would accept it as zero, while Enter on an
    // empty editor is treated as invalid.
    bool numeric = !text.isEmpty() && readCell(text, &v);
    // An amount with too many digits may fail to convert at all. This test comes before the
    // general one so that the user is told that it is too large, not that it is invalid.
    if (!numeric && tooLargeAmount(text)) {
        platform::prompter().message(ValueTooLargeMessage, platform::Prompter::Icon::Warning);
        txtValor1->setText(QStringLiteral("0"));
        g->setFocus();
        return;
    }
    if (!numeric || v < Currency()) {
        platform::prompter().message(InvalidValue, platform::Prompter::Icon::Warning);
        txtValor1->setText(QStringLiteral("0"));
        g->setFocus();
        return;
    }
    // Raw values carry four decimals, so this limit is 9999999999.99. A negative value has one
    // digit less in its column: 5000000000.00 passes here, but under a document with a minus it is
    // refused by postingFits.
    if (v > Currency::fromRaw(99999999999900LL)) {
        platform::prompter().message(ValueTooLargeMessage, platform::Prompter::Icon::Warning);
        txtValor1->setText(QStringLiteral("0"));
        g->setFocus();
        return;
    }
    g->setText(cellText(v));
    // Enter walks through the three currencies of a component, then to the first currency of the
    // next: from row 1, column 4 to row 2, column 2. After the last cell the focus leaves the
    // grid.
    if (g->Col() < 4) {
        g->setCol(g->Col() + 1);
        g->setFocus();
    } else if (g->Row() < g->Rows() - 1) {
        g->setRow(g->Row() + 1);
        g->setCol(2);
        g->setFocus();
    } else {
        afterLastCell();
    }
}

// The action button can be disabled, for instance while the key is not accepted or the transaction
// is already in accounting; the focus then goes to the button that leaves the window.
void TransactionEditor::afterLastCell()
{
    QPushButton *action = m_mode == Mode::Insert ? cmdIncluir : cmdAlterar;
    if (action->isEnabled())
        action->setFocus();
    else if (cmdFim->isEnabled())
        cmdFim->setFocus();
}

// The target is clamped to the value cells, so moving right from column 4 or up from row 1 stays
// where it is. The text in the editor is not stored by this; only Enter does that, through
// valueEntered.
void TransactionEditor::moveCell(int dRow, int dCol)
{
    FlexGrid *g = grdCadOrca;
    const int r = std::clamp(g->Row() + dRow, 1, std::max(1, g->Rows() - 1));
    const int c = std::clamp(g->Col() + dCol, 2, 4);
    g->setRow(r);
    g->setCol(c);
    g->setFocus();
}

// ---------------------------------------------------------------- posting

std::optional<StockTransaction> TransactionEditor::readStored()
{
    return services::findTransaction(key());
}

// Runs a posting from checks to refresh. Its steps must keep their order: validate, lock, recheck,
// write, release, and only then report or reload, so that no other user waits for the item while
// this window shows a message.
void TransactionEditor::post(Posting kind)
{
    ModCMDFoc::DisableNavButtons(this, QStringLiteral("N"));
    const std::optional<CostValues> values = postingValues(kind);
    const TransactionKey k = key();
    std::optional<StockTransaction> stored;
    // No release is needed on this way out: either the lock was never taken, or lockAndRecheck has
    // already given it back.
    if (!values || !lockAndRecheck(kind, k, *values, stored)) {
        ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
        return;
    }
    disableWhilePosting();
    std::optional<DbError> fatal;
    // The database transaction has ended, by commit or rollback, when this returns. Releasing the
    // item any earlier would let another posting start from values that are not final.
    const bool committed = writePosting(kind, k, *values, stored, fatal);
    if (committed)
        ReleaseItemAfterCommit(k.item, lblComentario);
    else
        ReleaseItem(k.item, lblComentario);
    setBusy(false);
    // An error that closes the application is reported only after the lock has been released,
    // since nothing after this point would release it.
    if (fatal) {
        modCode::ReportAndClose(*fatal);
        return;
    }
    ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
    showAfterPosting(kind, committed);
}

std::optional<CostValues> TransactionEditor::postingValues(Posting kind)
{
    // The checks are repeated because fields may have changed since their Enter, and the database
    // too. They come before the grid is read because they set the sign that the values take.
    if (!validateTransactionFields(kind != Posting::Delete))
        return std::nullopt;
    const CostValues values = signedValuesFromGrid();
    // A deletion writes none of the grid's values, since the accumulator then works from the
    // stored ones, so their size does not matter.
    if (kind != Posting::Delete && !postingFits(values)) {
        platform::prompter().message(ValueTooLargeMessage, platform::Prompter::Icon::Warning);
        return std::nullopt;
    }
    return values;
}

// On true the item is locked and the caller must release it; on false it is not held by this
// window. `stored` receives the row as read under the lock, which writePosting needs for an
// alteration or deletion.
bool TransactionEditor::lockAndRecheck(Posting kind, const TransactionKey &k, const CostValues &values,
                                       std::optional<StockTransaction> &stored)
{
    if (LockItem(k.item)) {
        platform::prompter().message(ItemInUseMessage);
        return false;
    }
    // Under the lock: the key and the stock card as they stand now. A refusal releases the lock
    // before its message.
    std::function<void()> refusal;
    try {
        // The row is read again because another user may have inserted, altered or deleted it
        // between the checks and the lock.
        stored = readStored();
        if (kind == Posting::Insert && stored) {
            refusal = [] { platform::prompter().message(AlreadyExists, platform::Prompter::Icon::Warning); };
        } else if (kind != Posting::Insert && !stored) {
            refusal = [] { platform::prompter().message(TransactionGoneMessage, platform::Prompter::Icon::Warning); };
        } else {
            const bool insert = kind == Posting::Insert;
            // An alteration or deletion is judged at the instant stored in the row, since neither
            // moves the transaction; an insert takes the instant typed in the window.
            const QString time = insert ? txtHora->text() : stored->time;
            const QString date = insert ? txtDataOrc->digits() : services::dateColumnToField(stored->date);
            const QString mode = kind == Posting::Delete ? QStringLiteral("DEL")
                                                         : (insert ? QStringLiteral("INC") : QStringLiteral("ALT"));
            // The returned flag is not needed: a refusal or an error report is handed back in
            // `refusal`, which stays empty when the card is accepted.
            CheckStockCardNegative(mode, k, date, time, values, &refusal);
        }
    } catch (const DbError &e) {
        ReleaseItem(k.item, lblComentario);
        readFailed(e);
        return false;
    }
    if (refusal) {
        ReleaseItem(k.item, lblComentario);
        refusal();
        return false;
    }
    return true;
}

void TransactionEditor::disableWhilePosting()
{
    // The buttons are disabled before events are processed; otherwise a second click waiting in
    // the queue could start another posting inside this one. showAfterPosting enables again what
    // fits the new state.
    for (QPushButton *b : {cmdIncluir, cmdAlterar, cmdExcluir})
        if (b)
            b->setEnabled(false);
    cmdObservacao->setEnabled(false);
    setBusy(true);
    QApplication::processEvents();
}

bool TransactionEditor::writePosting(Posting kind, const TransactionKey &k, const CostValues &values,
                                     const std::optional<StockTransaction> &stored, std::optional<DbError> &fatal)
{
    // What the item's accumulator takes: the new values, the change, or the stored values taken out.
    CostValues delta = values;
    // The accumulator already contains the stored values, so an alteration adds just the
    // difference: a value changed from 100 to 130 adds 30, and one changed from 100 to 80 adds
    // -20. A deletion adds the opposite of what is stored, so -40 gives +40.
    if (kind == Posting::Alter)
        for (int i = 0; i < services::CostValueCount; ++i)
            delta.values[i] = values.values[i] - stored->values.values[i];
    else if (kind == Posting::Delete)
        for (int i = 0; i < services::CostValueCount; ++i)
            delta.values[i] = -stored->values.values[i];
    try {
        // The row and the accumulator must change together. Leaving this scope without commit
        // undoes both, whether through an exception or because UpdateItemCostAccumulator returned
        // false, which has then already told the user why.
        platform::Transaction tx(services::session().db());
        writeRow(kind, k, values);
        if (UpdateItemCostAccumulator(ItemRef {k.company, k.unit, k.item}, delta)) {
            tx.commit();
            return true;
        }
    } catch (const DbError &e) {
        // The transaction scope has rolled back.
        if (e.number() == DbError::RecordLocked) {
            platform::prompter().message(kind == Posting::Delete ? RecordLockedMessage + QLatin1Char('.') : RecordLockedMessage,
                                         platform::Prompter::Icon::Warning);
        } else if (kind == Posting::Delete && e.number() == DbError::DriverFailure) {
            // On a deletion a driver failure is explained to the user as other records still
            // referring to the transaction.
            platform::prompter().message(
                QStringLiteral("Informações não podem ser excluídas, há registros associados a elas."),
                platform::Prompter::Icon::Warning);
        } else if (e.number() != DbError::NoCurrentRecord) {
            // Kept for post() to report, because the item is still locked at this point.
            fatal = e;
        }
    }
    return false;
}

// Must run inside the caller's database transaction: a deletion takes two statements, and none of
// them may stand without the accumulator's update.
void TransactionEditor::writeRow(Posting kind, const TransactionKey &k, const CostValues &values)
{
    auto &db = services::session().db();
    switch (kind) {
    case Posting::Insert: {
        // The fields not set here, the quantity among them, keep the defaults of StockTransaction.
        StockTransaction t;
        t.key = k;
        t.date = services::dateFieldToColumn(txtDataOrc->digits());
        t.time = txtHora->text();
        t.sign = m_sign;
        t.application = txtAplicacao->text();
        t.values = values;
        db.execute(services::insertSql(t));
        break;
    }
    case Posting::Alter: {
        platform::Statement update(QStringLiteral("UPDATE ADMATRNS SET "));
        // Each value adds its column and a trailing comma, so the application has to follow as the
        // last assignment. Identity, date, time, sign and quantity are not part of the update and
        // stay as stored.
        for (int i = 0; i < services::CostValueCount; ++i)
            update.bind(services::valueColumnName(i) + QStringLiteral(" = ?, "), boundMoney(values.values[i]));
        update.bind(QStringLiteral("ATRNS_APLICACAO = ? WHERE "), modCode::PadKey(txtAplicacao->text(), 15));
        db.execute(update + services::identityCondition(k).joined());
        break;
    }
    case Posting::Delete:
        db.execute(platform::Statement(QStringLiteral("DELETE FROM ADMATRNS  WHERE ")) + services::identityCondition(k).joined());
        // The observation lines go with their transaction; left behind, they would show up again
        // for a later transaction with the same key.
        db.execute(deleteObservationStatement(k));
        break;
    }
}

// Reloads from the database after success and failure alike, so the window shows what is stored
// and not what was typed. m_showingSaved is set only for a committed posting and restored at the
// end.
void TransactionEditor::showAfterPosting(Posting kind, bool committed)
{
    const bool showingSaved = m_showingSaved;
    m_showingSaved = committed;
    if (kind == Posting::Insert) {
        checkLot();
        QApplication::processEvents();
        txtDocumento->setFocus();
        // The inserted transaction stays visible, but its key is no longer accepted: the user must
        // confirm a key again before another insert is offered.
        keysChanged(0);
    } else {
        loadTransactionByKey();
        QApplication::processEvents();
        cmdFim->setFocus();
    }
    m_showingSaved = showingSaved;
}

void TransactionEditor::readFailed(const DbError &e)
{
    // The message for a locked record says that the data could not be saved. While a committed
    // posting is being shown again that would be false, so a lock met by this mere reading is
    // passed over.
    if (e.number() == DbError::RecordLocked && m_showingSaved)
        return;
    modCode::WarnLockedOrClose(e, RecordLockedMessage);
}

void TransactionEditor::save() { post(Posting::Insert); }
void TransactionEditor::alter() { post(Posting::Alter); }
void TransactionEditor::remove() { post(Posting::Delete); }

void TransactionEditor::loadTransactionByKey()
{
    // The messages and the event processing below can deliver another queued call of this method
    // before the first has ended; the flag makes that call do nothing.
    if (m_loading)
        return;
    m_loading = true;
    m_loadedSinceFocus = true;
    // The destructor clears the flag on every way out, including the early returns; a flag left
    // set would block all later loading.
    struct Reset { bool &b; ~Reset() { b = false; } } reset {m_loading};
    if (!m_silent)
        initComponentGrid();
    if (m_paramsMissing) {
        platform::prompter().message(ParamsMissing);
        closeWindow();
        return;
    }
    std::optional<StockTransaction> row;
    try {
        row = readStored();
    } catch (const DbError &e) {
        if (e.number() != DbError::NoCurrentRecord) {
            readFailed(e);
            return;
        }
    }
    if (!row) {
        // Without a stored row there is nothing to alter or delete. Only the observations may
        // still be reachable, which showNoTransaction decides.
        cmdAlterar->setEnabled(false);
        cmdExcluir->setEnabled(false);
        showNoTransaction(txtAplicacao);
        return;
    }
    for (QLabel *l : {lblDocumento, lblNumero, lblLocalizacao, lblLote})
        setRed(l, true);
    if (!m_silent)
        showTransaction(*row);
    else
        m_sign = row->sign;
    // A transaction already taken into accounting is displayed but locked: neither its values nor
    // its observations can be opened from here.
    if (!row->accountingFlag.trimmed().isEmpty()) {
        platform::prompter().message(QStringLiteral("Lançamento Contabilizado, verifique e corrija."),
                                     platform::Prompter::Icon::Warning);
        cmdAlterar->setEnabled(false);
        cmdExcluir->setEnabled(false);
        cmdObservacao->setEnabled(false);
        setFocus();
        return;
    }
    cmdAlterar->setEnabled(true);
    cmdObservacao->setEnabled(true);
    // Only a transaction of values alone can be deleted here. One that moved quantity may have its
    // values altered, but the row itself must stay.
    cmdExcluir->setEnabled(row->quantity.isZero());
}

// Nothing is written to the database. An insert starts again from an empty key; an alteration
// keeps its key and application and only sets the shown values and quantity to zero.
void TransactionEditor::clearEditor()
{
    if (m_mode == Mode::Insert) {
        cmdIncluir->setEnabled(false);
        cmdObservacao->setEnabled(false);
        for (QLineEdit *e : {txtDocumento, txtNumero, txtLocalizacao, txtLote, txtHora, txtAplicacao})
            e->clear();
        txtDataOrc->setDigits(QString());
        for (QLabel *l : {lblDescDocumento, lblDescLocal, lblDescAplicacao})
            l->clear();
    }
    m_quantity = {};
    lblQuantidade->setText(QStringLiteral("0"));
    initComponentGrid();
    if (m_mode == Mode::Insert) {
        txtDocumento->setFocus();
    } else {
        grdCadOrca->setFocus();
        grdCadOrca->setRow(1);
        grdCadOrca->setCol(2);
    }
}

// ---------------------------------------------------------------- observations and closing

void TransactionEditor::openObservationForm()
{
    // The editor is disabled while the observation window is open, so the key copied into that
    // window cannot change meanwhile. observationClosed enables it again, which is why the closing
    // signal is connected before the window is shown.
    setEnabled(false);
    auto *w = new frmMovKQCtrDetObs;
    m_observations = w;
    w->txtCodigoItem->setText(txtCodigoItem->text());
    w->lblDescricao->setText(lblDescricao->text());
    w->lblDescProcedencia->setText(lblDescProcedencia->text());
    w->lblDescUnidMedida->setText(lblDescUnidMedida->text());
    w->txtDocumento->setText(txtDocumento->text());
    w->lblDescDocumento->setText(lblDescDocumento->text());
    w->txtNumero->setText(txtNumero->text());
    w->txtLocalizacao->setText(txtLocalizacao->text());
    w->lblDescLocal->setText(lblDescLocal->text());
    w->txtLote->setText(txtLote->text());
    w->XFormulario->setText(objectName());
    connect(w, &ChildWindow::closing, this, &TransactionEditor::observationClosed);
    services::ShowChildWindow(w);
    QWidget *frame = window();
    // The shown window may sit inside a container; then the container has to be moved, not the
    // form within it.
    QWidget *target = w->parentWidget() ? w->parentWidget() : w;
    target->move(frame->pos() + QPoint(px(200), px(300)));
    w->cmdLimpar->setFocus();
}

void TransactionEditor::observationClosed()
{
    PChave->setText(QStringLiteral("Voltar"));
    setEnabled(true);
    activateWindow();
    cmdFim->setFocus();
}

// ---------------------------------------------------------------- keys and focus

void TransactionEditor::showUnitList(const QString &caption, const QString &head, const QString &prefix,
                                     const platform::Statement &tail)
{
    // `head` must end right after the company column's equals sign, because the first placeholder
    // is appended to it. With the prefix "ALOCA_" the text goes on as "?  AND  ALOCA_UNIDADE = ?".
    // Company and unit are bound in that order, and the values carried by `tail` follow them.
    services::ShowLookup(caption, platform::Statement(head + QStringLiteral("?  AND  ") + prefix + QStringLiteral("UNIDADE = ?"),
                                                      {modCode::PadKey(services::session().CurrentCompany, 2),
                                                       modCode::PadKey(m_unit, 8)})
                                      + tail);
}

// True means that the key has been used up. In the cell editor the arrows therefore move between
// cells and not within the text.
bool TransactionEditor::keyPressed(QWidget *w, QKeyEvent *k)
{
    if (w == txtValor1) {
        switch (k->key()) {
        case Qt::Key_Left: moveCell(0, -1); return true;
        case Qt::Key_Right: moveCell(0, 1); return true;
        case Qt::Key_Up: moveCell(-1, 0); return true;
        case Qt::Key_Down: moveCell(1, 0); return true;
        default: return false;
        }
    }
    if (w == grdCadOrca && k->key() == Qt::Key_Delete) {
        // The cell is emptied, not set to "0"; signedValuesFromGrid reads it as zero all the same.
        if (grdCadOrca->Row() >= 1 && grdCadOrca->Col() >= 2)
            grdCadOrca->setText(QString());
        return true;
    }
    return false;
}

void TransactionEditor::focusEntered(QWidget *w)
{
    // A window that came back from a dialog gives no entry into the field.
    if (focusReason() == Qt::ActiveWindowFocusReason || focusReason() == Qt::PopupFocusReason)
        return;
    // Entering a key field of an insert takes back its acceptance, even if nothing is typed, so
    // its Enter check has to run again.
    const bool insert = m_mode == Mode::Insert;
    if (w == txtDocumento && insert) {
        keysChanged(0);
        if (m_paramsMissing) {
            platform::prompter().message(ParamsMissing);
            // Closing is queued so that the window is not closed while its own focus event is
            // still being handled.
            QMetaObject::invokeMethod(this, &ChildWindow::closeWindow, Qt::QueuedConnection);
        }
    } else if (w == txtNumero) {
        keysChanged(1);
    } else if (w == txtLocalizacao) {
        keysChanged(2);
    } else if (w == txtLote) {
        keysChanged(3);
    } else if (w == txtAplicacao && !insert) {
        // When altering, entering the application field is what loads the transaction. It is
        // skipped once after the application search and while the loaded data is still current,
        // since a reload would discard typed values.
        if (m_skipReload)
            m_skipReload = false;
        else if (!m_loadedSinceFocus)
            QMetaObject::invokeMethod(this, &TransactionEditor::loadTransactionByKey, Qt::QueuedConnection);
    }
}

void TransactionEditor::focusLeft(QWidget *w)
{
    // Leaving the application field makes the next entry load the transaction again. Switching to
    // another window or opening a popup does not count as leaving.
    if (w == txtValor1)
        txtValor1->setVisible(false);
    else if (w == txtAplicacao && focusReason() != Qt::ActiveWindowFocusReason && focusReason() != Qt::PopupFocusReason)
        m_loadedSinceFocus = false;
}

// Called when the complete key has no stored row. `next` receives the focus unless the checks run
// silently, as they do during a posting.
void TransactionEditor::showNoTransaction(QWidget *next)
{
    // The key has no transaction: observation lines left from an earlier one can still be seen.
    bool lines = false;
    try {
        lines = ObservationExists(key());
    } catch (const DbError &e) {
        // A failed lookup does not stop the user: the error is shown, `lines` stays false and the
        // observation button is disabled.
        if (e.number() == DbError::RecordLocked)
            readFailed(e);
        else if (e.number() != DbError::NoCurrentRecord)
            modCode::ShowError(e, QStringLiteral("Erro verificando a observação do registro"));
    }
    cmdObservacao->setEnabled(lines);
    m_quantity = {};
    lblQuantidade->setText(QStringLiteral("0"));
    if (!m_silent)
        next->setFocus();
}

} // namespace transactions
