/*
 * Edits a table that holds at most one row of folder paths, in a window that serves two kinds: one
 * box for printing, two for mail attachments. The kind picks the identity, the table and the boxes
 * in the constructor, and the later code works on m_boxes by index, so box order has to match the
 * table's column order. loadRow() copies the row to the boxes and switches the edit buttons by
 * whether it exists. run() checks the folders, writes through m_table and ends with loadRow(), so
 * after a write or a warning the window shows what is stored.
 */
#include "admin/frmTabKQImp.h"

#include "platform/DbError.h"
#include "platform/Prompter.h"
#include "services/ActionButtons.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using platform::DbError;
using platform::Prompter;

namespace admin {

namespace {

// Takes the kind as a parameter because the constructor calls it for the base class, before m_kind
// is set. description() uses it too, so the menu entry and the open window carry the same name,
// title and function code.
services::WindowIdentity folderIdentity(frmTabKQImp::Kind kind)
{
    services::WindowIdentity id;
    if (kind == frmTabKQImp::Kind::Print) {
        id.name = QStringLiteral("frmTabKQImp");
        id.title = QStringLiteral("Parâmetros para Impressão");
        id.functionCode = 12;
        id.menuCaption = QStringLiteral("1.2-. Parâmetros para Impressão");
    } else {
        id.name = QStringLiteral("frmTabKQImpEmail");
        id.title = QStringLiteral("Parâmetros para anexos de Emails");
        id.functionCode = 13;
        id.menuCaption = QStringLiteral("1.3-. Parâmetros para anexos de Emails");
    }
    return id;
}

QLabel *blueLine(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(false);
    // palette() returns a constant reference, so the colour is changed in a copy and set back;
    // that keeps the blue to this label.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}

const QString InvalidFolder = QStringLiteral("Diretorio inválido");
const QString LockMessage = QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");

} // namespace

services::WindowDescription frmTabKQImp::description(Kind kind)
{
    services::WindowDescription d;
    // The cast assigns only the identity part of the description; the menu item and the create
    // function are filled in below.
    static_cast<services::WindowIdentity &>(d) = folderIdentity(kind);
    d.menuItem = kind == Kind::Print ? QStringLiteral("mnuTabKQImp") : QStringLiteral("mnuTabKQImpEmail");
    // The kind is captured by value, since the function runs long after description() has returned
    // and its parameter is gone.
    d.create = [kind] { return static_cast<QWidget *>(new frmTabKQImp(kind)); };
    return d;
}

frmTabKQImp::frmTabKQImp(Kind kind, QWidget *parent)
    : services::ChildWindow(folderIdentity(kind), parent), m_kind(kind),
      m_table(kind == Kind::Print ? services::PrintFolderTable() : services::MailFolderTable())
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    layout->addLayout(fields);
    // Adds one labelled box and appends it to m_boxes. The order of these calls fixes the index of
    // each box, and with it the column that loadRow() reads and typedFolders() supplies.
    auto addBox = [&](const char *name, const QString &caption, const QString &hint) {
        auto *label = new QLabel(caption, this);
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        label->setBuddy(box);
        // Read once, before the label goes in: adding the label makes the grid a row longer, and a
        // second rowCount() would put the box one row below its label.
        const int row = fields->rowCount();
        fields->addWidget(label, row, 0);
        fields->addWidget(box, row, 1);
        setHint(box, hint);
        m_boxes.push_back(box);
    };
    if (kind == Kind::Print) {
        addBox("txtLocalAnexos", QStringLiteral("Diretório padrão para Anexos"),
               QStringLiteral("Informe o caminho 'default' dos arquivos a utilizar para impressão."));
        auto *frame = new QGroupBox(QStringLiteral("Arquivos e Subdirectórios que deverão se encontrar no diretório"), this);
        auto *inner = new QVBoxLayout(frame);
        inner->addWidget(blueLine(QStringLiteral("ZUVKQCOPY.BAT - Orientador da impressão de pre-impressos"), frame));
        layout->addWidget(frame);
    } else {
        const QString hint = QStringLiteral("Informe o caminho 'default' onde deverá ser guardado o anexo do email.");
        // For mail, txtLocalEmails becomes box 0 and txtLocalAnexos box 1; swapping the two calls
        // would swap the stored folders.
        addBox("txtLocalEmails", QStringLiteral("Diretório padrão para primeira opção de Anexo"), hint);
        addBox("txtLocalAnexos", QStringLiteral("Diretório padrão para segunda opção de Anexo"), hint);
        auto *frame = new QGroupBox(QStringLiteral("Lembretes"), this);
        auto *inner = new QVBoxLayout(frame);
        inner->addWidget(blueLine(QStringLiteral("A utilização dos diretórios para anexos é um facilitador para "
                                                 "utilização do envio de Email fora da rede da Empresa."), frame));
        inner->addWidget(blueLine(QStringLiteral("O aplicativo de envio deverá ter acesso de leitura nos diretórios "
                                                 "para efetuar o envio do email."), frame));
        layout->addWidget(frame);
    }
    addHintLine(layout);
    QBoxLayout *buttons = services::AddButtonRow(layout);
    const bool print = kind == Kind::Print;
    cmdIncluir = services::AddWindowButton(this, buttons, "cmdIncluir", QStringLiteral("&Incluir"),
                                           print ? QStringLiteral("Incluir o Diretório padrão para Anexos")
                                                 : QStringLiteral("Incluir os Diretórios padrão para anexos de Emails"),
                                           [this] { run(Action::Include); });
    cmdAlterar = services::AddWindowButton(this, buttons, "cmdAlterar", QStringLiteral("&Alterar"),
                                           print ? QStringLiteral("Alterar o Diretório padrão para Anexos")
                                                 : QStringLiteral("Alterar o Diretório padrão para anexos de Emails"),
                                           [this] { run(Action::Alter); });
    cmdExcluir = services::AddWindowButton(this, buttons, "cmdExcluir", QStringLiteral("&Excluir"),
                                           print ? QStringLiteral("Excluir o Diretório padrão para Anexos")
                                                 : QStringLiteral("Excluir os Diretórios padrão para anexos de Emails"),
                                           [this] { run(Action::Delete); });
    std::tie(cmdLimpar, cmdFim) = services::AddClearAndEnd(this, buttons, [this] { clearWindow(); });
    // Each folder box is checked on Enter, then the next box; after the last, the first action
    // that is on.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        // Check mode is on here because the chain itself moves the focus after a check that
        // passes; checkBox() must not move it a second time.
        auto &field = chain().add(m_boxes[i]).check([this, i] { return checkBox(int(i), true); });
        if (i + 1 < m_boxes.size())
            field.next(m_boxes[i + 1]);
        else
            field.toEnd();
    }
    // With an empty table this ends on cmdIncluir, with a stored row on cmdAlterar. cmdFim serves
    // when both are off.
    chain().setEnd({cmdIncluir, cmdAlterar, cmdFim});
    watchControls();
    // Comes last because it fills the boxes and switches the buttons, all of which must exist by
    // now.
    guarded([this] { loadRow(); });
}

// A window can receive more than one show event, for example when it is restored after being
// minimised. m_shown limits the focus change to the first one, so the user's place is kept later.
void frmTabKQImp::showEvent(QShowEvent *event)
{
    services::ChildWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_boxes.front()->setFocus();
    }
}

void frmTabKQImp::setEditButtons(bool rowExists)
{
    cmdIncluir->setEnabled(!rowExists);
    cmdAlterar->setEnabled(rowExists);
    cmdExcluir->setEnabled(rowExists);
}

// Without a row the boxes are emptied and only cmdIncluir is turned on. If read() throws, neither
// boxes nor buttons are touched, so buttons that the caller turned off stay off.
void frmTabKQImp::loadRow()
{
    const auto row = m_table.read();
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(row ? row->value(int(i)) : QString());
    setEditButtons(row.has_value());
}

// Gives the folders in box order, the same order in which loadRow() takes the columns.
QStringList frmTabKQImp::typedFolders() const
{
    QStringList folders;
    for (QLineEdit *b : m_boxes)
        folders << b->text();
    return folders;
}

// The Enter rule of a folder box: an existing folder. Outside check mode a folder that passes
// moves the focus on.
bool frmTabKQImp::checkBox(int index, bool checkMode)
{
    QLineEdit *box = m_boxes[size_t(index)];
    const QString path = box->text().trimmed();
    // isDir() is false for a path that does not exist and for a plain file, so both are refused. A
    // relative path is looked up from the program's current directory.
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        platform::prompter().message(InvalidFolder, Prompter::Icon::None);
        box->setFocus();
        return false;
    }
    if (!checkMode)
        chain().focusAfter(box);
    return true;
}

// The single print box is checked with check mode off, so a good folder also moves the focus on.
// The mail boxes are checked in turn and the first bad one ends the loop: if box 0 is good and box
// 1 is not, one message appears and the focus lands in box 1.
bool frmTabKQImp::checkBoxes()
{
    if (m_kind == Kind::Print)
        return checkBox(0, false);
    for (int i = 0; i < int(m_boxes.size()); ++i)
        if (!checkBox(i, true))
            return false;
    return true;
}

// Clear and end are off while an action is under way. A failed check turns them on again and
// returns before the edit buttons are touched, so those keep the state that fits the stored row.
void frmTabKQImp::run(Action action)
{
    cmdLimpar->setEnabled(false);
    cmdFim->setEnabled(false);
    // A deletion skips the folder check because it uses none of the typed text; a stored folder
    // that no longer exists can still be removed.
    if (action != Action::Delete && !checkBoxes()) {
        cmdLimpar->setEnabled(true);
        cmdFim->setEnabled(true);
        return;
    }
    cmdIncluir->setEnabled(false);
    cmdAlterar->setEnabled(false);
    cmdExcluir->setEnabled(false);
    setBusy(true);
    // Taken before the write, because loadRow() overwrites the boxes afterwards.
    const QStringList folders = typedFolders();
    // A write that did not happen is a warning; the window stays.
    const auto warn = [this](const QString &message) {
        // The busy state ends before the message, which waits for the user.
        setBusy(false);
        platform::prompter().message(message, Prompter::Icon::Warning);
    };
    const bool ok = guarded([&] {
        try {
            switch (action) {
            // insert() returns false when no row was added, which is how a row stored by another
            // user since the last read shows up.
            case Action::Include:
                if (!m_table.insert(folders))
                    warn(QStringLiteral("Os parâmetros já foram cadastrados por outro usuário. Verifique e tente novamente"));
                break;
            case Action::Alter:
                // update() returns the number of rows changed; 0 means the row has gone since it
                // was read.
                if (m_table.update(folders) == 0)
                    warn(QStringLiteral("Registro não encontrado, pode ter sido excluído por outro usuário. Nada foi alterado"));
                break;
            case Action::Delete:
                // No result is looked at here: the reload below shows empty boxes once the row is
                // gone.
                m_table.remove();
                break;
            }
        } catch (const DbError &e) {
            // These errors are handled inside the guarded call, so they end as a warning and the
            // code goes on to the reload. A lock is reported for each action, the refusal only for
            // a deletion; other errors are thrown on to guarded().
            if (e.number() == DbError::RecordLocked)
                warn(LockMessage);
            else if (action == Action::Delete && (e.number() == DbError::DriverFailure || e.number() == 3156))
                warn(QStringLiteral("Registro não pode ser excluído, há registros associados a ele"));
            else
                throw;
        }
    });
    if (!ok)
        return;
    cmdLimpar->setEnabled(true);
    cmdFim->setEnabled(true);
    // Also runs after a warning. When an insert lost to another user, the boxes now show that
    // user's folders and cmdAlterar replaces cmdIncluir.
    guarded([this] { loadRow(); });
    setBusy(false);
}

// Drops what was typed and shows the stored row again. The edit buttons go off first, and only a
// successful loadRow() turns the fitting ones on.
void frmTabKQImp::clearWindow()
{
    cmdIncluir->setEnabled(false);
    cmdAlterar->setEnabled(false);
    cmdExcluir->setEnabled(false);
    guarded([this] { loadRow(); });
    m_boxes.front()->setFocus();
}

} // namespace admin

// The class is registered once for each kind, which gives two menu items with their own function
// codes, 12 for print and 13 for mail.
KQ_REGISTER_WINDOW(admin::frmTabKQImp::description(admin::frmTabKQImp::Kind::Print), "mnuTabKQ", 2)
KQ_REGISTER_WINDOW(admin::frmTabKQImp::description(admin::frmTabKQImp::Kind::Mail), "mnuTabKQ", 3)
