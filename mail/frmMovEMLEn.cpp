/*
 * Composes one mail and puts it in the queue. Moving to the To list runs loadMailSender, which
 * reads the current user's name and address and enables or disables the send and address-book
 * buttons. send first calls validateMail, which refuses overlong lists and paths before it pads
 * the fields, then copies the boxes into an OutgoingMail for QueueMail. Success clears the window;
 * a DbError puts the copy list back for another try. The address book is a second window, and this
 * one stays disabled until takeLists receives its lists.
 */
#include "mail/frmMovEMLEn.h"

#include "mail/MailQueue.h"
#include "mail/frmMovEMLCx.h"
#include "platform/DbError.h"
#include "platform/Prompter.h"
#include "platform/TextWidth.h"
#include "services/FieldBehaviour.h"
#include "services/ErrorReport.h"
#include "services/ModConverte.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "platform/Database.h"
#include "services/ActionButtons.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <tuple>

using platform::DbError;
using platform::Prompter;

namespace mail {

namespace {

const QString ListHint = QStringLiteral("Informe um ou mais e-mails separados por ; (ponto e virgula) ");
const QString AttachmentHint = QStringLiteral("Selecione ou informe um arquivo a anexar no email");

// Sees the events of a few controls before the window's key preview: the user moving into the
// To list, a click in an attachment box.
class Watcher : public QObject
{
public:
    // The function's result becomes the filter's result: true would stop the event, false lets it
    // reach the control.
    Watcher(QObject *parent, std::function<bool(QObject *, QEvent *)> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject *o, QEvent *e) override { return m_f(o, e); }

private:
    std::function<bool(QObject *, QEvent *)> m_f;
};

// A box's text as typed with its apostrophes turned into blanks.
QString withoutApostrophes(const QString &text)
{
    QString t = text;
    return ModConverte::AposToSpace(t);
}

// An attachment path without the double quotes that the file dialog's choice carries.
QString unquoted(const QString &path)
{
    // The first trim matters after validateMail has padded the box, because the closing quote is
    // then no longer the last character.
    QString p = path.trimmed();
    // Both quotes must be there. A lone quote starts and ends the text at once; without the length
    // test it would turn into an empty path and pass as no attachment.
    if (p.size() >= 2 && p.startsWith(QLatin1Char('"')) && p.endsWith(QLatin1Char('"')))
        p = p.mid(1, p.size() - 2).trimmed();
    return p;
}

} // namespace

KQ_DESCRIBE_WINDOW(frmMovEMLEn, "mnuMovEmlEn", "mnuEml", 1, "Envio de E-mails", 0,
                   "Novo", false)

frmMovEMLEn::frmMovEMLEn(QWidget *parent) : ChildWindow(description(), parent)
{
    setWindowTitle(MailWindowTitle(description().title));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    auto lineEdit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        // A maxLength of 0 leaves QLineEdit's own default limit of 32767 in place.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    auto listRow = [&](const char *buttonName, const QString &caption, QLineEdit *box) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(buttonName));
        const int row = grid->rowCount();
        grid->addWidget(b, row, 0);
        grid->addWidget(box, row, 1);
        setHint(box, ListHint);
        setHint(b, QString());
        return b;
    };
    auto labelRow = [&](const QString &caption, QWidget *box) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), row, 0, Qt::AlignTop);
        grid->addWidget(box, row, 1);
    };
    // A list typed or pasted stays whole, however long: the check before sending refuses a list
    // that does not fit its column rather than letting the box cut it without a word.
    txtPara = lineEdit("txtPara", 0);
    txtCC = lineEdit("txtCC", 0);
    txtCCo = lineEdit("txtCCo", 0);
    txtAssunto = lineEdit("txtAssunto", Width::Assunto);
    txtMensagem = new QPlainTextEdit(this);
    txtMensagem->setObjectName(QStringLiteral("txtMensagem"));
    txtMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMensagem->setTabChangesFocus(true);
    // The boxes are wide enough for a few addresses and for the longest hint of the hint line.
    for (QLineEdit *box : {txtPara, txtCC, txtCCo, txtAssunto})
        box->setMinimumWidth(520);
    txtAnexo = lineEdit("txtAnexo", Width::Anexo);
    txtAnexo1 = lineEdit("txtAnexo1", Width::Anexo);
    // Never shown: it holds the sender's address between loadMailSender and its use in send and
    // storedCopyList.
    xUsuario = lineEdit("xUsuario", 80);
    xUsuario->setVisible(false);

    cmdPara = listRow("cmdPara", QStringLiteral("&Para"), txtPara);
    cmdCC = listRow("cmdCC", QStringLiteral("&Cc"), txtCC);
    cmdCCo = listRow("cmdCCo", QStringLiteral("Cc&o"), txtCCo);
    labelRow(QStringLiteral("Assunto"), txtAssunto);
    labelRow(QStringLiteral("Mensagem"), txtMensagem);
    labelRow(QStringLiteral("Anexo"), txtAnexo);
    labelRow(QStringLiteral("Anexo"), txtAnexo1);
    chkComCopia = new QCheckBox(QStringLiteral("Com Copia"), this);
    chkComCopia->setObjectName(QStringLiteral("chkComCopia"));
    grid->addWidget(chkComCopia, grid->rowCount(), 1);
    setHint(txtAssunto, QStringLiteral("Informe o assunto"));
    setHint(txtMensagem, QStringLiteral("Corpo do e-mail"));
    setHint(txtAnexo, AttachmentHint);
    setHint(txtAnexo1, AttachmentHint);

    addHintLine(layout);
    QBoxLayout *buttons = services::AddButtonRow(layout);
    cmdAlterar = services::AddWindowButton(this, buttons, "cmdAlterar", QStringLiteral("&Enviar"),
                                           QStringLiteral("Envia o e-mail"), [this] { send(); });
    std::tie(cmdLimpar, cmdFim) = services::AddClearAndEnd(this, buttons, [this] { clearWindow(); });

    QWidget *order[] = {txtPara, txtCC, txtCCo, txtAssunto, txtMensagem, txtAnexo, txtAnexo1, chkComCopia,
                        cmdAlterar, cmdLimpar, cmdFim, cmdPara, cmdCC, cmdCCo};
    // Each call links a control to the one before it, hence the start at 1. The three address-book
    // buttons come last, so Tab runs from list to list without stopping at them.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The three buttons share one slot because the address book edits all three lists together.
    for (QPushButton *b : {cmdPara, cmdCC, cmdCCo})
        connect(b, &QPushButton::clicked, this, &frmMovEMLEn::openAddressBook);
    // The body takes at most its column's width.
    connect(txtMensagem, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtMensagem->toPlainText();
        // setPlainText raises textChanged again; the second pass finds the text within the width
        // and ends there. Text beyond the width is lost from the end, wherever the caret was.
        if (t.size() > Width::Mensagem) {
            txtMensagem->setPlainText(platform::textwidth::cut(t, Width::Mensagem));
            txtMensagem->moveCursor(QTextCursor::End);
        }
    });
    // Nothing can be sent until loadMailSender has found an address for the user.
    setSendButtons(false);
    // Enter moves down the lists and the subject into the body; in the body it adds one line
    // feed at the end, whatever the caret's place; in an attachment box it does nothing.
    chain().add(txtPara).next(txtCC);
    chain().add(txtCC).next(txtCCo);
    chain().add(txtCCo).next(txtAssunto);
    chain().add(txtAssunto).next(txtMensagem);
    chain().add(txtMensagem).onEnter([this] {
        // At the full width no line feed is added, as the textChanged handler would only cut it
        // off again.
        if (txtMensagem->toPlainText().size() < Width::Mensagem) {
            QTextCursor c = txtMensagem->textCursor();
            c.movePosition(QTextCursor::End);
            c.insertText(QStringLiteral("\n"));
            txtMensagem->setTextCursor(c);
        }
        txtMensagem->moveCursor(QTextCursor::End);
    });
    for (QLineEdit *box : {txtAnexo, txtAnexo1})
        chain().add(box).onEnter([] {});
    watchControls();

    // The user moving into the To list runs the sender check (the window's own moves run it
    // themselves); a click in an attachment box opens its file dialog.
    auto *watcher = new Watcher(this, [this](QObject *o, QEvent *e) {
        if (o == txtPara && e->type() == QEvent::FocusIn) {
            // focusPara's plain setFocus() arrives as OtherFocusReason, so its own call to
            // loadMailSender is not doubled here. Coming back from another window has a different
            // reason as well and runs no query.
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
                || r == Qt::ShortcutFocusReason)
                guarded([this] { loadMailSender(); });
        } else if ((o == txtAnexo || o == txtAnexo1) && e->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            chooseAttachment(static_cast<QLineEdit *>(o));
        }
        return false;
    });
    // Qt calls the filter installed last first, so installing these after watchControls puts the
    // watcher ahead of filters set there.
    for (QWidget *w : {static_cast<QWidget *>(txtPara), static_cast<QWidget *>(txtAnexo), static_cast<QWidget *>(txtAnexo1)})
        w->installEventFilter(watcher);
    m_watcher = watcher;
}

// The controls lose their focus while the base destroys them, after this window's own part is gone:
// the watcher must not see those events.
frmMovEMLEn::~frmMovEMLEn()
{
    // Deleting a QObject also takes it out of its parent's children and stops its filtering, so
    // the base does not delete it a second time.
    delete m_watcher;
}

void frmMovEMLEn::showEvent(QShowEvent *event)
{
    ChildWindow::showEvent(event);
    if (m_shown)
        return;
    // Later show events neither move the focus nor query the sender again.
    m_shown = true;
    focusPara();
}

void frmMovEMLEn::setSendButtons(bool enabled)
{
    for (QPushButton *b : {cmdAlterar, cmdPara, cmdCC, cmdCCo})
        b->setEnabled(enabled);
}

// The sender check is called outright, because setFocus() sends no focus event when the box
// already has the focus and the watcher ignores this kind of move anyway.
void frmMovEMLEn::focusPara()
{
    txtPara->setFocus();
    guarded([this] { loadMailSender(); });
}

// Three outcomes: no row for the user, a row with a blank address, or a usable address. Only the
// last enables the buttons; the other two disable them and show a message.
void frmMovEMLEn::loadMailSender()
{
    auto rs = services::session().db().openRecordset({
        QStringLiteral("SELECT AMATR_NOME, AMATR_EMAIL FROM GRLAMATR WHERE AMATR_MATRICULA = ? ORDER BY AMATR_MATRICULA"),
        {modCode::PadKey(services::session().CurrentUser, 15)}});
    if (rs.eof()) {
        setSendButtons(false);
        platform::prompter().message(QStringLiteral("Usuário não esta cadastrado no sistema."), Prompter::Icon::Warning);
        return;
    }
    QString name = rs.text(0);
    // Only trailing blanks go; trimmed() would also take leading ones. The name is then brought to
    // the width of its column.
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    m_senderName = modCode::PadKey(name, Width::DeNome);
    xUsuario->setText(rs.text(1));
    if (xUsuario->text().trimmed().isEmpty()) {
        setSendButtons(false);
        platform::prompter().message(QStringLiteral("Usuário não possui e-mail cadastrado no sistema."),
                                     Prompter::Icon::Warning);
        return;
    }
    setSendButtons(true);
}

void frmMovEMLEn::chooseAttachment(QLineEdit *box)
{
    // A reference, so the folder read below is stored in the member that belongs to the clicked
    // box.
    QString &folder = box == txtAnexo ? m_folder1 : m_folder2;
    folder = ModAnxEmail::GetFolder(box == txtAnexo ? QStringLiteral("1") : QStringLiteral("2"));
    // start stays empty when no folder is set or the folder does not exist; the dialog opens in
    // both cases, after a message in the second.
    QString start;
    if (!folder.isEmpty()) {
        if (modCode::PathExists(folder))
            start = folder;
        else
            platform::prompter().message(QStringLiteral("Diretório de anexo inválido. Verifique e corrija"),
                                         Prompter::Icon::Warning);
    }
    const QString chosen = platform::prompter().openFileName(
        QString(), start, QStringLiteral("Todos os Arquivos (*.*);;Arquivos Texto(*.txt)"),
        QStringLiteral("Arquivos Texto(*.txt)"));
    // Cancelling leaves the box as it was.
    if (chosen.isEmpty())
        return;
    // The quotes count towards the length: a path of 150 characters becomes 152. The box's limit
    // is raised to 152 for it, since setText would otherwise cut the end off, and checkWidths then
    // refuses the whole text.
    const QString quoted = QLatin1Char('"') + chosen.trimmed() + QLatin1Char('"');
    // A long path is kept whole: the check before sending refuses it.
    box->setMaxLength(std::max(Width::Anexo, int(quoted.size())));
    box->setText(quoted);
}

void frmMovEMLEn::openAddressBook()
{
    if (m_book && m_book->isVisible())
        return;
    // The address book works on copies of the lists, so this window is locked to keep the
    // originals from changing meanwhile. takeLists unlocks it.
    setEnabled(false);
    m_book = new frmMovEMLCx(txtPara->text(), txtCC->text(), txtCCo->text());
    // Connected before the window is shown, so a close cannot come before the slot is in place.
    connect(m_book, &frmMovEMLCx::listsHandedBack, this, &frmMovEMLEn::takeLists);
    services::ShowChildWindow(m_book);
}

void frmMovEMLEn::takeLists(const QString &to, const QString &cc, const QString &bcc)
{
    // Must come before setFocus below, because a disabled window's controls cannot take the focus.
    // cmdAlterar itself is enabled by then: setSendButtons switches it together with the buttons
    // that open the address book.
    setEnabled(true);
    // A list longer than its column stays whole: the check before sending refuses it.
    for (auto [box, text] : {std::pair{txtPara, to}, std::pair{txtCC, cc}, std::pair{txtCCo, bcc}})
        box->setText(text);
    activateWindow();
    if (QWidget *frame = parentWidget())
        frame->activateWindow();
    cmdAlterar->setFocus();
}

// The text is set again only if it holds an apostrophe, since setting it moves the caret and drops
// the undo history. Attachment boxes are left out: an apostrophe may be part of a file name, and a
// blank in its place would name another file.
void frmMovEMLEn::focusLeft(QWidget *control)
{
    if (control == txtPara || control == txtCC || control == txtCCo || control == txtAssunto) {
        auto *e = static_cast<QLineEdit *>(control);
        if (e->text().contains(QLatin1Char('\'')))
            e->setText(withoutApostrophes(e->text()));
    } else if (control == txtMensagem && txtMensagem->toPlainText().contains(QLatin1Char('\''))) {
        txtMensagem->setPlainText(withoutApostrophes(txtMensagem->toPlainText()));
    }
}

// The copy list as it will be stored: with "Com Copia" the sender's address appended.
QString frmMovEMLEn::storedCopyList() const
{
    // Used both for the width check and for the mail, so the length checked is that of the list
    // stored. A typed list of 240 characters fits alone, but with a sender's address of 20
    // appended it passes 250 and is refused.
    return chkComCopia->isChecked() ? AppendAddress(txtCC->text(), xUsuario->text().trimmed()) : txtCC->text();
}

// Lengths are taken after trimming, so the padding left by an earlier attempt does not count. The
// first box that fails is reported and the rest are not looked at.
bool frmMovEMLEn::checkWidths()
{
    for (QLineEdit *box : {txtPara, txtCC, txtCCo})
        if ((box == txtCC ? storedCopyList() : box->text()).trimmed().size() > Width::List) {
            refuse(box, QStringLiteral("Lista de e-mails com mais de 250 caracteres. Corrija e tente novamente."));
            return false;
        }
    for (QLineEdit *box : {txtAnexo, txtAnexo1})
        if (box->text().trimmed().size() > Width::Anexo) {
            refuse(box, QStringLiteral("Caminho do anexo com mais de 150 caracteres. Corrija e tente novamente."));
            return false;
        }
    return true;
}

// An empty box is accepted, as attachments are optional. A folder is refused, because isFile is
// true only for files.
bool frmMovEMLEn::checkAttachments()
{
    for (QLineEdit *box : {txtAnexo, txtAnexo1}) {
        const QString path = unquoted(box->text());
        if (path.isEmpty())
            continue;
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable()) {
            refuse(box, QStringLiteral("Anexo não encontrado ou sem permissão de leitura. Verifique e corrija."));
            return false;
        }
    }
    return true;
}

bool frmMovEMLEn::validateMail()
{
    // A list or path too long for its column is refused rather than cut.
    if (!checkWidths())
        return false;
    // From here on the boxes hold padded text, which is why the checks below trim it before
    // testing for empty.
    for (QLineEdit *box : {txtPara, txtCC, txtCCo})
        ModCMDFoc::ShowValue(box, modCode::PadKey(withoutApostrophes(box->text()), Width::List));
    ModCMDFoc::ShowValue(txtAssunto, modCode::PadKey(withoutApostrophes(txtAssunto->text()), Width::Assunto));
    // The padded body is at most as long as the textChanged handler allows, so setting it here
    // causes no cut.
    txtMensagem->setPlainText(modCode::PadKey(withoutApostrophes(txtMensagem->toPlainText()), Width::Mensagem));
    // Apostrophes stay in the paths, which must still match the files on disk.
    for (QLineEdit *box : {txtAnexo, txtAnexo1})
        ModCMDFoc::ShowValue(box, modCode::PadKey(box->text(), Width::Anexo));

    if (txtPara->text().trimmed().isEmpty() && txtCC->text().trimmed().isEmpty() && txtCCo->text().trimmed().isEmpty()) {
        platform::prompter().message(
            QStringLiteral("E-mail para envio inválido, favor informar alguma das opções (Para,Cc,Copia Oculta)"),
            Prompter::Icon::Warning);
        // Clearing removes the padding, so the user starts again in empty boxes and not behind a
        // row of blanks.
        for (QLineEdit *box : {txtPara, txtCC, txtCCo})
            box->clear();
        setFocus();
        focusPara();
        return false;
    }
    if (txtAssunto->text().trimmed().isEmpty()) {
        txtAssunto->clear();
        refuse(txtAssunto, QStringLiteral("Assunto inválido."));
        return false;
    }
    // Only blanks count as empty: a body of line feeds passes.
    const QString body = txtMensagem->toPlainText();
    // An empty body gives 0 = 0 and is refused too. One line feed and nine blanks give 9 against
    // 10 and pass.
    if (body.count(QLatin1Char(' ')) == body.size()) {
        txtMensagem->clear();
        refuse(txtMensagem, QStringLiteral("Mensagem inválida"));
        return false;
    }
    // The disk is looked at last, once the text fields have passed.
    return checkAttachments();
}

void frmMovEMLEn::send()
{
    // Clearing and ending are barred while validation may show messages and while the mail is
    // being queued; both ways out of this method enable them again.
    cmdLimpar->setEnabled(false);
    cmdFim->setEnabled(false);
    if (!validateMail()) {
        cmdLimpar->setEnabled(true);
        cmdFim->setEnabled(true);
        return;
    }
    setSendButtons(false);
    setBusy(true);
    // Kept before the sender's address may be added. If queuing fails it goes back into the box,
    // so the next attempt starts from the list without that addition.
    const QString typedCopy = txtCC->text();
    txtCC->setText(storedCopyList());
    OutgoingMail m;
    m.from = xUsuario->text();
    m.fromName = m_senderName;
    m.to = txtPara->text();
    m.copy = txtCC->text();
    m.blindCopy = txtCCo->text();
    m.subject = txtAssunto->text();
    m.body = txtMensagem->toPlainText();
    // The path goes into the mail as the box holds it, quotes and padding included; unquoted
    // serves only the check.
    m.attachment1 = txtAnexo->text();
    m.attachment2 = txtAnexo1->text();
    bool queued = false;
    try {
        QueueMail(m);
        queued = true;
    } catch (const DbError &e) {
        setBusy(false);
        // A locked record brings only a message and the mail can be sent again; other database
        // errors go to ReportAndClose.
        if (e.number() == DbError::RecordLocked)
            platform::prompter().message(
                QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"), Prompter::Icon::Warning);
        else
            modCode::ReportAndClose(e);
    }
    setBusy(false);
    cmdLimpar->setEnabled(true);
    cmdFim->setEnabled(true);
    if (queued) {
        // The send buttons are not enabled here: clearWindow ends with a new sender check, which
        // decides about them.
        clearWindow();
        return;
    }
    // Nothing was queued: the mail stays as typed, ready to be sent again.
    txtCC->setText(typedCopy);
    // The sender was checked before this attempt, so the buttons come back without another query.
    setSendButtons(true);
}

// Also the last step of a successful send. The tick in "Com Copia" is kept for the next mail.
void frmMovEMLEn::clearWindow()
{
    setBusy(true);
    setSendButtons(false);
    for (QLineEdit *box : {txtPara, txtCC, txtCCo, txtAssunto, txtAnexo, txtAnexo1}) {
        box->clear();
        // chooseAttachment may have raised an attachment box's limit for a long path; this brings
        // it back to the column's width.
        if (box == txtAssunto || box == txtAnexo || box == txtAnexo1)
            box->setMaxLength(box == txtAssunto ? Width::Assunto : Width::Anexo);
    }
    txtMensagem->clear();
    setBusy(false);
    // Comes last because its sender check sets the buttons disabled above and may show a message.
    focusPara();
}

} // namespace mail

