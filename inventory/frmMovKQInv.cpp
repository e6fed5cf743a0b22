/*
 * Runs the inventory count sheet, where one counted quantity is keyed by inventory, count,
 * location, item and lot, then inserted, changed or deleted through m_records. Each field's check
 * normalises its text, and a passing check moves the focus on. checkLot ends the key by reading
 * the entry and decides which edit buttons work. Before an insert or change the checks run again
 * in check mode, which leaves typed values in place; a delete repeats just those of the typed
 * totals. Totals and grid are then read back from the database, so the window shows what is
 * stored.
 */
#include "inventory/frmMovKQInv.h"

#include "inventory/ComparisonWindow.h"
#include "inventory/StockAdjustment.h"
#include "inventory/frmMovKQInvI.h"
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/GridFill.h"
#include "services/ItemSearch.h"
#include "services/LookupDialog.h"
#include "services/ModConverte.h"
#include "services/ModKQ.h"
#include "services/RowModel.h"
#include "services/Session.h"
#include "services/TextBlocks.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ws = platform::workstation;
using platform::DbError;
using platform::FlexGrid;
using platform::Prompter;

namespace inventory {

namespace {

// Three decimals, matching the rounding in readQuantity, so the text shown is the value that will
// be written.
const QString QuantityPattern = QStringLiteral("###,###,##0.000");
// Shared by checkLot, which refuses before a write, and refusedWrite, which reports an inventory
// closed between the check and the write.
const QString ClosedEntry = QStringLiteral("Inventário encerrado. Verique e corrija");

// Grid columns: 0 location, 1 item, 2 origin, 3 lot, 4 quantity, 5 unit of measure, 6 date,
// 7 user, 8 closing date, 9 closing user, 10 description, 11-13 the sort keys of 4, 6 and 8.
constexpr int GridColumns = 14;
// Room for the widest quantity formatted with its separators.
constexpr int FormattedWidth = 24;
// Titles exist for columns 0 to 10 alone. The sort key columns 11 to 13 have none, so loops over
// this table and over GridAlignments stop at 11, not at GridColumns.
const char *const GridTitles[] = {"Localização", "Código de Item", "Proc.", "Lote", "Quantidade", "U/M", "Data Cad.",
                                  "Matrícula", "Data Enc.", "Matrícula", "Descrição"};
constexpr int GridAlignments[] = {1, 1, 4, 1, 7, 4, 4, 1, 4, 1, 1};

// The object name is what label() searches by, so it has to be set on each label that is to be
// found from outside.
QLabel *namedLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

// A number typed in the workstation form, rounded to the thousandth; false when it is none.
bool readQuantity(const QString &text, Quantity *q)
{
    // The caller's quantity is written after a successful read and otherwise stays as it was.
    // Rounding comes before any range test: 0.0004 becomes zero here, and checkQuantity then
    // refuses it as not positive.
    Quantity value;
    if (!ws::toCurrency(text.trimmed(), &value))
        return false;
    *q = value.rounded(3);
    return true;
}

} // namespace

// The pointers start null, because make_unique value-initialises the struct, and createFields and
// createButtons fill them. The widgets belong to the window through Qt's parent link, so this
// struct deletes nothing.
struct frmMovKQInv::Ui
{
    QLineEdit *txtNumInventario, *txtContagem, *txtLocalizacao, *txtItensLoc, *txtQtdLoc, *txtCodigoItem, *txtLote,
        *txtQuantidade, *txtItensInv, *txtQtdInv;
    QLabel *lblNumInventario, *lblContagem, *lblLocalizacao, *lblCodigoItem, *lblLote;
    QLabel *lblDescProduto, *lblDescProcedencia, *lblDescUnidMedida;
    // These eight are labels in spite of their prefix: recalcTotals writes them and the user
    // cannot type in them.
    QLabel *txtItensDigitadosInv, *txtSomaDigitadaInv, *txtDiferencaItensInv, *txtDiferencaSomaInv;
    QLabel *txtItensDigitadosLoc, *txtSomaDigitadaLoc, *txtDiferencaItensLoc, *txtDiferencaSomaLoc;
    QPushButton *cmdIncluir, *cmdExcluir, *cmdAlterar, *cmdDados, *cmdExcluirInventario, *cmdLimpar, *cmdFim;
};

KQ_DESCRIBE_WINDOW(frmMovKQInv, "mnuMovKQInv", "mnuMovKQI", 1, "Ficha de Inventário", 221,
                   "2.2.1-. Ficha de Inventário", false)

frmMovKQInv::frmMovKQInv(QWidget *parent) : services::ChildWindow(description(), parent), m_ui(std::make_unique<Ui>())
{
    setProperty("FixedFrame", true);
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QGridLayout;
    outer->addLayout(panel);
    // The fields come first because layOutPanel places them, and resetChecksOnTyping and
    // registerFieldChain connect to them. Calling either earlier would use null pointers.
    createFields();
    layOutPanel(panel);
    createGrid(outer);
    createButtons(outer);
    addHintLine(outer);
    resetChecksOnTyping();
    registerFieldChain();

    // Kept so that normal() can undo the red that accept() gives a label.
    m_normalLabel = palette().color(QPalette::ButtonText);
    setBusy(true);
    setEditButtons(false, false);
    disableInventoryButtons();
    m_unit = ModKQ::GetDefaultUnit();
    // Needs m_unit, which is therefore read on the line before; the records object is bound to
    // this company and unit for the life of the window.
    m_records = std::make_unique<InventoryRecords>(services::session().db(), services::session().CurrentCompany, m_unit);
    setBusy(false);
    // Comes last because the focus and key handlers reach m_records, through loadGrid for example,
    // and it has to exist by then.
    watchControls();
}

// Each field's check, the control its passing check sends the focus to, and F2 in a key field
// listing its values (F3 and F4 are keys of the window's own, keyPressed). A passing quantity
// ends the chain at the first action that can take the focus.
void frmMovKQInv::registerFieldChain()
{
    Ui &ui = *m_ui;
    const struct
    {
        QLineEdit *field;
        bool (frmMovKQInv::*check)();
        QWidget *next;   // none: the end of the chain
    } links[] = {{ui.txtNumInventario, &frmMovKQInv::checkNumber, ui.txtContagem},
                 {ui.txtContagem, &frmMovKQInv::checkCount, ui.txtLocalizacao},
                 {ui.txtLocalizacao, &frmMovKQInv::checkLocation, ui.txtItensLoc},
                 {ui.txtItensLoc, &frmMovKQInv::checkTypedItems, ui.txtQtdLoc},
                 {ui.txtQtdLoc, &frmMovKQInv::checkTypedSum, ui.txtCodigoItem},
                 {ui.txtCodigoItem, &frmMovKQInv::checkItem, ui.txtLote},
                 {ui.txtLote, &frmMovKQInv::checkLot, ui.txtQuantidade},
                 {ui.txtQuantidade, &frmMovKQInv::checkQuantity, nullptr}};
    for (const auto &link : links)
        chain().add(link.field).check([this, check = link.check] {
            // Cleared before each check, so a stop requested by an earlier field cannot hold this
            // one. A check can return true and still keep the focus, as when checkNumber opens the
            // information window or a database read fails.
            m_focusStays = false;
            return (this->*check)() && !m_focusStays;
        }).next(link.next);
    chain().setEnd({ui.cmdIncluir, ui.cmdAlterar, ui.cmdFim});
    for (QLineEdit *field : {ui.txtNumInventario, ui.txtContagem, ui.txtLocalizacao, ui.txtCodigoItem, ui.txtLote})
        chain().add(field).onF2([this, field] { listFor(field, Qt::Key_F2); });
}

// Creates the input fields, captions and total cells without placing them. Three small builders
// give each kind the same set-up, so a new field should go through them to get its name, length
// limit and hint.
void frmMovKQInv::createFields()
{
    Ui &ui = *m_ui;
    auto label = [this](const char *name, const QString &caption) { return namedLabel(this, name, caption); };
    // maxLength also cuts text set by code, not just typed text, so a field that shows a formatted
    // number needs room for its separators.
    auto edit = [this](const char *name, int maxLength, const QString &hint, bool right = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setMaxLength(maxLength);
        if (right)
            e->setAlignment(Qt::AlignRight);
        if (!hint.isEmpty())
            setHint(e, hint);
        return e;
    };
    auto cell = [&label](const char *name) {
        auto *l = label(name, QStringLiteral("0"));
        // A label does not paint its background by default, so the white set below would not show
        // without this.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    ui.lblNumInventario = label("lblNumInventario", QStringLiteral("Número do Inventário"));
    ui.txtNumInventario = edit("txtNumInventario", 10, NumberHint);
    ui.lblContagem = label("lblContagem", QStringLiteral("Contagem"));
    ui.txtContagem = edit("txtContagem", 1, QStringLiteral("Informe o número da contagem. F2- Consulta Contagens do Inventário"));
    // Some object names carry accents that the member names lack, here and in txtLocalização,
    // txtCódigoItem and the txtDiferença cells. field() and label() match the object name exactly.
    ui.lblLocalizacao = label("lblLocalização", QStringLiteral("Localização"));
    ui.txtLocalizacao = edit("txtLocalização", 10, QStringLiteral("Informe o código da Localização. F2- Consulta Localizações."));
    ui.txtItensLoc = edit("txtItensLoc", 5, QStringLiteral("Informe o número de itens que o inventário irá conter"), true);
    // The limit leaves room for the formatted value; keyPressed holds typing to a shorter length.
    ui.txtQtdLoc = edit("txtQtdLoc", FormattedWidth, QStringLiteral("Informe a quantidade de itens que o inventário irá conter"), true);
    ui.txtItensInv = edit("txtItensInv", 5, {}, true);
    ui.txtQtdInv = edit("txtQtdInv", 17, {}, true);
    for (QLineEdit *e : {ui.txtItensLoc, ui.txtQtdLoc, ui.txtItensInv, ui.txtQtdInv})
        e->setText(QStringLiteral("0"));
    // The inventory's control totals are shown here, not entered: recalcTotals fills them, and
    // without a focus policy the Tab key and the mouse pass them by.
    ui.txtItensInv->setReadOnly(true);
    ui.txtQtdInv->setReadOnly(true);
    ui.txtItensInv->setFocusPolicy(Qt::NoFocus);
    ui.txtQtdInv->setFocusPolicy(Qt::NoFocus);
    ui.lblCodigoItem = label("lblCodigoItem", QStringLiteral("Código do Item"));
    ui.txtCodigoItem = edit("txtCódigoItem", 16,
                            QStringLiteral("Informe o código do item. F2- Consulta Códigos de Item. F3- Consulta Itens "
                                           "informados no inventário. F4- Consulta Itens informados no "
                                           "inventário/localização"));
    ui.lblDescProduto = label("lblDescProduto", {});
    ui.lblDescProcedencia = label("lblDescProcedencia", {});
    ui.lblDescUnidMedida = label("lblDescUnidMedida", {});
    ui.lblLote = label("lblLote", QStringLiteral("Lote"));
    ui.txtLote = edit("txtLote", 15,
                      QStringLiteral("Informe o código da Lote. F2- Consulta Lotes do Item. F3- Consulta Lotes do Item "
                                     "informados no inventário. F4- Consulta Lotes do Item informados no "
                                     "inventário/localização"));
    ui.txtQuantidade = edit("txtQuantidade", FormattedWidth, QStringLiteral("Informe a quantidade inventariada."), true);
    ui.txtItensDigitadosInv = cell("txtItensDigitadosInv");
    ui.txtSomaDigitadaInv = cell("txtSomaDigitadaInv");
    ui.txtDiferencaItensInv = cell("txtDiferençaItensInv");
    ui.txtDiferencaSomaInv = cell("txtDiferençaSomaInv");
    ui.txtItensDigitadosLoc = cell("txtItensDigitadosLoc");
    ui.txtSomaDigitadaLoc = cell("txtSomaDigitadaLoc");
    ui.txtDiferencaItensLoc = cell("txtDiferençaItensLoc");
    ui.txtDiferencaSomaLoc = cell("txtDiferençaSomaLoc");

}

// Fills the grid layout row by row with r as the current row. The rows for the inventory and for
// the location use the same columns, so each total stands under its heading and above its
// counterpart.
void frmMovKQInv::layOutPanel(QGridLayout *panel)
{
    Ui &ui = *m_ui;
    int r = 0;
    panel->addWidget(ui.lblNumInventario, r, 0);
    panel->addWidget(ui.txtNumInventario, r, 1);
    panel->addWidget(ui.lblContagem, r, 2);
    panel->addWidget(ui.txtContagem, r, 3);
    panel->addWidget(ui.lblLocalizacao, r, 4);
    panel->addWidget(ui.txtLocalizacao, r, 5);
    ++r;
    panel->addWidget(namedLabel(this, "lblQtdItens", QStringLiteral("Qtd. de Itens")), r, 1);
    panel->addWidget(namedLabel(this, "lblSomaQtd", QStringLiteral("Soma das Quantidades")), r, 2);
    panel->addWidget(namedLabel(this, "lblTotais", QStringLiteral("Totais em Qtd. de Itens e Soma das Quantidades")), r, 3, 1, 2);
    panel->addWidget(namedLabel(this, "lblDiferencas", QStringLiteral("Diferenças em Qtd. de Itens e Soma das Quantidades")), r, 5, 1, 2);
    ++r;
    panel->addWidget(namedLabel(this, "lblNoInventario", QStringLiteral("No Inventário")), r, 0);
    panel->addWidget(ui.txtItensInv, r, 1);
    panel->addWidget(ui.txtQtdInv, r, 2);
    panel->addWidget(ui.txtItensDigitadosInv, r, 3);
    panel->addWidget(ui.txtSomaDigitadaInv, r, 4);
    panel->addWidget(ui.txtDiferencaItensInv, r, 5);
    panel->addWidget(ui.txtDiferencaSomaInv, r, 6);
    ++r;
    panel->addWidget(namedLabel(this, "lblNaLocalizacao", QStringLiteral("Na Localização")), r, 0);
    panel->addWidget(ui.txtItensLoc, r, 1);
    panel->addWidget(ui.txtQtdLoc, r, 2);
    panel->addWidget(ui.txtItensDigitadosLoc, r, 3);
    panel->addWidget(ui.txtSomaDigitadaLoc, r, 4);
    panel->addWidget(ui.txtDiferencaItensLoc, r, 5);
    panel->addWidget(ui.txtDiferencaSomaLoc, r, 6);
    ++r;
    panel->addWidget(ui.lblCodigoItem, r, 0);
    panel->addWidget(ui.txtCodigoItem, r, 1);
    panel->addWidget(ui.lblDescProduto, r, 2, 1, 3);
    panel->addWidget(namedLabel(this, "lblProcedencia", QStringLiteral("Procedência")), r, 5);
    panel->addWidget(ui.lblDescProcedencia, r, 6);
    ++r;
    panel->addWidget(ui.lblLote, r, 0);
    panel->addWidget(ui.txtLote, r, 1);
    panel->addWidget(namedLabel(this, "lblQuantidade", QStringLiteral("Qtd. Inventariada")), r, 2);
    panel->addWidget(ui.txtQuantidade, r, 3);
    panel->addWidget(namedLabel(this, "lblUnidMedida", QStringLiteral("Unid. Medida")), r, 5);
    panel->addWidget(ui.lblDescUnidMedida, r, 6);
}

void frmMovKQInv::createGrid(QVBoxLayout *outer)
{
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdconsulta"));
    m_grid->setCols(GridColumns);
    m_grid->setRows(1);
    // Hidden and disabled until showGrid has rows to present; typing a new number or count puts it
    // back in this state.
    m_grid->setVisible(false);
    m_grid->setEnabled(false);
    setHint(m_grid, QStringLiteral("Escolha um registro. Selecione a coluna para ordenação. F2-Copia seleção"));
    outer->addWidget(m_grid, 1);
    connect(m_grid, &FlexGrid::Click, this, &frmMovKQInv::gridHeaderClicked);
    connect(m_grid, &FlexGrid::DblClick, this, &frmMovKQInv::gridDoubleClicked);
}

// Creates the action buttons and connects each to its method. Which of them can be pressed is
// decided later by setEditButtons, checkNumber and checkLot.
void frmMovKQInv::createButtons(QVBoxLayout *outer)
{
    Ui &ui = *m_ui;
    QBoxLayout *buttons = services::AddButtonRow(outer);
    ui.cmdIncluir = services::AddActionButton(this, buttons, "cmdIncluir", QStringLiteral("&Incluir"),
                                              QStringLiteral("Incluir um novo registro de inventário"));
    ui.cmdExcluir = services::AddActionButton(this, buttons, "cmdExcluir", QStringLiteral("&Excluir"),
                                              QStringLiteral("Excluir um registro do inventário"));
    ui.cmdAlterar = services::AddActionButton(this, buttons, "cmdAlterar", QStringLiteral("&Alterar"),
                                              QStringLiteral("Alterar os dados do registro no inventário"));
    ui.cmdDados = services::AddActionButton(this, buttons, "cmdDadosInventario", QStringLiteral("&Dados do Inventário"),
                                            QStringLiteral("Informações do Inventário"));
    ui.cmdExcluirInventario = services::AddActionButton(this, buttons, "cmdExcluirInventario",
                                                        QStringLiteral("E&xcluir Inventário"),
                                                        QStringLiteral("Excluir todos os registros do inventário"));
    ui.cmdLimpar = services::AddActionButton(this, buttons, "cmdLimpar", QStringLiteral("&Limpar"),
                                             QStringLiteral("Cancelar a operação em andamento"));
    ui.cmdFim = services::AddActionButton(this, buttons, "cmdFim", QStringLiteral("&Fim"),
                                          QStringLiteral("Terminar a execução do programa"));
    // AddActionButton leaves the hint in the kqHint property; it is passed on here so the hint
    // line shows it like a field's hint.
    for (QPushButton *b : {ui.cmdIncluir, ui.cmdExcluir, ui.cmdAlterar, ui.cmdDados, ui.cmdExcluirInventario,
                           ui.cmdLimpar, ui.cmdFim})
        setHint(b, b->property("kqHint").toString());
    connect(ui.cmdIncluir, &QPushButton::clicked, this, &frmMovKQInv::include);
    connect(ui.cmdAlterar, &QPushButton::clicked, this, &frmMovKQInv::alter);
    connect(ui.cmdExcluir, &QPushButton::clicked, this, &frmMovKQInv::remove);
    connect(ui.cmdDados, &QPushButton::clicked, this, &frmMovKQInv::openInformation);
    connect(ui.cmdExcluirInventario, &QPushButton::clicked, this, &frmMovKQInv::removeInventory);
    connect(ui.cmdLimpar, &QPushButton::clicked, this, &frmMovKQInv::clearWindow);
    connect(ui.cmdFim, &QPushButton::clicked, this, &frmMovKQInv::closeWindow);
}

// Withdraws the result of a key check as soon as its field is typed in. Most of the connections
// use textEdited, which setText does not fire, so a check may write the padded key back without
// undoing its own result.
void frmMovKQInv::resetChecksOnTyping()
{
    Ui &ui = *m_ui;
    // Typing resets what the key checks had decided.
    connect(ui.txtNumInventario, &QLineEdit::textEdited, this, [this] {
        normal(m_ui->lblNumInventario);
        disableInventoryButtons();
        m_grid->setEnabled(false);
        m_grid->setVisible(false);
    });
    connect(ui.txtContagem, &QLineEdit::textEdited, this, [this] {
        normal(m_ui->lblContagem);
        setEditButtons(false, false);
        m_grid->setEnabled(false);
        m_grid->setVisible(false);
    });
    connect(ui.txtLocalizacao, &QLineEdit::textEdited, this, [this] {
        normal(m_ui->lblLocalizacao);
        setEditButtons(false, false);
    });
    // Uses textChanged, so an item set by code, as from a double-clicked grid row, also clears the
    // lot and quantity of the previous item. Code that sets item, lot and quantity together must
    // therefore set the item first.
    connect(ui.txtCodigoItem, &QLineEdit::textChanged, this, [this] {
        normal(m_ui->lblCodigoItem);
        setEditButtons(false, false);
        m_ui->txtLote->clear();
        m_ui->txtQuantidade->setText(QStringLiteral("0"));
    });
    connect(ui.txtLote, &QLineEdit::textEdited, this, [this] { normal(m_ui->lblLote); });
}

// Defined here because the unique_ptr to Ui needs the complete struct to destroy it, and the
// struct is complete in this file alone.
frmMovKQInv::~frmMovKQInv() = default;

// Returns null when no child has that object name. The name is the one given at creation, accents
// included.
QLineEdit *frmMovKQInv::field(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QPushButton *frmMovKQInv::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QLabel *frmMovKQInv::label(const QString &name) const
{
    return findChild<QLabel *>(name);
}

// ---- state of the window ------------------------------------------------------------------------

void frmMovKQInv::setEditButtons(bool include, bool alterAndDelete)
{
    // checkLot is the one place that passes true, and then for one side: insert for a key without
    // an entry, change and delete for a key that has one. Other callers switch both sides off.
    m_ui->cmdIncluir->setEnabled(include);
    m_ui->cmdAlterar->setEnabled(alterAndDelete);
    m_ui->cmdExcluir->setEnabled(alterAndDelete);
}

// Used when the inventory number is in question and before a write, so that no action can start on
// a key that is no longer checked. checkNumber and checkLot enable the buttons again.
void frmMovKQInv::disableInventoryButtons()
{
    setEditButtons(false, false);
    m_ui->cmdDados->setEnabled(false);
    m_ui->cmdExcluirInventario->setEnabled(false);
}

// Red marks a key that has passed its check, not an error. The label goes back to its normal
// colour when its field is entered or typed in.
void frmMovKQInv::accept(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
}

void frmMovKQInv::normal(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, m_normalLabel);
    label->setPalette(p);
}

// Brings each part to its stored form, blanks to the key's width included, so the key matches
// table rows even where the field still shows the text as typed.
EntryKey frmMovKQInv::currentKey() const
{
    EntryKey k;
    k.number = inventoryNumber(m_ui->txtNumInventario->text());
    // Taken as it stands, since checkCount has already reduced the field to its digit.
    k.count = m_ui->txtContagem->text();
    k.location = keyText(m_ui->txtLocalizacao->text(), LocationWidth);
    k.item = keyText(m_ui->txtCodigoItem->text(), ItemWidth);
    k.lot = keyText(m_ui->txtLote->text(), LotWidth);
    return k;
}

// The control totals the user declares for the location, which travel with each insert, change and
// delete.
TypedTotals frmMovKQInv::typedTotals() const
{
    TypedTotals t;
    t.items = m_ui->txtItensLoc->text();
    Quantity sum;
    // Text that is no number leaves the sum at its initial value; checkTypedSum normally puts a
    // zero in the field before this is read.
    if (readQuantity(m_ui->txtQtdLoc->text(), &sum))
        t.sum = sum;
    return t;
}

// The day and user recorded with an entry. It is called inside the guarded write, so a failure
// while asking for the server's time is reported like one of the write itself.
Stamp frmMovKQInv::stamp() const
{
    return {modCode::ServerNow().toString(QStringLiteral("yyyyMMdd")), services::session().CurrentUser};
}

// ---- the checks --------------------------------------------------------------------------------

bool frmMovKQInv::checked(const std::function<bool()> &check)
{
    // A database failure has had its report; the field is not refused for it.
    bool ok = true;
    // When the check throws, ok keeps its true and the field gets no refusal message on top of the
    // error report. m_focusStays is what keeps the cursor in the field.
    if (!guarded([&] { ok = check(); }))
        m_focusStays = true;
    return ok;
}

// Returns false so a check can refuse and leave in one statement. The field given is the one the
// user has to correct, which need not be the field being checked.
bool frmMovKQInv::refused(QWidget *field, const QString &message)
{
    refuse(field, message);
    return false;
}

// The counterpart of refused: marks the label as accepted and gives the check its true result.
bool frmMovKQInv::passed(QLabel *label)
{
    accept(label);
    return true;
}

// Has three outcomes besides a refusal: a blank number gets a proposal, a number without
// information opens the information window, and a known one sets the flags and buttons for the
// whole inventory.
bool frmMovKQInv::checkNumber()
{
    Ui &ui = *m_ui;
    return checked([&] {
        if (ui.txtNumInventario->text().trimmed().isEmpty()) {
            // The proposed number is put in the field before openInformation, which reads it from
            // there.
            ui.txtNumInventario->setText(m_records->proposeNumber());
            if (!checking())
                openInformation();
            m_focusStays = true;
            return true;
        }
        const QString number = inventoryNumber(ui.txtNumInventario->text());
        if (number.isEmpty())
            return refused(ui.txtNumInventario, BadNumberMessage);
        ui.txtNumInventario->setText(number);
        // The rows come from the number just normalised in the field, so this has to follow the
        // setText above.
        loadGrid();
        if (!checking())
            recalcTotals(u'I');
        // Without information the sheet has nothing to attach entries to. Clearing m_infoFound
        // also stops focusEntered from loading the grid when the cursor returns to the number.
        if (!m_records->hasInformation(number)) {
            m_infoFound = false;
            openInformation();
            // An action stops here: the information window has the sheet disabled.
            m_focusStays = true;
            // During typing the result is true and m_focusStays holds the cursor. In check mode it
            // is false, which ends validateSheet and with it the insert or change.
            return !checking();
        }
        m_infoFound = true;
        const InventoryState state = m_records->state(number);
        m_inventoryHasHeaders = state.hasHeaders;
        // An inventory without headers counts as not open, so deletion stays disabled for a number
        // that has nothing stored as well as for a closed one.
        m_inventoryOpen = state.hasHeaders && !state.closed;
        ui.cmdDados->setEnabled(state.hasHeaders);
        ui.cmdExcluirInventario->setEnabled(m_inventoryOpen);
        // A closed inventory gets a warning, not a refusal, so its rows can still be consulted.
        // Changes are stopped later, by checkLot for an existing entry and by the outcome of the
        // write.
        if (state.closed)
            platform::prompter().message(ClosedMessage, Prompter::Icon::Warning);
        return passed(ui.lblNumInventario);
    });
}

// The count is part of what loadGrid and both totals select by, so a passing count refreshes all
// three.
bool frmMovKQInv::checkCount()
{
    Ui &ui = *m_ui;
    return checked([&] {
        if (ui.txtContagem->text().trimmed().isEmpty()) {
            // A blank count takes the proposal for this inventory and passes at once, without the
            // refresh done for a typed count.
            ui.txtContagem->setText(m_records->proposeCount(inventoryNumber(ui.txtNumInventario->text())));
            return true;
        }
        const QString count = countDigit(ui.txtContagem->text());
        if (count.isEmpty())
            return refused(ui.txtContagem, BadNumberMessage);
        ui.txtContagem->setText(count);
        loadGrid();
        // Skipped in check mode because recalcTotals for the location writes the stored control
        // totals into txtItensLoc and txtQtdLoc. That would replace what the user has just typed
        // before writeEntry reads it.
        if (!checking()) {
            recalcTotals(u'I');
            recalcTotals(u'L');
        }
        return passed(ui.lblContagem);
    });
}

bool frmMovKQInv::checkLocation()
{
    Ui &ui = *m_ui;
    return checked([&] {
        QString text = ui.txtLocalizacao->text();
        // Turns apostrophes into blanks before the blank test, so a code made of apostrophes alone
        // is refused as blank.
        ModConverte::AposToSpace(text);
        if (text.trimmed().isEmpty())
            return refused(ui.txtLocalizacao, QStringLiteral("Código de Localização inválido, não pode estar em branco."));
        const QString location = modCode::PadKey(text, LocationWidth);
        ui.txtLocalizacao->setText(location);
        // The padded code is already in the field at this point, so a refused location is shown in
        // the form that was looked up.
        if (!m_records->isCountableLocation(location))
            return refused(ui.txtLocalizacao, QStringLiteral("Código de Localização inválido, verifique e corrija."));
        passed(ui.lblLocalizacao);
        // Puts the location's stored control totals in the two fields that follow in the chain,
        // where the user can correct them. Check mode leaves them alone, as in checkCount.
        if (!checking())
            recalcTotals(u'L');
        return true;
    });
}

// Checks the declared number of items and rewrites it with leading zeros. A blank field becomes
// all zeros and passes.
bool frmMovKQInv::checkTypedItems()
{
    Ui &ui = *m_ui;
    const QString typed = ui.txtItensLoc->text().trimmed();
    // Pads on the left and keeps the rightmost characters; with a width of five, 12 becomes 00012.
    // A sign or a decimal separator survives the padding, so -5 gives 000-5 and fails the digit
    // test below.
    const QString items = (QStringLiteral("00000") + typed).right(TypedItemsWidth);
    if (!allDigits(items)) {
        ws::Decimal number;
        // A number with a sign or decimals is a number of items that cannot be.
        refuse(ui.txtItensLoc, ws::readNumber(typed, &number)
                                   ? QStringLiteral("Número de itens inválido, verifique e corrija.")
                                   : QStringLiteral("Número de itens inválido, informação deverá ser númerica."));
        return false;
    }
    ui.txtItensLoc->setText(items);
    return true;
}

// Shared by the declared sum and the counted quantity, which have the same upper limit and message
// but different lower ones.
void frmMovKQInv::refuseQuantity(QLineEdit *field)
{
    platform::prompter().message(BadQuantityMessage, Prompter::Icon::None);
    // Qt does nothing when setFocus is called on the widget that already has the focus. Sending it
    // to the window first makes the return to the field a real focus change.
    setFocus();
    field->setFocus();
}

// The declared sum may be zero, unlike the counted quantity, so an inventory can be worked without
// declaring one.
bool frmMovKQInv::checkTypedSum()
{
    Ui &ui = *m_ui;
    Quantity sum;
    if (!readQuantity(ui.txtQtdLoc->text(), &sum)) {
        // Text that is no number is replaced with zero and passes; a refusal is kept for a
        // readable number outside the range.
        ui.txtQtdLoc->setText(QStringLiteral("0"));
    } else if (sum < Quantity() || sum > MaxQuantity) {
        refuseQuantity(ui.txtQtdLoc);
        return false;
    } else {
        ui.txtQtdLoc->setText(ws::format(sum, QuantityPattern));
    }
    return true;
}

// Checks that the item can be counted and shows its description, origin and unit of measure. It
// returns the item padded to its key width.
bool frmMovKQInv::checkItem()
{
    Ui &ui = *m_ui;
    return checked([&] {
        // Cleared before the lookup, so a refused item never stands beside the description of the
        // one before it.
        ui.lblDescProduto->clear();
        ui.lblDescProcedencia->clear();
        ui.lblDescUnidMedida->clear();
        QString text = ui.txtCodigoItem->text();
        ModConverte::AposToSpace(text);
        if (text.trimmed().isEmpty())
            return refused(ui.txtCodigoItem, QStringLiteral("Código de Item inválido. Verique e corrija"));
        const QString item = modCode::PadKey(text, ItemWidth);
        if (ui.txtCodigoItem->text() != item) {
            // Padding the item is no change of item: the lot and quantity stay.
            const QSignalBlocker block(ui.txtCodigoItem);
            ui.txtCodigoItem->setText(item);
        }
        // An empty result means the item cannot be counted here; info is dereferenced below only
        // after this test.
        const auto info = m_records->countableItem(item);
        if (!info)
            return refused(ui.txtCodigoItem, QStringLiteral("Código do Item não cadastrado. Verifique e corrija"));
        ui.lblDescProduto->setText(rightTrimmed(info->description));
        ui.lblDescProcedencia->setText(info->origin);
        ui.lblDescUnidMedida->setText(rightTrimmed(info->unitOfMeasure));
        return passed(ui.lblCodigoItem);
    });
}

// Completes the key and looks the entry up, which settles whether the sheet is about to insert or
// to change. A blank lot is not refused.
bool frmMovKQInv::checkLot()
{
    Ui &ui = *m_ui;
    return checked([&] {
        ui.txtLote->setText(keyText(ui.txtLote->text(), LotWidth));
        const EntryState entry = m_records->entry(currentKey());
        // The focus goes to the field that has to change: the number when the whole inventory is
        // closed, the item when just this entry is.
        if (entry.found && entry.headerClosed)
            return refused(ui.txtNumInventario, ClosedEntry);
        if (entry.found && entry.entryClosed) {
            return refused(ui.txtCodigoItem, QStringLiteral("Registro do Inventário encerrado. Verique e corrija"));
        }
        if (entry.found) {
            // Shows the stored quantity as the starting point for a change. In check mode it must
            // not, or the new quantity would be replaced by the old one just before being written.
            if (!checking())
                ui.txtQuantidade->setText(ws::format(entry.quantity, QuantityPattern));
            setEditButtons(false, true);
        } else {
            setEditButtons(true, false);
        }
        // Restores the button that disableInventoryButtons switched off before a write, since the
        // number is not checked again when the user goes on to the next item.
        ui.cmdExcluirInventario->setEnabled(m_inventoryHasHeaders && m_inventoryOpen);
        return passed(ui.lblLote);
    });
}

// The last check of the chain: a counted quantity must lie above zero and not above MaxQuantity,
// both tested after rounding to three decimals.
bool frmMovKQInv::checkQuantity()
{
    Ui &ui = *m_ui;
    Quantity q;
    if (!readQuantity(ui.txtQuantidade->text(), &q) || q <= Quantity() || q > MaxQuantity) {
        refuseQuantity(ui.txtQuantidade);
        return false;
    }
    ui.txtQuantidade->setText(ws::format(q, QuantityPattern));
    return true;
}

// Repeats the key checks and the quantity check before an insert or change, because fields may
// have been altered since the cursor passed them.
bool frmMovKQInv::validateSheet()
{
    bool ok = true;
    inCheckMode([&] {
        // The order is that of the key, and the first failure stops the rest. checkLot needs the
        // number, count, location and item already in their stored form, since it looks up the
        // full key.
        ok = checkNumber() && checkCount() && checkLocation() && checkItem() && checkLot() && checkQuantity();
    });
    return ok;
}

// Kept apart from validateSheet because a delete needs the declared totals but no valid quantity.
bool frmMovKQInv::typedChecks()
{
    bool ok = true;
    inCheckMode([&] { ok = checkTypedItems() && checkTypedSum(); });
    return ok;
}

// ---- keys --------------------------------------------------------------------------------------

bool frmMovKQInv::keyPressed(QWidget *control, QKeyEvent *event)
{
    // The quantity fields take as many characters as the user may type; the formatted value
    // they show afterwards may be longer.
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // Zero means no limit of this kind. Selected text is subtracted because the key replaces
        // it: with 15 characters and 3 selected, 12 remain and the key is accepted. Backspace and
        // other control characters are not printable, so they pass.
        const int typed = edit == m_ui->txtQuantidade ? 15 : edit == m_ui->txtQtdLoc ? 17 : 0;
        if (typed > 0 && !event->text().isEmpty() && event->text().at(0).isPrint()
            && edit->text().size() - edit->selectedText().size() >= typed)
            return true;
    }
    if (event->key() != Qt::Key_F3 && event->key() != Qt::Key_F4)
        return false;
    // Both keys are consumed wherever the cursor is; listFor returns without a list for controls
    // that have none.
    listFor(control, event->key());
    return true;
}

// The lists of F2, F3 and F4, with the company, the unit and the typed values bound.
void frmMovKQInv::listFor(QWidget *control, int key)
{
    // Picks the query from the control and the key. Typed values go in as bound parameters, never
    // joined into the text, so an apostrophe in a field cannot break the statement.
    Ui &ui = *m_ui;
    const QString company = services::session().CurrentCompany;
    const QString number = ui.txtNumInventario->text();
    const QString count = ui.txtContagem->text();
    const QString item = ui.txtCodigoItem->text();
    // The rows of the company and unit in the table whose columns start with `prefix`.
    const auto ofUnit = [&](const QString &prefix) {
        return platform::Conditions()
            .equal(prefix + QStringLiteral("EMPRESA"), company)
            .equal(prefix + QStringLiteral("UNIDADE"), m_unit);
    };
    // The entries of the typed inventory.
    const auto entries = [&] { return ofUnit(QStringLiteral("AINVE_")).equal(QStringLiteral("AINVE_INVENTARIO"), number); };
    // This is the whole difference between F3 and F4 in the item and the lot: F4 narrows the same
    // list to the typed location.
    const auto atLocation = [&](platform::Conditions &c) {
        if (key == Qt::Key_F4)
            c.equal(QStringLiteral("AINVE_LOCALIZACAO"), ui.txtLocalizacao->text());
    };
    QString caption;
    platform::Statement sql;
    if (control == ui.txtNumInventario && key == Qt::Key_F2) {
        // Cleared so that returning to the field does not load the grid for the number that was
        // there before; the next check of the number sets it again.
        m_infoFound = false;
        caption = QStringLiteral("Selecione um Inventario");
        // Each list returns two columns, Codigo and Nome. Where a table has no name to offer, a
        // blank is selected in its place.
        sql = QStringLiteral("SELECT DISTINCT AINVH_INVENTARIO AS Codigo, ' ' AS Nome FROM ADMAINVH")
            + ofUnit(QStringLiteral("AINVH_")).where();
    } else if (control == ui.txtContagem && key == Qt::Key_F2) {
        caption = QStringLiteral("Selecione uma Contagem para o Inventário");
        sql = QStringLiteral("SELECT DISTINCT AINVE_CONTAGEM AS Codigo, ' ' AS Nome FROM ADMAINVE") + entries().where();
    } else if (control == ui.txtLocalizacao && key == Qt::Key_F2) {
        caption = QStringLiteral("Selecione uma Localização");
        sql = QStringLiteral("SELECT DISTINCT ALOCA_LOCALIZACAO AS Codigo, ALOCA_DESCRICAO AS Nome FROM GRLALOCA")
            + ofUnit(QStringLiteral("ALOCA_")).add(QStringLiteral("ALOCA_GENERICO <> 'E'")).where();
    } else if (control == ui.txtLocalizacao && key == Qt::Key_F3) {
        caption = QStringLiteral("Selecione uma Localização");
        // EXISTS keeps one row for each location however many entries it has, so this list needs
        // no DISTINCT.
        sql = QStringLiteral("SELECT ALOCA_LOCALIZACAO AS Codigo, ALOCA_DESCRICAO AS Nome FROM GRLALOCA")
            + ofUnit(QStringLiteral("ALOCA_"))
                  .add(QStringLiteral("EXISTS (SELECT AINVE_LOCALIZACAO FROM ADMAINVE WHERE AINVE_EMPRESA = ALOCA_EMPRESA"
                                      " AND AINVE_UNIDADE = ALOCA_UNIDADE AND AINVE_LOCALIZACAO = ALOCA_LOCALIZACAO"
                                      " AND AINVE_INVENTARIO = ? AND AINVE_CONTAGEM = ?)"),
                       {number, count})
                  .where();
    } else if (control == ui.txtCodigoItem && key == Qt::Key_F2) {
        // Items have their own search window instead of the lookup list, so this branch returns
        // before ShowLookup.
        services::ShowItemSearch(ui.txtCodigoItem);
        ui.txtCodigoItem->setFocus();
        return;
    } else if (control == ui.txtCodigoItem && (key == Qt::Key_F3 || key == Qt::Key_F4)) {
        caption = QStringLiteral("Selecione uma Código de Item");
        platform::Conditions c = entries();
        // The added condition ties the subquery to the item row of the outer query; without it,
        // one entry in the inventory would list the whole item table.
        c.equal(QStringLiteral("AINVE_CONTAGEM"), count).add(QStringLiteral("AINVE_COD_ITEM = AITCD_COD_ITEM"));
        atLocation(c);
        sql = QStringLiteral("SELECT AITCD_COD_ITEM AS Codigo, AITCD_DESCRICAO AS Nome FROM ENGAITCD WHERE EXISTS"
                             " (SELECT AINVE_COD_ITEM FROM ADMAINVE")
            + c.where() + QStringLiteral(")");
    } else if (control == ui.txtLote && key == Qt::Key_F2) {
        caption = QStringLiteral("Selecione um Lote");
        sql = QStringLiteral("SELECT DISTINCT AESTQ_LOTE AS Codigo, ' ' AS Nome FROM ADMAESTQ")
            + ofUnit(QStringLiteral("AESTQ_")).equal(QStringLiteral("AESTQ_COD_ITEM"), item).where();
    } else if (control == ui.txtLote && (key == Qt::Key_F3 || key == Qt::Key_F4)) {
        caption = QStringLiteral("Selecione um Lote");
        platform::Conditions c = entries();
        c.equal(QStringLiteral("AINVE_COD_ITEM"), item).equal(QStringLiteral("AINVE_CONTAGEM"), count);
        atLocation(c);
        sql = QStringLiteral("SELECT DISTINCT AINVE_LOTE AS Codigo, ' ' AS Nome FROM ADMAINVE") + c.where();
    } else {
        return;
    }
    // Column 1 is the code in each of the queries above, so one sort order fits them all.
    services::ShowLookup(caption, sql + QStringLiteral(" ORDER BY 1 "));
}

// Going back to a key field withdraws its acceptance and the edit buttons, because the entry they
// referred to may change. The quantity field has no branch here: entering it must keep the buttons
// that checkLot has just enabled.
void frmMovKQInv::focusEntered(QWidget *control)
{
    Ui &ui = *m_ui;
    if (control == ui.txtNumInventario) {
        for (QLabel *l : {ui.lblNumInventario, ui.lblContagem, ui.lblLocalizacao})
            normal(l);
        disableInventoryButtons();
        // Reloads for a number already found to have information; otherwise the grid waits for the
        // check.
        if (m_infoFound)
            loadGrid();
    } else if (control == ui.txtContagem) {
        normal(ui.lblContagem);
        normal(ui.lblLocalizacao);
        setEditButtons(false, false);
        loadGrid();
    } else if (control == ui.txtLocalizacao) {
        normal(ui.lblLocalizacao);
        setEditButtons(false, false);
    } else if (control == ui.txtCodigoItem) {
        normal(ui.lblCodigoItem);
        setEditButtons(false, false);
    } else if (control == ui.txtLote) {
        normal(ui.lblLote);
        setEditButtons(false, false);
    }
}

// ---- totals and grid ---------------------------------------------------------------------------

void frmMovKQInv::showDifference(QLabel *cell, qint64 items)
{
    cell->setText(QString::number(items));
}

// The separators put in here are read back by recalcTotals when it colours the cell, so the
// pattern has to stay readable by toCurrency.
void frmMovKQInv::showDifference(QLabel *cell, Quantity sum)
{
    cell->setText(ws::format(sum, QStringLiteral("#,###,###,##0.000")));
}

// Reads the totals for the inventory with 'I' or for the location with 'L' and shows declared,
// counted and difference. It overwrites the declared fields with the stored values, so it must not
// run between the user's typing and the write.
void frmMovKQInv::recalcTotals(QChar scope)
{
    Ui &ui = *m_ui;
    const bool location = scope == u'L';
    QLineEdit *typedItems = location ? ui.txtItensLoc : ui.txtItensInv;
    QLineEdit *typedSum = location ? ui.txtQtdLoc : ui.txtQtdInv;
    QLabel *countedItems = location ? ui.txtItensDigitadosLoc : ui.txtItensDigitadosInv;
    QLabel *countedSum = location ? ui.txtSomaDigitadaLoc : ui.txtSomaDigitadaInv;
    QLabel *diffItems = location ? ui.txtDiferencaItensLoc : ui.txtDiferencaItensInv;
    QLabel *diffSum = location ? ui.txtDiferencaSomaLoc : ui.txtDiferencaSomaInv;
    guarded([&] {
        const QString number = inventoryNumber(ui.txtNumInventario->text());
        const QString count = ui.txtContagem->text();
        // The location is brought to its key form here because the field may not have been checked
        // yet, as after a double click in the grid.
        const ControlTotals t = location ? m_records->locationTotals(number, count, keyText(ui.txtLocalizacao->text(), LocationWidth))
                                         : m_records->inventoryTotals(number, count);
        (location ? m_locationHasHeader : m_inventoryHasHeaders) = t.hasHeader;
        // Set by code, which does not fire textEdited. The text has no leading zeros;
        // checkTypedItems adds them when the field is next checked.
        typedItems->setText(QString::number(t.typedItems));
        typedSum->setText(ws::toText(t.typedSum));
        countedItems->setText(QString::number(t.countedItems));
        countedSum->setText(ws::toText(t.countedSum));
        showDifference(diffItems, t.itemsDifference());
        showDifference(diffSum, t.sumDifference());
    });
    // Every difference cell shows red while counted minus typed is below zero.
    const auto colour = [](QLabel *cell, bool negative) {
        QPalette p = cell->palette();
        p.setColor(QPalette::WindowText, negative ? QColor(Qt::red) : QColor(Qt::black));
        cell->setPalette(p);
    };
    // All four cells are coloured from their own text, whichever scope was read, and also after a
    // failed read, when they still show the earlier values. A difference of zero stays black.
    for (QLabel *cell : {ui.txtDiferencaItensInv, ui.txtDiferencaSomaInv, ui.txtDiferencaItensLoc, ui.txtDiferencaSomaLoc}) {
        Quantity v;
        colour(cell, ws::toCurrency(cell->text(), &v) && v < Quantity());
    }
}

// Rebuilds the grid from the database for the number and count in the fields. The busy state is
// left on each path, and before the message about an incomplete list.
void frmMovKQInv::loadGrid()
{
    Ui &ui = *m_ui;
    setBusy(true);
    clearGrid();
    services::CellFitter fitter(m_grid, m_grid->font());
    writeGridTitles(fitter);
    std::deque<EntryRow> rows;
    // The rows are fetched in full before any is shown, so a failed read leaves the grid hidden
    // and not half filled.
    const bool read = guarded([&] {
        rows = m_records->entryRows(inventoryNumber(ui.txtNumInventario->text()), ui.txtContagem->text());
    });
    if (!read) {
        setBusy(false);
        return;
    }
    const bool complete = fillGrid(rows, fitter);
    showGrid();
    setBusy(false);
    if (!complete)
        platform::prompter().message(QStringLiteral("Informação selecionada excede a capacidade da consulta, não será "
                                                    "mostrada toda a informação"),
                                     Prompter::Icon::None);
}

// Takes the grid back to one unfixed row. Drawing is off while it is refilled and showGrid turns
// it on again.
void frmMovKQInv::clearGrid()
{
    m_grid->setVisible(false);
    m_grid->setRedraw(false);
    m_grid->setFixedRows(0);
    m_grid->setRows(1);
    m_grid->setCols(GridColumns);
    // Width zero hides a column. The fitter later widens the eleven visible ones, and the sort
    // keys in 11 to 13 stay hidden.
    for (int c = 0; c < GridColumns; ++c)
        m_grid->setColWidth(c, 0);
}

void frmMovKQInv::writeGridTitles(services::CellFitter &fitter)
{
    // The title takes part in the fitting too, so a column is never narrower than its heading even
    // when its values are short.
    for (int c = 0; c < 11; ++c) {
        m_grid->setTextMatrix(0, c, QString::fromUtf8(GridTitles[c]));
        fitter.fit(0, c, c == 4 ? 6 : GridAlignments[c], QString::fromUtf8(GridTitles[c]));
    }
}

bool frmMovKQInv::fillGrid(const std::deque<EntryRow> &rows, services::CellFitter &fitter)
{
    try {
        if (rows.empty()) {
            // Leaves one blank row under the heading for an empty result. gridDoubleClicked
            // ignores it because its location is blank.
            m_grid->setRows(2);
            return true;
        }
        // One row more than the entries, for the heading in row 0; the entries start at row 1.
        m_grid->setRows(int(rows.size()) + 1);
        // The rows' cells side by side in a store of the sheet, shown by the grid where they
        // are; their texts in shared blocks, a date shown as the row before shows it made once.
        if (!m_sheetTexts || m_sheetTexts.use_count() > 1)
            m_sheetTexts = std::make_shared<platform::TextSlots>();
        else
            m_sheetTexts->reset();
        // Lives for this one filling and is shared by the helpers below. Created and closed dates
        // have a helper each, so a change in one column does not lose the text remembered for the
        // other.
        services::TextBlocks blocks;
        TrimmedTexts unitOfMeasure(blocks), description(blocks);
        services::ShownDates created, closed;
        // Date columns are fitted with this sample and not with their own text, so they have room
        // for a full date even when the entries shown have no closing date.
        const QString dateSample = QStringLiteral("99/99/9999");
        int r = 1;
        for (const EntryRow &e : rows) {
            QString *cells = m_sheetTexts->take(GridColumns);
            // Gives the source of each column in order; null marks 4 and 11, which are made from
            // the quantity below. Columns 12 and 13 repeat the two dates as the row brings them,
            // for sorting.
            const QString *const given[GridColumns] = {&e.location, &e.item, &e.origin, &e.lot, nullptr,
                                                       &unitOfMeasure.of(e.unitOfMeasure), &created.of(e.created),
                                                       &e.createdBy, &closed.of(e.closed), &e.closedBy,
                                                       &description.of(e.description), nullptr, &e.created,
                                                       &e.closed};
            for (int c = 0; c < GridColumns; ++c)
                if (given[c])
                    cells[c] = *given[c];
            cells[4] = services::formatQuantity(e.quantity, blocks);
            // The same quantity without separators, because column 4 is formatted for reading and
            // gridHeaderClicked sorts by this one.
            cells[11] = plain(e.quantity, blocks);
            for (int c = 0; c < 11; ++c)
                fitter.place(r, c, GridAlignments[c], c == 6 || c == 8 ? dateSample : cells[c]);
            m_grid->showRowTexts(r, cells, GridColumns, m_sheetTexts);
            ++r;
        }
    } catch (const DbError &e) {
        // Running out of memory is turned into an incomplete list, for which loadGrid shows a
        // message. Other errors go on to the caller.
        if (e.number() != DbError::OutOfMemory)
            throw;
        return false;
    }
    return true;
}

void frmMovKQInv::showGrid()
{
    // The heading is fixed now because clearGrid had released it. The cursor goes to the first
    // entry, or to the blank row when there is none.
    if (m_grid->Rows() > 1) {
        m_grid->setFixedRows(1);
        m_grid->setFixedCols(0);
        m_grid->setRow(1);
        m_grid->setCol(0);
        m_grid->setEnabled(true);
        m_grid->setVisible(true);
    }
    m_grid->setRedraw(true);
}

void frmMovKQInv::gridHeaderClicked()
{
    // The click signal comes for the whole grid; a click below the heading is no request to sort.
    if (m_grid->MouseRow() != 0 || m_grid->Rows() < 2)
        return;
    const int col = m_grid->MouseCol();
    if (col < 0 || col > 10)
        return;
    // A visible column is normally its own key. Quantity and the two dates sort by their hidden
    // columns: 4 by 11, 6 by 12 and 8 by 13.
    int key = col;
    bool numeric = false;
    if (col == 4 || col == 6 || col == 8) {
        key = col == 4 ? 11 : col == 6 ? 12 : 13;
        numeric = true;
    }
    // One flag serves every column: texts go descending while it is clear, numbers ascending.
    const bool descending = numeric ? m_sortFlag : !m_sortFlag;
    // Column and selection end are set to the same value so that one column is the key. With the
    // flag clear, a click on the item sorts it descending and sets the flag; a click on the
    // quantity next then sorts column 11 descending too.
    m_grid->setCol(key);
    m_grid->setColSel(key);
    m_grid->setSort(numeric ? (descending ? FlexGrid::SortNumericDescending : FlexGrid::SortNumericAscending)
                            : (descending ? FlexGrid::SortStringDescending : FlexGrid::SortStringAscending));
    m_sortFlag = !m_sortFlag;
}

void frmMovKQInv::gridDoubleClicked()
{
    const int row = m_grid->Row();
    if (row < 1 || m_grid->TextMatrix(row, 0).trimmed().isEmpty())
        return;
    Ui &ui = *m_ui;
    // The item goes in before the lot and the quantity because its textChanged handler clears
    // both. In another order the values of the row would be lost.
    ui.txtLocalizacao->setText(m_grid->TextMatrix(row, 0));
    ui.txtCodigoItem->setText(m_grid->TextMatrix(row, 1));
    ui.txtLote->setText(m_grid->TextMatrix(row, 3));
    ui.txtQuantidade->setText(m_grid->TextMatrix(row, 4));
    recalcTotals(u'L');
    // Check mode keeps the quantity copied from the row, while the two checks still show the
    // item's data and enable change and delete.
    inCheckMode([&] {
        if (checkItem())
            checkLot();
    });
    ui.txtQuantidade->setFocus();
}

// ---- actions -----------------------------------------------------------------------------------

void frmMovKQInv::finishWrite()
{
    // Closes a write whether it succeeded or was refused: the totals and rows are read again, so
    // the window shows what the database holds. The cursor returns to the item, ready for the next
    // one at the same location.
    recalcTotals(u'L');
    recalcTotals(u'I');
    loadGrid();
    setBusy(false);
    m_ui->cmdLimpar->setEnabled(true);
    m_ui->cmdFim->setEnabled(true);
    m_ui->txtCodigoItem->setFocus();
}

// Common path of insert and change. False means that a check refused or the database failed, both
// already reported, and the caller has nothing more to do; outcome is to be read only after a true
// result.
bool frmMovKQInv::writeEntry(bool insert, Outcome *outcome)
{
    if (!validateSheet() || !typedChecks())
        return false;
    disableInventoryButtons();
    setBusy(true);
    Quantity q;
    // The result needs no test, since validateSheet has just had checkQuantity read this field.
    readQuantity(m_ui->txtQuantidade->text(), &q);
    *outcome = Outcome::Done;
    return guarded([&] {
        *outcome = insert ? m_records->insertEntry(currentKey(), q, typedTotals(), stamp())
                          : m_records->changeEntry(currentKey(), q, typedTotals(), stamp());
    });
}

// Reports the outcomes that any write can meet: a locked record, a closed inventory and a running
// reconciliation. It returns false for the rest, among them success, KeyTaken and Referenced,
// which the callers treat themselves.
bool frmMovKQInv::refusedWrite(Outcome outcome)
{
    QString message;
    switch (outcome) {
    case Outcome::Locked:
        message = LockedRecordMessage;
        break;
    case Outcome::Closed:
        message = ClosedEntry;
        break;
    case Outcome::Reconciling:
        // The lock key is built from the inventory number, so the message can name whoever holds
        // this inventory.
        message = reconcilingMessage(
            ModKQ::LockHolder(InventoryLockFile, m_records->inventoryLockKey(inventoryNumber(m_ui->txtNumInventario->text()))));
        break;
    default:
        return false;
    }
    // The busy state ends before the message, which waits for the user.
    setBusy(false);
    platform::prompter().message(message, Prompter::Icon::Warning);
    return true;
}

void frmMovKQInv::include()
{
    Outcome outcome;
    // After a refused write the sheet keeps its values and skips finishWrite, so the typed totals
    // are not replaced and the user can try again.
    if (!writeEntry(true, &outcome))
        return;
    if (refusedWrite(outcome)) {
        m_ui->cmdLimpar->setEnabled(true);
        m_ui->cmdFim->setEnabled(true);
        m_ui->txtCodigoItem->setFocus();
        return;
    }
    if (outcome == Outcome::KeyTaken) {
        // Another user stored this entry meanwhile: the window shows it and offers the change.
        setBusy(false);
        platform::prompter().message(QStringLiteral("Registro já incluído por outro usuário. Verifique a quantidade e "
                                                    "altere se necessário"),
                                     Prompter::Icon::Warning);
        loadGrid();
        recalcTotals(u'L');
        recalcTotals(u'I');
        // Runs outside check mode on purpose: it puts the other user's quantity in the field and
        // switches from insert to change and delete.
        if (checkLot())
            m_ui->txtQuantidade->setFocus();
        return;
    }
    finishWrite();
}

void frmMovKQInv::alter()
{
    Outcome outcome;
    if (!writeEntry(false, &outcome))
        return;
    // Unlike include, a refused change also goes through finishWrite, so the window returns to the
    // stored values.
    refusedWrite(outcome);
    finishWrite();
}

void frmMovKQInv::remove()
{
    // Just the declared totals are checked: a delete goes by the key, and the quantity in the
    // field plays no part in it.
    if (!typedChecks())
        return;
    disableInventoryButtons();
    setBusy(true);
    EntryKey key = currentKey();
    key.count = m_ui->txtContagem->text();
    DeleteResult result;
    if (!guarded([&] { result = m_records->deleteEntry(key, typedTotals()); }))
        return;
    // The common refusals come first. Referenced occurs in deletes alone and has its own message,
    // for an entry that other records still point to.
    if (!refusedWrite(result.outcome) && result.outcome == Outcome::Referenced)
        platform::prompter().message(QStringLiteral("Registro não pode ser excluído, há registros associados a ele"),
                                     Prompter::Icon::Warning);
    finishWrite();
}

void frmMovKQInv::removeInventory()
{
    const QString question = QStringLiteral("Todas as informações referentes ao inventário serão excluídas.\n\r"
                                            "Deseja prosseguir?");
    // The default answer is No, and whatever is not a clear Yes leaves the inventory untouched.
    if (platform::prompter().question(question, QStringLiteral("ATENÇÃO!"), Prompter::Answer::No, Prompter::Icon::Warning) != Prompter::Answer::Yes)
        return;
    disableInventoryButtons();
    setBusy(true);
    Outcome outcome = Outcome::Done;
    const QString number = inventoryNumber(m_ui->txtNumInventario->text());
    if (!guarded([&] { outcome = m_records->deleteInventory(number); }))
        return;
    setBusy(false);
    // Tested before refusedWrite, which would report the closed state with the wording used for a
    // single entry.
    if (outcome == Outcome::Closed)
        platform::prompter().message(ClosedMessage, Prompter::Icon::Warning);
    else
        refusedWrite(outcome);
    loadGrid();
    recalcTotals(u'I');
    m_ui->cmdLimpar->setEnabled(true);
    m_ui->cmdFim->setEnabled(true);
    m_ui->cmdFim->setFocus();
}

// Hands over the number in its normalised form, so the information window opens on the same
// inventory that the checks look up.
void frmMovKQInv::openInformation()
{
    frmMovKQInvI::openFromSheet(this, inventoryNumber(m_ui->txtNumInventario->text()));
}

// Empties the key and returns the sheet to its first field. The totals are cleared by reading them
// again with blank keys, not by writing zeros.
void frmMovKQInv::clearWindow()
{
    Ui &ui = *m_ui;
    setBusy(true);
    m_grid->setEnabled(false);
    m_grid->setVisible(false);
    disableInventoryButtons();
    // The quantity is cleared last: emptying the item fires its handler, which puts a zero there,
    // and the field would otherwise end with that zero.
    for (QLineEdit *e : {ui.txtNumInventario, ui.txtContagem, ui.txtLocalizacao, ui.txtCodigoItem, ui.txtLote,
                         ui.txtQuantidade})
        e->clear();
    ui.lblDescProduto->clear();
    for (QLabel *l : {ui.lblNumInventario, ui.lblContagem, ui.lblLocalizacao, ui.lblCodigoItem, ui.lblLote})
        normal(l);
    // Cleared before the focus moves to the number, where focusEntered would otherwise load the
    // grid a second time.
    m_infoFound = false;
    setBusy(false);
    loadGrid();
    recalcTotals(u'I');
    recalcTotals(u'L');
    ui.txtNumInventario->setFocus();
}

} // namespace inventory
