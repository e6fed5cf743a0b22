/*
 * Shows and edits the observation text of one stock transaction in a box laid out in lines of 55
 * characters. ObservationBox holds the text within its limit on typing, Enter and paste. The
 * window takes the transaction's key from boxes the user cannot edit. LoadObservationLines reads
 * the stored text and decides the buttons: insert when there is none, alter and delete when there
 * is some. The three buttons run through action(), which blocks them, writes or deletes, and then
 * loads again.
 */
#include "transactions/frmMovKQCtrDetObs.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ItemHeader.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "transactions/Layout.h"
#include "transactions/Observations.h"
#include "transactions/StockChecks.h"
#include "transactions/TransactionEditor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace transactions {

using platform::DbError;

const QString ObservationBox::FullMessage = QStringLiteral(
    "A observação comporta no máximo 99 linhas de 55 caracteres; o texto além disso não foi incluído.");

// ---------------------------------------------------------------- the text box

ObservationBox::ObservationBox(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("txtObservações"));
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(8.25);
    setFont(f);
    setLineWrapMode(QTextEdit::FixedColumnWidth);
    setLineWrapColumnOrWidth(55);
    setAcceptRichText(false);
    // Breaking inside words fills each line to exactly 55 characters. With word wrapping, lines
    // would end early and the count made on Enter would no longer match the screen.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void ObservationBox::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier)
            return;   // a line feed is refused
        // The caret goes to the start of the next 55-character line, followed by one blank.
        QString t = toPlainText();
        // Enter adds blanks instead of a line feed, at the end of the whole text wherever the
        // caret was. Ten characters get 46 blanks, 56 in all, and the caret goes to position 55,
        // the start of the second line. Sixty characters have 5 on their last line and get 51
        // blanks, 111 in all, with the caret at 110, the start of the third line.
        int blanks = 0;
        if (t.size() < 55)
            blanks = 56 - int(t.size());
        else if (t.size() % 55 != 0)
            blanks = 56 - int(t.size() % 55);
        // Tested before the box is changed, so a refused Enter leaves text and caret as they were.
        if (t.size() + blanks > MaxChars) {
            tellFull();
            return;
        }
        t += QString(blanks, QLatin1Char(' '));
        setPlainText(t);
        QTextCursor c = textCursor();
        c.setPosition(std::max(0, int(t.size()) - 1));
        setTextCursor(c);
        return;
    }
    // Typing replaces the selection, so its length is taken off first and a full box still accepts
    // a character typed over selected text. Keys without text and control characters below the
    // blank skip the test, which keeps the arrows and Backspace working at the limit.
    if (!event->text().isEmpty() && event->text().at(0) >= QLatin1Char(' ')
        && toPlainText().size() - textCursor().selectedText().size() + event->text().size() > MaxChars) {
        tellFull();   // beyond 99 lines
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ObservationBox::tellFull()
{
    platform::prompter().message(FullMessage, platform::Prompter::Icon::Warning);
}

void ObservationBox::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    // The selected text counts as free room, because the paste takes its place.
    const qsizetype room = MaxChars - (toPlainText().size() - textCursor().selectedText().size());
    if (source->text().size() > room) {
        tellFull();   // the paste would not fit: nothing of it is taken
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- the window

namespace {

services::WindowIdentity observationIdentity()
{
    services::WindowIdentity id;
    id.name = QStringLiteral("frmMovKQCtrDetObs");
    return id;   // the title is the window's own, without user and company
}

} // namespace

frmMovKQCtrDetObs::frmMovKQCtrDetObs(QWidget *parent) : ChildWindow(observationIdentity(), parent)
{
    setWindowTitle(QStringLiteral("Observação de Transação"));
    resize(px(10455), px(7200));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // The key boxes are for display: disabled, read-only and outside the focus chain. key() reads
    // them, so the code that opens the window has to fill them before the text is loaded.
    auto box = [this](const char *name, int len) {
        QLineEdit *e = keyField(this, QString::fromUtf8(name), len);
        e->setEnabled(false);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    auto desc = [this](const char *name) { return descriptionLabel(this, QString::fromUtf8(name)); };
    txtCodigoItem = box("txtCódigoItem", 16);
    lblDescricao = desc("lblDescrição");
    lblDescProcedencia = desc("lblDescProcedencia");
    lblDescUnidMedida = desc("lblDescUnidMedida");
    txtDocumento = box("txtDocumento", 10);
    lblDescDocumento = desc("lblDescDocumento");
    txtNumero = box("txtNúmero", 10);
    txtLocalizacao = box("txtLocalização", 10);
    lblDescLocal = desc("lblDescLocal");
    txtLote = box("txtLote", 15);
    services::placeItemHeading(this, grid, txtCodigoItem, lblDescricao, lblDescProcedencia, lblDescUnidMedida);
    services::placeCoded(this, grid, 2, QStringLiteral("Código do Documento"), txtDocumento, lblDescDocumento);
    services::placeCaptioned(this, grid, 2, 3, QStringLiteral("Número"), txtNumero);
    services::placeCoded(this, grid, 4, QStringLiteral("Localização"), txtLocalizacao, lblDescLocal);
    services::placeCaptioned(this, grid, 4, 3, QStringLiteral("Lote"), txtLote);

    txtObservacoes = new ObservationBox(this);
    txtObservacoes->setMinimumSize(px(6053), px(3945));
    outer->addWidget(txtObservacoes, 1);
    XFormulario = new QLineEdit(this);
    XFormulario->setObjectName(QStringLiteral("XFormulario"));
    XFormulario->setVisible(false);
    lblComentario = addHintLine(outer);
    QBoxLayout *row = services::AddButtonRow(outer);
    auto button = [&](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = services::AddActionButton(this, row, name, caption, hint);
        if (!hint.isEmpty())
            setHint(b, hint);
        return b;
    };
    cmdIncluir = button("cmdIncluir", QStringLiteral("&Incluir"), QStringLiteral("Incluir observação para o registro"));
    cmdExcluir = button("cmdExcluir", QStringLiteral("&Excluir"), QStringLiteral("Excluir observação do registro"));
    cmdAlterar = button("cmdAlterar", QStringLiteral("&Alterar"), QStringLiteral("Alterar a observação do registro"));
    cmdLimpar = button("cmdLimpar", QStringLiteral("&Limpar"), QString());
    cmdFim = button("cmdFim", QStringLiteral("&Voltar"), QStringLiteral("Termina o programa"));
    setTabOrder(cmdLimpar, txtObservacoes);
    setTabOrder(txtObservacoes, cmdIncluir);
    setTabOrder(cmdIncluir, cmdExcluir);
    setTabOrder(cmdExcluir, cmdAlterar);
    setTabOrder(cmdAlterar, cmdFim);
    connect(cmdIncluir, &QPushButton::clicked, this, [this] { action(0); });
    connect(cmdAlterar, &QPushButton::clicked, this, [this] { action(1); });
    connect(cmdExcluir, &QPushButton::clicked, this, [this] { action(2); });
    // The click itself only sets and restores the wait cursor. The reload belongs to focusEntered,
    // when the button receives the focus.
    connect(cmdLimpar, &QPushButton::clicked, this, [] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
    });
    connect(cmdFim, &QPushButton::clicked, this, &ChildWindow::closeWindow);
    // The three stay off until LoadObservationLines has seen whether a text is stored.
    for (QPushButton *b : {cmdIncluir, cmdExcluir, cmdAlterar})
        b->setEnabled(false);

    setHint(txtObservacoes, QStringLiteral("Informe quaisquer observações e comentários sobre o registro"));

    m_unit = ModKQ::GetDefaultUnit();
    QApplication::processEvents();
    watchControls();
}

frmMovKQCtrDetObs::~frmMovKQCtrDetObs() = default;

void frmMovKQCtrDetObs::focusEntered(QWidget *control)
{
    // Arriving on this button replaces the content of the box with the stored text, so typing not
    // yet saved is dropped.
    if (control == cmdLimpar)
        LoadObservationLines();
}

services::TransactionKey frmMovKQCtrDetObs::key() const
{
    // The company comes from the session at each call and the unit from the constructor; the other
    // parts are the box texts as they stand, neither trimmed nor padded here.
    return {services::session().CurrentCompany, m_unit,           txtCodigoItem->text(), txtDocumento->text(),
            txtNumero->text(),                  txtLocalizacao->text(), txtLote->text()};
}

void frmMovKQCtrDetObs::LoadObservationLines()
{
    // Switched off first and on again only at the end, so a failed read leaves no action enabled
    // on a text that was not loaded.
    for (QPushButton *b : {cmdIncluir, cmdAlterar, cmdExcluir})
        b->setEnabled(false);
    txtObservacoes->clear();
    QString text;
    try {
        text = LoadObservationText(key());
    } catch (const DbError &e) {
        // NoCurrentRecord counts as a transaction without observation: the text stays empty and
        // only the insert is enabled. Other errors leave the function with all three buttons off.
        if (e.number() != DbError::NoCurrentRecord) {
            modCode::ReportAndClose(e);
            return;
        }
    }
    txtObservacoes->setPlainText(text);
    const bool found = !text.isEmpty();
    cmdIncluir->setEnabled(!found);
    cmdAlterar->setEnabled(found);
    cmdExcluir->setEnabled(found);
}

namespace {

// True when the write was done; otherwise its refusal is shown (`lockedText` for a record
// locked by another program).
bool written(ObservationResult result, const QString &lockedText)
{
    switch (result) {
    case ObservationResult::Done:
        return true;
    case ObservationResult::ItemInUse:
        platform::prompter().message(ItemInUseMessage);
        break;
    case ObservationResult::NotFound:
        platform::prompter().message(TransactionGoneMessage, platform::Prompter::Icon::Warning);
        break;
    case ObservationResult::Locked:
        platform::prompter().message(lockedText, platform::Prompter::Icon::Warning);
        break;
    case ObservationResult::Referenced:
        platform::prompter().message(QStringLiteral("Observação não pode ser excluida, há registros associados"),
                                     platform::Prompter::Icon::Warning);
        break;
    }
    return false;
}

} // namespace

bool frmMovKQCtrDetObs::SaveObservationLines(bool deleteFirst)
{
    const QString clean = services::CleanObservationText(txtObservacoes->toPlainText());
    // The cleaned text goes back into the box before the write, so the user sees exactly what is
    // handed over for saving.
    txtObservacoes->setPlainText(clean);
    try {
        return written(WriteObservationLines(key(), clean, deleteFirst, lblComentario),
                       deleteFirst ? RecordLockedMessage : RecordLockedMessage + QLatin1Char('.'));
    } catch (const DbError &e) {
        modCode::ReportAndClose(e);
    }
    return false;
}

bool frmMovKQCtrDetObs::DeleteObservationLines()
{
    try {
        // The namespace is needed because this member has the same name and hides the free
        // function; without it the call with a key would not compile.
        const ObservationResult result = transactions::DeleteObservationLines(key());
        // A deletion takes no lock and needs no transaction.
        if (result == ObservationResult::ItemInUse || result == ObservationResult::NotFound)
            return true;
        return written(result, RecordLockedMessage);
    } catch (const DbError &e) {
        modCode::ReportAndClose(e);
    }
    return false;
}

void frmMovKQCtrDetObs::action(int kind)
{
    ModCMDFoc::DisableNavButtons(this, QStringLiteral("N"));
    // The buttons go off before processEvents delivers the waiting events, so a second click
    // already in the queue cannot start another action in the middle of this one.
    for (QPushButton *b : {cmdIncluir, cmdAlterar, cmdExcluir})
        b->setEnabled(false);
    setBusy(true);
    QApplication::processEvents();
    if (kind == 0)
        SaveObservationLines(false);
    else if (kind == 1)
        SaveObservationLines(true);   // the deletion and the new lines in one transaction
    else
        DeleteObservationLines();
    ModCMDFoc::EnableNavButtons(this, QStringLiteral("N"));
    // Runs whatever the write returned. The box goes back to the stored text and the buttons
    // follow it: after a successful insert, alter and delete are enabled; after a deletion, insert
    // is.
    LoadObservationLines();
    setBusy(false);
    QApplication::processEvents();
}

} // namespace transactions
