/*
 * Adds a balance for an item at a location and lot that has none yet, posted as a stock entry. The
 * opener fills the heading with setItem(); the user then goes through location, lot and quantity,
 * each checked as the focus moves on. checkLot() depends on the accepted location and on the
 * origin label, keeps the lot's date in m_entryDate and enables cmdIncluir, while editing or
 * entering either key field disables it again. include() repeats the three checks, builds the
 * adjustment and its BalanceStep from the fields and posts them.
 */
#include "inventory/frmMovKQInTI.h"

#include "inventory/InventoryRecords.h"
#include "inventory/StockAdjustment.h"
#include "inventory/WindowParts.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/FieldBehaviour.h"
#include "services/ItemHeader.h"
#include "services/LookupDialog.h"
#include "services/ModConverte.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/StockTransaction.h"
#include "services/modCode.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ws = platform::workstation;
using services::session;

namespace inventory {

namespace {

const QString QuantityForm = QStringLiteral("###,###,##0.000");
const QString Red = QStringLiteral("color: red");

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

// Built once, on the first call, so the reference stays valid for the base class and for later
// calls. Function code and menu caption are the same as those of frmMovKQInT.
const services::WindowIdentity &frmMovKQInTI::identity()
{
    static const services::WindowIdentity id = [] {
        services::WindowIdentity i;
        i.name = QStringLiteral("frmMovKQInTI");
        i.title = QStringLiteral("Incluir Valor de Transação");
        i.functionCode = 224;
        i.menuCaption = QStringLiteral("2.2.4-. Atualiza Saldos por Anomalia");
        return i;
    }();
    return id;
}

frmMovKQInTI::frmMovKQInTI(QWidget *parent) : ChildWindow(identity(), parent)
{
    setObjectName(identity().name);
    setWindowTitle(identity().title);
    setProperty("FixedFrame", true);
    m_unit = ModKQ::GetDefaultUnit();

    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    txtCodigoItem = lineEdit(this, "txtCódigoItem", ItemWidth);
    txtCodigoItem->setEnabled(false);
    lblDescricao = sunkenLabel(this, "lblDescrição");
    lblDescProcedencia = sunkenLabel(this, "lblDescProcedencia");
    lblDescUnidMedida = sunkenLabel(this, "lblDescUnidMedida");
    txtLocalizacao = lineEdit(this, "txtLocalização", LocationWidth);
    lblDescLocal = sunkenLabel(this, "lblDescLocal");
    txtLote = lineEdit(this, "txtLote", LotWidth);
    txtQuantidade = lineEdit(this, "txtQuantidade", 15);
    txtQuantidade->setAlignment(Qt::AlignRight);
    txtQuantidade->setText(QStringLiteral("0"));
    txtObservacoes = new QPlainTextEdit(this);
    txtObservacoes->setObjectName(QStringLiteral("txtObservações"));
    txtObservacoes->setFont(QFont(QStringLiteral("Courier New"), 8));
    txtObservacoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblLocalizacao = new QLabel(QStringLiteral("Localização"), this);
    lblLote = new QLabel(QStringLiteral("Lote"), this);

    services::placeItemHeading(this, grid, txtCodigoItem, lblDescricao, lblDescProcedencia, lblDescUnidMedida);
    grid->addWidget(lblLocalizacao, 2, 0);
    grid->addWidget(txtLocalizacao, 3, 0);
    grid->addWidget(lblDescLocal, 3, 1, 1, 2);
    grid->addWidget(lblLote, 2, 3);
    grid->addWidget(txtLote, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 2, 4);
    grid->addWidget(txtQuantidade, 3, 4);
    grid->addWidget(new QLabel(QStringLiteral("Observação"), this), 4, 0);
    grid->addWidget(txtObservacoes, 5, 0, 1, 5);

    auto *buttons = services::AddButtonRow(outer);
    cmdIncluir = services::AddActionButton(this, buttons, "cmdIncluir", QStringLiteral("&Incluir"),
                                           QStringLiteral("Incluir registro do item"));
    cmdLimpar = services::AddActionButton(this, buttons, "cmdLimpar", QStringLiteral("&Limpar"),
                                          QStringLiteral("Cancelar a operação em andamento"));
    cmdFim = services::AddActionButton(this, buttons, "cmdFim", QStringLiteral("&Voltar"),
                                       QStringLiteral("Terminar a execução do programa"));
    cmdIncluir->setEnabled(false);
    setHint(txtLocalizacao, QStringLiteral("Informe o código da Localização. F2- Consulta Localizações."));
    setHint(txtLote, QStringLiteral("Informe o código da Lote. F2- Consulta Lotes."));
    setHint(txtQuantidade, QStringLiteral("Informe a quantidade inventariada."));
    setHint(txtObservacoes, QStringLiteral("Informe quaisquer observações e comentários sobre o registro"));
    addHintLine(outer);

    connect(cmdIncluir, &QPushButton::clicked, this, [this] { guarded([this] { include(); }); });
    connect(cmdLimpar, &QPushButton::clicked, this, [this] { clear(); });
    connect(cmdFim, &QPushButton::clicked, this, [this] {
        requestRefresh();
        closeWindow();
    });
    // A new location also puts the lot check out of date, so it resets both captions; a new lot
    // leaves the location accepted. Qt emits textEdited for typing, not for setText(), so the
    // rewriting done by acceptKey() does not undo a check.
    connect(txtLocalizacao, &QLineEdit::textEdited, this, [this] { resetLabels(true); });
    connect(txtLote, &QLineEdit::textEdited, this, [this] { resetLabels(false); });
    // A passing check sends the focus on (a database failure keeps it); F2 lists the locations
    // and the lots.
    const auto guardedCheck = [this](bool (frmMovKQInTI::*check)()) {
        return [this, check] {
            bool ok = false;
            guarded([&] { ok = (this->*check)(); });
            return ok;
        };
    };
    chain().add(txtLocalizacao).check(guardedCheck(&frmMovKQInTI::checkLocation)).next(txtLote).onF2([this] { listLocations(); });
    chain().add(txtLote).check(guardedCheck(&frmMovKQInTI::checkLot)).next(txtQuantidade).onF2([this] { listLots(); });
    chain().add(txtQuantidade).check([this] { return checkQuantity(); }).next(txtObservacoes);
    chain().add(txtObservacoes).onEnter([this] { newLine(); });
    watchControls();
}

frmMovKQInTI::~frmMovKQInTI() = default;

// Pads the item to the key width and empties the entry fields. The origin text is more than
// display: checkLot() and listLots() choose their table by it.
void frmMovKQInTI::setItem(const QString &item, const QString &description, const QString &origin,
                           const QString &unitOfMeasure)
{
    ModCMDFoc::ShowValue(txtCodigoItem, modCode::PadKey(item, ItemWidth));
    lblDescricao->setText(description);
    lblDescProcedencia->setText(origin);
    lblDescUnidMedida->setText(unitOfMeasure);
    txtLocalizacao->clear();
    lblDescLocal->clear();
    txtLote->clear();
    txtQuantidade->clear();
    txtObservacoes->clear();
}

// Withdraws an acceptance: the button goes off and the red captions return to normal. The lot
// caption is reset in both cases, because its check was made for one particular location.
void frmMovKQInTI::resetLabels(bool location)
{
    cmdIncluir->setEnabled(false);
    if (location)
        lblLocalizacao->setStyleSheet(QString());
    lblLote->setStyleSheet(QString());
}

// Going back into a key field counts like an edit, so the lot has to pass its check again before
// cmdIncluir comes on.
void frmMovKQInTI::focusEntered(QWidget *control)
{
    if (control == txtLocalizacao)
        resetLabels(true);
    else if (control == txtLote)
        resetLabels(false);
}

void frmMovKQInTI::focusLeft(QWidget *control)
{
    if (qobject_cast<QPushButton *>(control))
        hintLine()->clear();
}

// ---- the checks --------------------------------------------------------------------------------

bool frmMovKQInTI::acceptKey(QLineEdit *field, int width, const QString &blankMessage)
{
    if (field->text().trimmed().isEmpty()) {
        refuse(field, blankMessage);
        return false;
    }
    field->setText(keyText(field->text(), width));
    return true;
}

// Refuses, in this order, a blank code, a block of the item at the location, a block of the user
// there, and a location that is missing or marked E. The description and the red caption appear
// after the last of these tests.
bool frmMovKQInTI::checkLocation()
{
    lblDescLocal->clear();
    if (!acceptKey(txtLocalizacao, LocationWidth, QStringLiteral("Código de Localização inválido, não pode estar em branco.")))
        return false;
    const QString location = txtLocalizacao->text();
    const QString company = modCode::PadKey(session().CurrentCompany, 2);
    if (ModKQ::IsItemBlockedAtLocation(company, m_unit, txtCodigoItem->text(), location)) {
        refuse(txtLocalizacao, QStringLiteral("Sem permissão para Comc. Code do Item/Localização. Verifique e corrija"));
        return false;
    }
    if (ModKQ::IsLocationBlockedForUser(company, m_unit, location, QStringLiteral("E"))) {
        refuse(txtLocalizacao, QStringLiteral("Sem permissão para Orgão/Localização. Verifique e corrija"));
        return false;
    }
    // In SQL a comparison with NULL is not true, so this condition also leaves out a location
    // whose ALOCA_GENERICO is NULL. That agrees with frmMovKQInT, which does not list such
    // balances.
    auto rs = session().db().openRecordset({
        QStringLiteral("SELECT ALOCA_DESCRICAO FROM GRLALOCA WHERE ALOCA_EMPRESA = ? AND ALOCA_UNIDADE = ?"
                       " AND ALOCA_LOCALIZACAO = ? AND ALOCA_GENERICO <> 'E'"),
        {company, modCode::PadKey(m_unit, 8), location}});
    if (rs.eof()) {
        refuse(txtLocalizacao, QStringLiteral("Localização não cadastrada ou de Expedição. Verifique e corrija"));
        return false;
    }
    lblDescLocal->setText(rs.text(0));
    lblLocalizacao->setStyleSheet(Red);
    return true;
}

// Accepts a lot that has no balance yet at this location but does have a dated lot record for the
// item. The date is cleared first, so a refused lot cannot leave the date of an earlier one
// behind.
bool frmMovKQInTI::checkLot()
{
    m_entryDate.clear();
    if (!acceptKey(txtLote, LotWidth, QStringLiteral("Informe o Lote para o item.")))
        return false;
    const QString lot = txtLote->text();
    const QVariantList key {modCode::PadKey(session().CurrentCompany, 2), modCode::PadKey(m_unit, 8),
                            txtCodigoItem->text()};
    {
        auto rs = session().db().openRecordset({
            QStringLiteral("SELECT AESTQ_LOTE FROM ADMAESTQ WHERE AESTQ_EMPRESA = ? AND AESTQ_UNIDADE = ?"
                           " AND AESTQ_COD_ITEM = ? AND AESTQ_LOCALIZACAO = ? AND AESTQ_LOTE = ?"),
            key + QVariantList {txtLocalizacao->text(), lot}});
        // An existing pair is refused because this dialog inserts a new balance; the quantity of
        // an existing one is changed in the grid of frmMovKQInT.
        if (!rs.eof()) {
            refuse(txtLote, LocationLotExistsMessage);
            return false;
        }
    }
    lblLote->setStyleSheet(Red);
    // The lot records of the item's kind of origin.
    const bool bought = ModKQ::CheckProcedenciaF(lblDescProcedencia->text());
    // Both statements take the same four parameters and return one column named DATA, so the code
    // after them need not know which table was read.
    const QString sql = bought
        ? QStringLiteral("SELECT AMDLC_DATA_ENT AS DATA FROM CGQAMDLC WHERE AMDLC_EMPRESA = ? AND AMDLC_UNIDADE = ?"
                         " AND AMDLC_COD_ITEM = ? AND AMDLC_NS_MP = ? ORDER BY 1 ")
        : QStringLiteral("SELECT ARCRD_DATA_ENTR AS DATA FROM CGQARCRD WHERE ARCRD_EMPRESA = ? AND ARCRD_UNIDADE = ?"
                         " AND ARCRD_COD_ITEM = ? AND ARCRD_NS_MP = ? ORDER BY 1 ");
    QString date;
    {
        // With ORDER BY 1 the first record has the lowest date, and that one is kept when the lot
        // has several. A blank date or one of eight zeros is treated like a missing record.
        auto rs = session().db().openRecordset({sql, key + QVariantList {lot}});
        if (!rs.eof())
            date = rs.text(0);
    }
    if (date.trimmed().isEmpty() || date == QLatin1String("00000000")) {
        refuse(txtLote, QStringLiteral("Não existe referência para o Lote informado. Verifique e corrija"));
        return false;
    }
    m_entryDate = date;
    cmdIncluir->setEnabled(true);
    return true;
}

bool frmMovKQInTI::checkQuantity()
{
    Quantity q;
    // The tests run from left to right, so q is compared after it has been read. The value is then
    // rounded to three decimals and written back, 2.3456 becoming 2.346, and include() reads that
    // text.
    const bool ok = ws::toCurrency(txtQuantidade->text().trimmed(), &q) && q > Quantity()
        && q <= Quantity::fromInt(922337203685477LL);
    if (!ok) {
        platform::prompter().message(BadQuantityMessage);
        txtQuantidade->setFocus();
        txtQuantidade->selectAll();
        return false;
    }
    txtQuantidade->setText(ws::format(q.rounded(3), QuantityForm));
    return true;
}

// The && stops at the first refusal and fixes the order, which matters because checkLot() reads
// the location that checkLocation() has just written back.
bool frmMovKQInTI::validateNewStockRow()
{
    bool ok = false;
    inCheckMode([&] { ok = checkLocation() && checkLot() && checkQuantity(); });
    return ok;
}

// ---- the observation field ---------------------------------------------------------------------

void frmMovKQInTI::newLine()
{
    // Enter starts the next 55-character line: the text is padded to one character past it and
    // the caret stands before that last blank.
    QString text = txtObservacoes->toPlainText();
    const int width = services::ObservationLineWidth;
    int caret;
    if (!text.isEmpty() && text.size() % width == 0) {
        caret = int(text.size()) - 1;
    } else {
        // With 10 characters and a width of 55 the target is (0 + 1) * 55 + 1 = 56 and the caret
        // goes to 55, the start of the second line. Enter again, now with 56 characters, gives 111
        // and caret 110.
        const int target = (int(text.size()) / width + 1) * width + 1;
        text = text.leftJustified(target, u' ');
        txtObservacoes->setPlainText(text);
        caret = target - 1;
    }
    QTextCursor c = txtObservacoes->textCursor();
    c.setPosition(caret);
    txtObservacoes->setTextCursor(c);
}

bool frmMovKQInTI::keyPressed(QWidget *control, QKeyEvent *event)
{
    // A line feed (Ctrl+Enter) is dropped.
    return control == txtObservacoes && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier);
}

// Uses the same company, unit and not-E conditions as checkLocation(), so a listed location is
// found there too; the two permission tests are still made by that check.
void frmMovKQInTI::listLocations()
{
    platform::Conditions where;
    where.equal(QStringLiteral("ALOCA_EMPRESA"), modCode::PadKey(session().CurrentCompany, 2))
        .equal(QStringLiteral("ALOCA_UNIDADE"), modCode::PadKey(m_unit, 8))
        .add(QStringLiteral("ALOCA_GENERICO <> 'E'"));
    services::ShowLookup(QStringLiteral("Selecione uma localização para o item"),
                         QStringLiteral("SELECT ALOCA_LOCALIZACAO AS Codigo, ALOCA_DESCRICAO AS NOME FROM GRLALOCA")
                             + where.where() + QStringLiteral(" ORDER BY 1 "));
}

// Both tables name these columns alike after the prefix, so one statement serves for both.
// DISTINCT lists a lot with several records once, and the blank NOME gives the list the same two
// columns as that of the locations.
void frmMovKQInTI::listLots()
{
    const bool bought = ModKQ::CheckProcedenciaF(lblDescProcedencia->text());
    const QString p = bought ? QStringLiteral("AMDLC_") : QStringLiteral("ARCRD_");
    platform::Conditions where;
    where.equal(p + QStringLiteral("EMPRESA"), modCode::PadKey(session().CurrentCompany, 2))
        .equal(p + QStringLiteral("UNIDADE"), modCode::PadKey(m_unit, 8))
        .equal(p + QStringLiteral("COD_ITEM"), txtCodigoItem->text());
    services::ShowLookup(QStringLiteral("Selecione um lote para o item"),
                         QStringLiteral("SELECT DISTINCT ") + p + QStringLiteral("NS_MP AS Codigo, ' ' AS NOME FROM ")
                             + (bought ? QStringLiteral("CGQAMDLC") : QStringLiteral("CGQARCRD")) + where.where()
                             + QStringLiteral(" ORDER BY 1 "));
}

// ---- the actions -------------------------------------------------------------------------------

void frmMovKQInTI::include()
{
    ModCMDFoc::DisableNavButtons(this, QStringLiteral("N"));
    // The fields are checked again at posting, and the posting parameters are looked up only if
    // they pass. Either failure leaves an empty optional and ends the action.
    const auto parameters = validateNewStockRow() ? CheckPostingParameters(DocumentPair::Anomaly, m_unit) : std::nullopt;
    if (!parameters) {
        endPostingAction(this);
        return;
    }
    // This has to follow the checks, as checkLot() turns the button on when it passes.
    cmdIncluir->setEnabled(false);
    const PostingRun run = startCorrectionRun(this, *parameters, m_unit);
    StockAdjustment a;
    a.item = txtCodigoItem->text();
    a.location = txtLocalizacao->text();
    a.lot = txtLote->text();
    a.exit = false;
    ws::toCurrency(txtQuantidade->text().trimmed(), &a.quantity);
    a.quantity = a.quantity.rounded(3);
    BalanceStep step;
    step.change = BalanceChange::Insert;
    step.entryDate = m_entryDate;
    // The observation as it is stored, shown so.
    step.observation = services::CleanObservationText(txtObservacoes->toPlainText());
    txtObservacoes->setPlainText(step.observation);
    if (PostStockAdjustment(a, run, step) == Posted::Fatal)
        return;
    endPostingAction(this);
}

// clear() and setText() do not emit textEdited, so the button is switched off here directly. The
// red captions are reset by focusEntered() when the focus reaches the location.
void frmMovKQInTI::clear()
{
    cmdIncluir->setEnabled(false);
    txtLocalizacao->clear();
    lblDescLocal->clear();
    txtLote->clear();
    txtQuantidade->setText(QStringLiteral("0"));
    txtObservacoes->clear();
    txtLocalizacao->setFocus();
}

} // namespace inventory
