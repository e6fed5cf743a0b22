/*
 * Takes a user from a connection file to a loaded session, one stage at a time, driven by the
 * event filter that sees the keys and focus changes of the controls. Focus on the file list fills
 * it, connecting enables the user, password and company boxes, and Enter in each box leads to the
 * next until the company is confirmed. ValidateLogin then checks everything again, because boxes
 * can be changed or skipped on the way. The session object carries the connection and the user's
 * values between the stages. Every way of ending goes through closeEvent, which releases the
 * database and queues the quit.
 */
#include "frame/MDIMainLog.h"

#include "admin/AccessTables.h"
#include "frame/AppInfo.h"
#include "frame/Blanks.h"
#include "frame/ConnectionFile.h"
#include "frame/ModConec.h"
#include "frame/ModConecPassword.h"
#include "frame/Startup.h"
#include "frame/frmAltSen.h"
#include "frame/frmConfiguracao.h"
#include "frame/mdiMain.h"
#include "platform/Prompter.h"
#include "services/BusyPointer.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/ModConverte.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

using platform::DbError;
using platform::Prompter;

namespace frame {

namespace {

// Works on a copy of the label's own palette, so its other colour roles stay as they are. Red
// marks a stage that has been passed.
void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A key that types a character (the keys a text box hears as characters): not Tab, not the
// movement and function keys, which carry no text.
bool isCharacterKey(const QKeyEvent *e)
{
    // Tab carries a tab character as its text, so it must be ruled out before the text test below.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false;
    // Backspace and Escape count even where the platform delivers them without text.
    return !e->text().isEmpty() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Escape;
}

// Works on a copy because AposToSpace changes its argument in place. The result is the form in
// which ValidateLogin compares the user with the database, so both sides must be padded to the
// same 15.
QString userKeyOf(const QString &typed)
{
    QString text = typed;
    ModConverte::AposToSpace(text);
    return modCode::PadKey(text, 15);
}

// The limits named in these hints match the code: 15 and 8 are the maximum lengths of the two
// boxes, and ValidateLogin accepts companies 1 to 99.
const QString kHintNome = QStringLiteral("Informe o seu nome/matrícula (até 15 caracteres)");
const QString kHintSenha = QStringLiteral("Informe a sua senha (até 8 caracteres)");
const QString kHintEmpresa = QStringLiteral("Informe o Código da empresa (Até 2 dígitos)");
const QString kHintAlterarSenha = QStringLiteral("Alterar Senha do usuário");
const QString kInvalidFile = QStringLiteral("Arquivo inválido");

} // namespace

// Builds the controls with only the list usable. Nothing is read from the program folder's
// connection files here; that waits for the list's first focus.
MDIMainLog::MDIMainLog(Startup &startup, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_startup(startup)
{
    setObjectName(QStringLiteral("MDIMainLog"));
    // Start-up leaves the file name of a command line in the session; without one it is empty.
    m_commandLineStart = !services::session().ConnectionFileName.isEmpty();
    ModConec::setPasswordSettingsFolder(startup.programFolder());

    mnuConfig = menuBar()->addAction(QStringLiteral("&Configurar"));
    mnuConfig->setObjectName(QStringLiteral("mnuConfig"));
    // Stays disabled until connectSelected meets a configuration file.
    mnuConfig->setEnabled(false);
    mnuSai = menuBar()->addAction(QStringLiteral("&Sair"));
    mnuSai->setObjectName(QStringLiteral("mnuSai"));
    connect(mnuConfig, &QAction::triggered, this, &MDIMainLog::configurar);
    connect(mnuSai, &QAction::triggered, this, &QWidget::close);

    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    auto *heading = new QLabel(QStringLiteral("Identificação do Usuário"), central);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, 0, 1, 3);

    auto label = [&](const QString &name, const QString &text, int row) {
        auto *l = new QLabel(text, central);
        l->setObjectName(name);
        grid->addWidget(l, row, 0);
        return l;
    };
    lblConexao = label(QStringLiteral("lblConexao"), QStringLiteral("Conexão"), 1);
    flConexao = new QListWidget(central);
    flConexao->setObjectName(QStringLiteral("flConexao"));
    flConexao->setSelectionMode(QAbstractItemView::SingleSelection);
    flConexao->setMaximumHeight(110);
    grid->addWidget(flConexao, 1, 1, 1, 2);

    lblNome = label(QStringLiteral("lblNome"), QStringLiteral("Nome"), 2);
    txtNome = new QLineEdit(central);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    // The same 15 to which userKeyOf pads, so a typed name fits the key.
    txtNome->setMaxLength(15);
    grid->addWidget(txtNome, 2, 1, 1, 2);

    lblSenha = label(QStringLiteral("lblSenha"), QStringLiteral("Senha"), 3);
    txtSenha = new QLineEdit(central);
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtSenha->setMaxLength(8);
    txtSenha->setEchoMode(QLineEdit::Password);
    txtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // shown as "*"
    grid->addWidget(txtSenha, 3, 1);
    cmdAlterarSenha = new QPushButton(QStringLiteral("Alterar Senha"), central);
    cmdAlterarSenha->setObjectName(QStringLiteral("cmdAlterarSenha"));
    cmdAlterarSenha->setAutoDefault(false);
    grid->addWidget(cmdAlterarSenha, 3, 2);

    lblEmpresa = label(QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"), 4);
    cboEmpresa = new QComboBox(central);
    cboEmpresa->setObjectName(QStringLiteral("cboEmpresa"));
    cboEmpresa->setEditable(true);
    // Without this, Enter on typed text could add it to the list, and companyNextEntry would then
    // step through a code that companiesOfUser never returned.
    cboEmpresa->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(cboEmpresa, 4, 1);
    lblNomeEmpresa = new QLabel(central);
    lblNomeEmpresa->setObjectName(QStringLiteral("lblNomeEmpresa"));
    // The company name shown after a login never widens its column at the password box's cost.
    lblNomeEmpresa->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(lblNomeEmpresa, 4, 2);

    lblComentario = new QLabel(central);
    lblComentario->setObjectName(QStringLiteral("lblComentário"));
    lblComentario->setFrameShape(QFrame::Panel);
    lblComentario->setFrameShadow(QFrame::Sunken);
    // Reserves the height of one text line, because the label starts empty and the window's size
    // is fixed below.
    lblComentario->setMinimumHeight(lblComentario->fontMetrics().height() + 6);
    grid->addWidget(lblComentario, 5, 0, 1, 3);
    setCentralWidget(central);

    // These need an open database, so connectSelected enables them after a successful open.
    for (QWidget *w : {static_cast<QWidget *>(txtNome), static_cast<QWidget *>(txtSenha),
                       static_cast<QWidget *>(cboEmpresa), static_cast<QWidget *>(cmdAlterarSenha)})
        w->setEnabled(false);
    setTabOrder(flConexao, txtNome);
    setTabOrder(txtNome, txtSenha);
    setTabOrder(txtSenha, cboEmpresa);
    setTabOrder(cboEmpresa, cmdAlterarSenha);
    // The company box is filtered twice: keys and focus arrive at the combo box, which is the
    // focus proxy of its editor, while mouse double-clicks arrive at the inner line edit.
    for (QObject *o : {static_cast<QObject *>(flConexao), static_cast<QObject *>(txtNome),
                       static_cast<QObject *>(txtSenha), static_cast<QObject *>(cboEmpresa),
                       static_cast<QObject *>(cboEmpresa->lineEdit()), static_cast<QObject *>(cmdAlterarSenha)})
        o->installEventFilter(this);
    connect(cmdAlterarSenha, &QPushButton::clicked, this, &MDIMainLog::alterarSenha);

    // Must follow the layout and all its widgets, since the size hint is computed from them. The
    // width is at least 460 and the height is whatever the layout asks for.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
    // Loading the window takes over from the splash window and its pointer.
    QApplication::restoreOverrideCursor();
}

// The dialog keeps working with this window, so it must go before the window's members do. The
// QPointer is null if the dialog has already been destroyed, and deleting null does nothing.
MDIMainLog::~MDIMainLog()
{
    delete m_passwordDialog.data();
}

// The stored function refers to `holder` and does not copy it. It returns false when the window
// was already closed by the time show() came back, which tells start-up that there is nothing to
// run.
void MDIMainLog::install(std::unique_ptr<MDIMainLog> &holder)
{
    Startup::setLoginWindow([&holder](Startup &startup) {
        holder = std::make_unique<MDIMainLog>(startup);
        holder->show();
        return !holder->programEnded();
    });
}

// ---------------------------------------------------------------- activation and closing

void MDIMainLog::showEvent(QShowEvent *event)
{
    // This runs again when the main window brings the login window back, so the centring and the
    // title are redone then. For version 2, minor 1, revision 7 the title ends in " - Versão 2.1
    // Rev. 7".
    QMainWindow::showEvent(event);
    if (QScreen *screen = QApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    setWindowTitle(AppInfo::productName() + QStringLiteral(" - Versão ") + QString::number(AppInfo::major())
                   + QLatin1Char('.') + QString::number(AppInfo::minor()) + QStringLiteral(" Rev. ")
                   + QString::number(AppInfo::revision()));
    // The list fills when it gets the focus, which needs an active window: ask for it, also where
    // no window manager gives it on its own.
    activateWindow();
    // After a connection the list is disabled, and a window shown again leaves the focus where it
    // was.
    if (flConexao->isEnabled())
        flConexao->setFocus(Qt::OtherFocusReason);
}

void MDIMainLog::closeEvent(QCloseEvent *event)
{
    // The clean-up runs once, however many times the window is closed. The flag is set first
    // because closing the dialogs and the database may lead back here, and other methods test it
    // to stop early.
    if (!m_ended) {
        m_ended = true;
        services::BusyPointer busy;
        // Deleted later, not at once: the dialog itself can cause this close through
        // countFailedCheck, and its method is then still running.
        if (m_passwordDialog)
            m_passwordDialog->deleteLater();
        if (m_editor)
            m_editor->close();
        auto &s = services::session();
        // Only a database opened through this window is closed here. Clearing the session's
        // pointer keeps others from using a closed database.
        if (m_openedDatabase && s.CurrentDatabase) {
            s.CurrentDatabase->close();
            s.CurrentDatabase = nullptr;
        }
        // Ends the program once its event loop runs (the window may close before it starts).
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    QMainWindow::closeEvent(event);
}

// The quit is only queued by closeEvent, so this call returns and the caller goes on. Callers must
// therefore return at once and touch no more login steps.
void MDIMainLog::endProgram()
{
    QApplication::restoreOverrideCursor();
    close();
}

// For database errors that leave no way to continue: the wait pointer comes off first so that the
// message can be read and answered normally.
void MDIMainLog::fatal(const DbError &error)
{
    QApplication::restoreOverrideCursor();
    modCode::ShowError(error);
    endProgram();
}

// ---------------------------------------------------------------- keys and focus

bool MDIMainLog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true below consumes an event. Focus events are only observed and go on to the
    // control, which still needs them to draw its cursor and frame.
    QWidget *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QMainWindow::eventFilter(watched, event);
    // A double-click confirms the company as Enter does. It is consumed, so the editor does not
    // select a word as well.
    if (w == cboEmpresa->lineEdit()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            companyConfirmed();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        if (w == flConexao) {
            // Arrow and function keys leave the switch here, so the list moves its selection
            // itself.
            if (!isCharacterKey(e) && !isEnter(e))
                break;
            // Codes 65 to 122 run from 'A' to 'z' and move the selection. All other character keys
            // connect: Enter gives 13, a space 32 and the digit 1 gives 49. Text that is empty or
            // longer than one character counts as 0 and connects too.
            const int code = e->text().size() == 1 ? e->text().at(0).unicode() : 0;
            if (code >= 65 && code <= 122)
                fileListKey(code);
            else
                connectSelected();
            return true;
        }
        if (w == txtNome && isEnter(e)) {
            userEnter();
            return true;
        }
        if (w == txtSenha && isEnter(e)) {
            passwordEnter();
            return true;
        }
        if (w == cboEmpresa) {
            if (isEnter(e)) {
                companyConfirmed();
                return true;
            }
            // A typed character steps to the next company instead of entering text, so at the
            // keyboard the choice stays within the listed codes. Delete is named because it may
            // come without text.
            if (isCharacterKey(e) || e->key() == Qt::Key_Delete) {
                companyNextEntry();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn: {
        if (w == flConexao) {
            // Coming back from another window (a message box) is no new visit of the list.
            if (m_listFocusLeftWindow)
                m_listFocusLeftWindow = false;
            else
                listFiles();
        } else if (w == txtNome) {
            ModCMDFoc::FieldGotFocus(w, kHintNome);
        } else if (w == txtSenha) {
            ModCMDFoc::FieldGotFocus(w, kHintSenha);
        } else if (w == cboEmpresa) {
            ModCMDFoc::FieldGotFocus(w, kHintEmpresa);
        } else if (w == cmdAlterarSenha) {
            ModCMDFoc::FieldGotFocus(w, kHintAlterarSenha);
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Remembers whether the focus went to another window or a popup, or to another control.
        // Only the second case makes the next focus a new visit that reads the folder again.
        if (w == flConexao)
            m_listFocusLeftWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (w == flConexao || w == txtNome || w == txtSenha || w == cboEmpresa || w == cmdAlterarSenha)
            ModCMDFoc::FieldLostFocus(w);
        // The comment line is emptied only when one of these two is left for another control. A
        // message box or a popup keeps the text, since the focus will come back.
        if ((w == txtSenha || w == cmdAlterarSenha) && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason)
            lblComentario->clear();
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- connection files

void MDIMainLog::listFiles()
{
    // A disabled list means that a connection was chosen, and its selection must not change any
    // more.
    if (m_ended || !flConexao->isEnabled())
        return;
    // The selection is kept by name, not by row, because files may have been added or removed
    // since the last listing.
    const QString previous = flConexao->currentItem() ? flConexao->currentItem()->text() : QString();
    QDir dir(m_startup.programFolder());
    // Name filters of QDir ignore case by default, so "a.ini" is found as well as "A.INI".
    const QStringList files = dir.entryList({QStringLiteral("*.INI")}, QDir::Files,
                                            QDir::Name | QDir::IgnoreCase);
    flConexao->clear();
    flConexao->addItems(files);
    if (files.isEmpty()) {
        // Queued because this runs inside a focus event: a message box opened here would move the
        // focus again before the event was finished.
        QMetaObject::invokeMethod(this, [this] {
            QApplication::restoreOverrideCursor();
            platform::prompter().message(
                QStringLiteral("Não existem opções de Conexão. Contacte o Suporte do Aplicativo"), Prompter::Icon::Critical);
            endProgram();
        }, Qt::QueuedConnection);
        return;
    }
    // indexOf gives -1 for a file that has gone and for a first listing, and the first row is
    // selected then.
    const int keep = int(files.indexOf(previous));
    flConexao->setCurrentRow(keep >= 0 ? keep : 0);
    // A single file leaves nothing to choose, so it connects by itself once the focus event is
    // done. The guards at the start of connectSelected make the queued call harmless if a
    // connection is under way.
    if (files.size() == 1)
        QMetaObject::invokeMethod(this, &MDIMainLog::connectSelected, Qt::QueuedConnection);
}

// Selects the first file starting with the typed letter or, failing that, with the nearest later
// one. With A.INI and M.INI, 'D' tries D, E and so on up to M and selects M.INI; 'P' finds nothing
// up to 'Z' and falls to the last row. The comparison ignores case, and the limit only keeps the
// walk within the typed letter's own case.
void MDIMainLog::fileListKey(int character)
{
    const int count = flConexao->count();
    if (count == 0)
        return;
    const int limit = character <= 90 ? 'Z' : 'z';
    for (int c = character; c <= limit; ++c) {
        for (int row = 0; row < count; ++row) {
            if (flConexao->item(row)->text().startsWith(QChar(c), Qt::CaseInsensitive)) {
                flConexao->setCurrentRow(row);
                return;
            }
        }
    }
    flConexao->setCurrentRow(count - 1);
}

// Each way out must reset m_connecting, or the list would never connect again. The flag blocks a
// second call while a message box or the opening database lets events through.
void MDIMainLog::connectSelected()
{
    if (m_ended || m_connecting || !flConexao->isEnabled())
        return;
    m_connecting = true;
    auto &s = services::session();
    services::BusyPointer busy;
    QString hint;
    if (!m_commandLineStart) {
        const QString name = flConexao->currentItem() ? flConexao->currentItem()->text() : QString();
        // The settings start from the session's values and are copied back only after a successful
        // read, so a bad file changes none of them. Except for a damaged file, which returns at
        // once, all results go on to the test for an empty connection string.
        ConnectionSettings settings{s.ServerType, s.ConnectionString, s.DbDecimalSeparator, s.SpecificRoutines};
        const QString path = QDir(m_startup.programFolder()).filePath(name);
        switch (readConnectionFile(path, settings)) {
        case ConnectionFileStatus::Read:
            s.ServerType = settings.serverType;
            s.ConnectionString = settings.connectionString;
            s.DbDecimalSeparator = settings.decimalSeparator;
            s.SpecificRoutines = settings.specificRoutines;
            break;
        case ConnectionFileStatus::Empty:   // "Arquivo inválido" was shown
            break;
        case ConnectionFileStatus::Unreadable:
            // A file that cannot be read counts as an empty one.
            platform::prompter().message(kInvalidFile, Prompter::Icon::None);
            break;
        case ConnectionFileStatus::NoScramblerKey:
            platform::prompter().message(connectionFileProblem(ConnectionFileStatus::NoScramblerKey, path),
                                         Prompter::Icon::Warning);
            break;
        case ConnectionFileStatus::Damaged:
            // Said once, naming the file; the user may pick another one.
            QApplication::restoreOverrideCursor();
            platform::prompter().message(connectionFileProblem(ConnectionFileStatus::Damaged, path),
                                         Prompter::Icon::Warning);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            flConexao->setFocus(Qt::OtherFocusReason);
            m_connecting = false;
            return;
        }
        // Storing the name does not turn this into a command-line start, because
        // m_commandLineStart was settled in the constructor.
        s.ConnectionFileName = name;
        hint = QStringLiteral("Conectando ao Servidor de Banco de Dados ") + s.ServerType + QStringLiteral(". Aguarde...");
    } else {
        hint = QStringLiteral("Carregando programa. Aguarde...");
    }
    ModCMDFoc::FieldGotFocus(flConexao, hint);

    // Reached with the list still enabled, so the user can pick another file straight away.
    if (s.ConnectionString.isEmpty()) {
        QApplication::restoreOverrideCursor();
        platform::prompter().message(kInvalidFile, Prompter::Icon::None);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        flConexao->setFocus(Qt::OtherFocusReason);
        m_connecting = false;
        return;
    }

    flConexao->setEnabled(false);
    // The list is left for good: it loses its focus colour now, also where the window is not
    // active and no focus event comes.
    ModCMDFoc::FieldLostFocus(flConexao);
    setLabelColor(lblConexao, Qt::red);
    // The user boxes stay disabled and the list is not enabled again, so this run offers only the
    // editor and the exit.
    if (isConfigurationFile({s.ServerType, s.ConnectionString, s.DbDecimalSeparator, s.SpecificRoutines})) {
        mnuConfig->setEnabled(true);
        m_connecting = false;
        return;
    }
    // On failure the string is cleared so that a later file without usable settings cannot connect
    // with this one's. The list must be enabled before it can take the focus.
    if (!m_startup.openDatabase()) {
        // The failure was reported; the user may pick another file.
        s.ConnectionString.clear();
        setLabelColor(lblConexao, palette().color(QPalette::WindowText));
        flConexao->setEnabled(true);
        // With one file in the folder, a new listing would queue another connection and repeat the
        // failing attempt without end.
        m_listFocusLeftWindow = true;   // back in the list: no new listing
        flConexao->setFocus(Qt::OtherFocusReason);
        m_connecting = false;
        return;
    }
    // Marks the database as this window's to close; closeEvent relies on it.
    m_openedDatabase = true;
    for (QWidget *w : {static_cast<QWidget *>(txtNome), static_cast<QWidget *>(txtSenha),
                       static_cast<QWidget *>(cmdAlterarSenha), static_cast<QWidget *>(cboEmpresa)})
        w->setEnabled(true);
    txtNome->setFocus(Qt::OtherFocusReason);
    m_connecting = false;
}

void MDIMainLog::configurar()
{
    // The editor deletes itself on closing, which sets the QPointer to null, so the next call
    // builds a new editor that reads afresh.
    if (m_editor)
        return;
    m_editor = new frmConfiguracao(m_startup.programFolder(), this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->setWindowModality(Qt::ApplicationModal);
    m_editor->show();
}

frmConfiguracao *MDIMainLog::configurationEditor() const
{
    return m_editor.data();
}

// ---------------------------------------------------------------- user, password, company

QString MDIMainLog::userKey() const
{
    return userKeyOf(txtNome->text());
}

// Shows the padded key in the box: "ANA" becomes "ANA" and twelve blanks. Whether the user exists
// is not checked until later.
void MDIMainLog::userEnter()
{
    txtNome->setText(userKey());
    setLabelColor(lblNome, Qt::red);
    txtSenha->setFocus(Qt::OtherFocusReason);
}

// Prepares the company list and checks only the form of the password. Whether it belongs to the
// user is decided in ValidateLogin.
void MDIMainLog::passwordEnter()
{
    auto &s = services::session();
    if (!s.CurrentDatabase) {
        platform::prompter().message(QStringLiteral("É necessario selecionar uma conexão."), Prompter::Icon::Warning);
        flConexao->setFocus(Qt::OtherFocusReason);
        return;
    }
    setLabelColor(lblSenha, Qt::red);
    txtSenha->setText(ModConec::NormalisePassword(txtSenha->text()));
    try {
        // A true result means that the password breaks a rule, so the user stays in the box. This
        // does not count as a failed check.
        if (ModConec::CheckPasswordRules(txtSenha->text())) {
            txtSenha->setFocus(Qt::OtherFocusReason);
            return;
        }
    } catch (const ModConec::PasswordSettingsMissing &e) {
        platform::prompter().message(QString::fromStdString(e.what()), Prompter::Icon::Critical);
        txtSenha->setFocus(Qt::OtherFocusReason);
        return;
    }

    QStringList codes;
    try {
        codes = admin::access::companiesOfUser(userKey());
    } catch (const DbError &e) {
        // No current record means that the user has no companies, and the list stays empty for the
        // message below. Any other database error ends the program.
        if (e.number() != DbError::NoCurrentRecord) {
            fatal(e);
            return;
        }
    }
    setWindowTitle(AppInfo::productName() + QLatin1Char(' ') + AppInfo::versionText());

    // Cleared before the permission test, so that the companies of a user entered earlier cannot
    // remain.
    cboEmpresa->clear();
    if (codes.isEmpty()) {
        platform::prompter().message(QStringLiteral("Usuário não possui permissão de acesso cadastrada."),
                                     Prompter::Icon::Warning);
        txtSenha->clear();
        cboEmpresa->setEditText(QString());
        txtNome->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Sorted before filling, so that entry 0, selected below, is the lowest code in text order.
    codes.sort();
    cboEmpresa->addItems(codes);
    cboEmpresa->setFocus(Qt::OtherFocusReason);
    cboEmpresa->setCurrentIndex(0);
    s.CallingModule = QStringLiteral("ChamadaModulo");
}

void MDIMainLog::companyNextEntry()
{
    // An empty list must return here, as the remainder below would divide by zero. With three
    // entries, index 2 goes to 0; with nothing selected, -1 also goes to 0.
    const int n = cboEmpresa->count();
    if (n == 0)
        return;
    // After the last entry the box starts again at the first.
    cboEmpresa->setCurrentIndex((cboEmpresa->currentIndex() + 1) % n);
}

// Reached by Enter and by double-click. ValidateLogin has already shown any refusal, so nothing is
// reported here.
void MDIMainLog::companyConfirmed()
{
    if (m_ended)
        return;
    setLabelColor(lblEmpresa, Qt::red);
    if (!ValidateLogin())
        return;
    if (!m_startup.showMainWindow()) {
        endProgram();
        return;
    }
    // The main window keeps a function that refers to this window, which works because the window
    // is hidden below and not destroyed.
    if (mdiMain *main = m_startup.mainWindow())
        main->showLoginWindow = [this] {
            show();
            raise();
            activateWindow();
        };
    // Hidden, not closed: closing would end the program.
    hide();
}

// ---------------------------------------------------------------- the login check

bool MDIMainLog::countFailedCheck()
{
    // The count is not reset by a later success, so failures add up. The first and second return
    // false; the third shows the message, ends the program and returns true.
    ++m_failed;
    if (m_failed < 3)
        return false;
    QApplication::restoreOverrideCursor();
    platform::prompter().message(QStringLiteral("Usuário não autorizado, número de tentativas excedido."),
                                 Prompter::Icon::Critical, QStringLiteral("Sinto muito!!!"));
    endProgram();
    return true;
}

// The focus is set before counting because countFailedCheck may close the window, so it must come
// last. `keepUser` leaves the name for cases where only the password has to change.
void MDIMainLog::refuse(const QString &text, bool keepUser)
{
    QApplication::restoreOverrideCursor();
    platform::prompter().message(text, Prompter::Icon::Warning);
    if (!keepUser)
        txtNome->clear();
    txtSenha->clear();
    cboEmpresa->setEditText(QString());
    txtNome->setFocus(Qt::OtherFocusReason);
    countFailedCheck();
}

bool MDIMainLog::PasswordExpired(const QString &renewal, const QDate &today)
{
    // Only the first eight characters are looked at, so a time after the date does no harm.
    // Whatever cannot be read as a date counts as expired.
    if (renewal.size() < 8)
        return true;
    // isDigit also accepts digits of other scripts; the second test limits them to '0' to '9'.
    for (int i = 0; i < 8; ++i)
        if (!renewal.at(i).isDigit() || renewal.at(i).unicode() > '9')
            return true;
    // "00000000" passes the digit test but gives no valid date, so it has expired. For "20240115"
    // the limit is 15 April 2024: that day still passes and 16 April does not. "20231130" runs to
    // 29 February 2024.
    const QDate renewed(renewal.left(4).toInt(), renewal.mid(4, 2).toInt(), renewal.mid(6, 2).toInt());
    if (!renewed.isValid())
        return true;
    // QDate::addMonths ends on the last day of a shorter month, as the rule wants.
    return today > renewed.addMonths(3);
}

// The order matters: the cheap checks come before the database, the password before its expiry,
// and the session's user and company are set only after all of them have passed.
bool MDIMainLog::ValidateLogin()
{
    auto &s = services::session();
    if (txtNome->text().isEmpty()) {
        refuse(QStringLiteral("Nome não pode estar em branco"), true);
        return false;
    }
    bool number = false;
    const int company = cboEmpresa->currentText().trimmed().toInt(&number);
    if (!number || company < 1 || company > 99) {
        refuse(QStringLiteral("Código da empresa inválido, deve ser > 0 e < 100"), false);
        return false;
    }
    // Done again here because the company can be confirmed without Enter in the other two boxes,
    // which would leave them as typed.
    txtNome->setText(userKey());
    txtSenha->setText(ModConec::NormalisePassword(txtSenha->text()));
    const QString user = txtNome->text();
    const QString password = txtSenha->text();

    try {
        auto rs = s.db().openRecordset(
            {QStringLiteral("SELECT AMATR_MATRICULA AS NOME, AMATR_SENHA AS SENHA, AMATR_RENOVA AS DATARENOVA, "
                            "AMATR_STS_ATIVA AS ATIVA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
             {user}});
        // Only an active user of the suite may sign on.
        if (rs.eof() || modCode::PadKey(rs.text(QStringLiteral("NOME")), 15) != user
            || rs.text(QStringLiteral("ATIVA")).trimmed() != QLatin1String("S")) {
            // An unknown user and an inactive one get the same message.
            refuse(QStringLiteral("Usuário não cadastrado"), false);
            return false;
        }
        const QString userName = modCode::PadKey(rs.text(QStringLiteral("NOME")), 15);
        const QString stored = trimBlanks(rs.text(QStringLiteral("SENHA")));
        const QString renewal = rs.text(QStringLiteral("DATARENOVA"));
        // The values needed were copied out above, so the recordset is closed before the later
        // steps use the database.
        rs.close();

        QString scrambled;
        try {
            // The stored password is scrambled, so the typed one is scrambled the same way and the
            // two results are compared. Blanks are trimmed on both sides because of column
            // padding.
            scrambled = trimBlanks(ModConec::ScramblePassword(password, QStringLiteral("1")));
        } catch (const ModConec::PasswordSettingsMissing &e) {
            platform::prompter().message(QString::fromStdString(e.what()), Prompter::Icon::Critical);
            // Missing settings are not the user's mistake, so this is not counted as a failed
            // check.
            txtSenha->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // A blank password is refused by itself, even if its scrambled form would equal a blank
        // stored value.
        if (trimBlanks(password).isEmpty() || stored != scrambled) {
            refuse(QStringLiteral("Senha inválida do usuário "), false);
            return false;
        }

        // Tested after the password, so only someone who knows it learns that it has expired. The
        // name stays in the box for the password change.
        if (PasswordExpired(renewal, modCode::ServerNow().date())) {
            refuse(QStringLiteral("Senha expirou e deverá ser alterada "), true);
            return false;
        }

        // The user has proven who he is: the session that the main window still shows (a
        // sign-on after "&Volta") ends before the new user's values come in.
        if (mdiMain *main = m_startup.mainWindow(); main && !main->endSession())
            return false;

        // Brings the code to two digits: "5" becomes "005" and then "05", while "12" becomes
        // "0012" and then "12".
        const QString code = (QStringLiteral("00") + cboEmpresa->currentText().trimmed()).right(2);
        cboEmpresa->setEditText(code);
        QString found;
        // The row's own code must also equal the one asked for, not just be found.
        if (!modGeral::ReadCompanyRow(code, user, &found) || found != code) {
            refuse(QStringLiteral("Empresa não cadastrada"), false);
            return false;
        }

        s.CurrentCompany = found;
        lblNomeEmpresa->setText(s.CurrentCompanyName);
        s.CurrentUser = userName;
    } catch (const DbError &e) {
        fatal(e);
        return false;
    }
    return loadSession();
}

// The session's pointer and the ownership flag are both cleared, so closeEvent will not close the
// database a second time. The connection values stay in the session and go into the string.
QString MDIMainLog::SetParam()
{
    auto &s = services::session();
    if (s.CurrentDatabase) {
        s.CurrentDatabase->close();
        s.CurrentDatabase = nullptr;
    }
    m_openedDatabase = false;
    m_param = returnParameterString(s.ConnectionString, s.ConnectionFileName, cboEmpresa->currentText().trimmed(),
                                    txtNome->text(), s.ServerType, s.DbDecimalSeparator, s.CallingModule);
    return m_param;
}

// A step that fails ends the program, and the false result keeps companyConfirmed from showing the
// main window. RegisterVersion gives no result that is tested here.
bool MDIMainLog::loadSession()
{
    if (!modGeral::LoadSessionParameters()) {
        endProgram();
        return false;
    }
    ModConec::RegisterVersion(AppInfo::moduleCode());
    if (!ModConec::ReleaseUserLocks()) {
        endProgram();
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

// ---------------------------------------------------------------- password change

void MDIMainLog::alterarSenha()
{
    // One dialog at a time; the QPointer turns null when the dialog is destroyed.
    if (m_passwordDialog)
        return;
    services::BusyPointer busy;
    cmdAlterarSenha->setEnabled(false);
    mnuSai->setEnabled(false);
    // Blocks the whole login window while the dialog is open. passwordChangeClosed must be called
    // to enable it again.
    setEnabled(false);
    m_passwordDialog = new frmAltSen(*this);
    m_passwordDialog->start(ModConec::NormalisePassword(txtSenha->text()));
    mnuSai->setEnabled(true);
}

frmAltSen *MDIMainLog::passwordDialog() const
{
    return m_passwordDialog.data();
}

// The window is enabled first, since a disabled one cannot give the company box the focus. Without
// `handOver` the boxes keep what they held.
void MDIMainLog::passwordChangeClosed(const QString &newPassword, bool handOver)
{
    setEnabled(true);
    cmdAlterarSenha->setEnabled(true);
    activateWindow();
    if (!handOver)
        return;
    txtSenha->setText(newPassword);
    cboEmpresa->setFocus(Qt::OtherFocusReason);
}

} // namespace frame
