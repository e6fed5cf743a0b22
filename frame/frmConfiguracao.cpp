/*
 * Edits connection files: the user walks through drives and folders, double-clicks an ini file,
 * changes its four values and writes them back to the same file. Once the dialog is built, folder
 * moves go through setFolder, which changes m_folder only when the target can be read and then
 * rebuilds both lists from it. readFile stores the chosen path in m_file and enables the write
 * button, so altera has a target before it can be clicked. An event filter shows the hints and
 * leads Enter from box to box.
 */
#include "frame/frmConfiguracao.h"

#include "frame/ConnectionFile.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using platform::Prompter;

namespace frame {

namespace {

// Folder items carry their full path under this role, because their visible text is only an
// indented name.
constexpr int PathRole = Qt::UserRole;

// Makes the path absolute against the working directory, then resolves "." and ".." in the text:
// "/opt/app/../cfg" becomes "/opt/cfg".
QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The root of the file system that holds `path`: the longest root that begins it.
QString rootOf(const QString &path)
{
    QString best;
    for (const QFileInfo &drive : QDir::drives()) {
        const QString root = drive.absoluteFilePath();
        // Case is ignored, so "c:/app" finds the root "C:/". When several roots begin the path,
        // the longest is the most specific one.
        if (path.startsWith(root, Qt::CaseInsensitive) && root.size() > best.size())
            best = root;
    }
    return best.isEmpty() ? QDir::rootPath() : best;
}

const QString kHintDrive = QStringLiteral("Selecione o volume onde se encontra o arq. de configurações.");
const QString kHintDir = QStringLiteral("Selecione o caminho onde se encontra o arq. de configurações.");
const QString kHintFile = QStringLiteral("Clique dua vezes para selecionar o arq. de configurações.");
const QString kHintServidor = QStringLiteral("Informe o Nome Comercial do Banco de Dados.");
const QString kHintConexao = QStringLiteral("Informe o string de conexão para o Banco de Dados.");
const QString kHintIndicativo = QStringLiteral("Informe o símbolo de separação decimal do Banco de Dados.");
const QString kHintRotEsp = QStringLiteral("Informe o nome da Rotina Especifica, se usada.");

// White space alone counts as blank, so a single space is refused as decimal separator too.
bool isBlank(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty();
}

} // namespace

frmConfiguracao::frmConfiguracao(const QString &programFolder, QWidget *owner) : FrameDialog(owner)
{
    setObjectName(QStringLiteral("frmConfiguração"));
    setWindowTitle(QStringLiteral("Configurações"));

    auto *grid = new QGridLayout(this);
    auto *heading = new QLabel(QStringLiteral("Configuração"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Localização do Arquivo de Configurações:"), this), 1, 0, 1, 4);

    DriveLocal = new QComboBox(this);
    DriveLocal->setObjectName(QStringLiteral("DriveLocal"));
    grid->addWidget(DriveLocal, 2, 0, 1, 2);
    DirLocal = new QListWidget(this);
    DirLocal->setObjectName(QStringLiteral("DirLocal"));
    grid->addWidget(DirLocal, 3, 0, 1, 2);
    FileLocal = new QListWidget(this);
    FileLocal->setObjectName(QStringLiteral("FileLocal"));
    grid->addWidget(FileLocal, 2, 2, 2, 2);

    auto box = [&](const QString &name, const QString &label, int row) {
        grid->addWidget(new QLabel(label, this), row, 0);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        grid->addWidget(edit, row, 1, 1, 3);
        return edit;
    };
    txtServidor = box(QStringLiteral("txtServidor"), QStringLiteral("Servidor de Dados SQL"), 4);
    txtConexao = box(QStringLiteral("txtConexão"), QStringLiteral("String de Conexão"), 5);
    txtIndicativo = box(QStringLiteral("txtIndicativo"), QStringLiteral("Separador Decimal"), 6);
    // A longer separator read from a file is cut to its first character as well.
    txtIndicativo->setMaxLength(1);
    txtRotEsp = box(QStringLiteral("txtRotEsp"), QStringLiteral("Rotinas Específicas"), 7);

    cmdAltera = new QPushButton(QStringLiteral("&Altera"), this);
    cmdAltera->setObjectName(QStringLiteral("cmdAltera"));
    makeFimButton();
    grid->addWidget(cmdAltera, 8, 2);
    grid->addWidget(cmdFim, 8, 3);
    makeCommentLine();
    // Room for one line of text is reserved, so the layout does not shift when the hint is empty.
    lblComentario->setMinimumHeight(lblComentario->fontMetrics().height() + 6);
    grid->addWidget(lblComentario, 9, 0, 1, 4);

    // The map also serves as the list of widgets to filter. The two buttons have no hint and get
    // the filter separately, for their Enter key.
    m_hints = {{DriveLocal, kHintDrive},       {DirLocal, kHintDir},     {FileLocal, kHintFile},
               {txtServidor, kHintServidor},   {txtConexao, kHintConexao}, {txtIndicativo, kHintIndicativo},
               {txtRotEsp, kHintRotEsp}};
    for (auto it = m_hints.cbegin(); it != m_hints.cend(); ++it)
        it.key()->installEventFilter(this);
    cmdAltera->installEventFilter(this);
    cmdFim->installEventFilter(this);
    // Enter must not press this button from another field; boxEnter moves the focus to it instead.
    cmdAltera->setAutoDefault(false);
    connect(cmdAltera, &QPushButton::clicked, this, &frmConfiguracao::altera);
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::close);
    connect(FileLocal, &QListWidget::itemDoubleClicked, this, &frmConfiguracao::readFile);
    // The folder list is rebuilt after the activation has been handled, not inside it.
    connect(DirLocal, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The path is copied out now, because setFolder clears the list and deletes the item
        // before the queued call could read it.
        const QString path = item->data(PathRole).toString();
        QMetaObject::invokeMethod(this, [this, path] { setFolder(path); }, Qt::QueuedConnection);
    });

    const QString start = cleanPath(programFolder);
    for (const QFileInfo &drive : QDir::drives())
        DriveLocal->addItem(drive.absoluteFilePath());
    m_filling = true;
    DriveLocal->setCurrentIndex(DriveLocal->findText(rootOf(start)));
    m_filling = false;
    // Connected only after the first drive has been selected, so opening the dialog does not run
    // driveChanged and jump from the start folder to the root.
    connect(DriveLocal, &QComboBox::currentIndexChanged, this, &frmConfiguracao::driveChanged);
    // The start folder is taken without the tests of setFolder, so an unreadable one brings no
    // message here.
    m_folder = start;
    fillFolderList();
    fillFileList();

    // There is no file to write to until readFile has run.
    cmdAltera->setEnabled(false);
    cmdFim->setEnabled(true);
    resize(640, 420);
}

// ---------------------------------------------------------------- drive, folder and file lists

void frmConfiguracao::driveChanged(int index)
{
    // Skips changes made by the code itself and the state in which no drive is selected.
    if (m_filling || index < 0)
        return;
    // Choosing a drive leads to its root folder, since the item text is the root path.
    if (!setFolder(DriveLocal->itemText(index))) {
        // The drive list is refreshed: it stands again on the drive of the folder shown.
        m_filling = true;
        DriveLocal->setCurrentIndex(DriveLocal->findText(rootOf(m_folder)));
        m_filling = false;
    }
}

bool frmConfiguracao::setFolder(const QString &path)
{
    const QString target = cleanPath(path);
    const QFileInfo info(target);
    // On Unix, listing a folder needs the read permission and entering it the execute permission,
    // so both are tested.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        // The error is built by hand because the common report takes a DbError; no database is
        // involved.
        modCode::ShowError(platform::DbError(76, QStringLiteral("Path not found"), QStringLiteral("KQ")),
                           QStringLiteral("Dispositivo não esta pronto: ") + target);
        // Refilling from the unchanged m_folder puts the selection back on the folder shown. The
        // file list still matches that folder and stays as it is.
        fillFolderList();
        return false;
    }
    m_folder = target;
    fillFolderList();
    fillFileList();
    return true;
}

void frmConfiguracao::fillFolderList()
{
    DirLocal->clear();
    // The folder's ancestors from the root down, the folder itself, then its subfolders, each
    // indented one step deeper than its parent.
    QStringList chain;
    // Climbs from the folder to the root, putting each parent in front: "/srv/app" gives "/",
    // "/srv", "/srv/app". A failed cdUp() also ends the loop, which could otherwise run forever.
    for (QDir d(m_folder);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    QListWidgetItem *current = nullptr;
    for (const QString &p : chain) {
        // A root has no file name and would appear as an empty line, so its path is shown instead.
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        // Two blanks for each level: in "/srv/app" the root gets none, "srv" two and "app" four.
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, DirLocal);
        item->setData(PathRole, p);
        current = item;
        ++depth;
    }
    const QStringList subfolders =
        QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // depth is no longer raised here, so all subfolders stand side by side, one step below the
    // current folder.
    for (const QString &sub : subfolders) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, DirLocal);
        item->setData(PathRole, QDir(m_folder).filePath(sub));
    }
    // After the loop over the chain, current is its last entry, the folder itself. Selecting it
    // does not activate it, so no new folder change follows.
    if (current) {
        QFont f = current->font();
        f.setBold(true);
        current->setFont(f);
        DirLocal->setCurrentItem(current);
    }
}

void frmConfiguracao::fillFileList()
{
    FileLocal->clear();
    // QDir matches name filters without regard to case by default, so "CONFIG.INI" is listed too.
    FileLocal->addItems(QDir(m_folder).entryList({QStringLiteral("*.ini")}, QDir::Files,
                                                 QDir::Name | QDir::IgnoreCase));
}

void frmConfiguracao::readFile(QListWidgetItem *item)
{
    if (!item)
        return;
    QString path = m_folder;
    // Only a root such as "/" already ends in a slash; adding another would give "//x.ini".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += item->text();
    // Remembered before the read and whatever its result, so altera writes to the file chosen last
    // even when that file could not be read.
    m_file = path;

    // Starts from the present box texts, so a value that the reader leaves untouched would keep
    // what the box shows.
    ConnectionSettings settings{txtServidor->text(), txtConexao->text(), txtIndicativo->text(), txtRotEsp->text()};
    const ConnectionFileStatus status = readConnectionFile(path, settings);
    switch (status) {
    case ConnectionFileStatus::Read:
        txtServidor->setText(settings.serverType);
        txtConexao->setText(settings.connectionString);
        txtIndicativo->setText(settings.decimalSeparator);
        txtRotEsp->setText(settings.specificRoutines);
        break;
    case ConnectionFileStatus::Empty:   // "Arquivo inválido" was shown
        break;
    case ConnectionFileStatus::Unreadable:
        // A file that cannot be read counts as an empty one.
        platform::prompter().message(QStringLiteral("Arquivo inválido"), Prompter::Icon::None);
        break;
    case ConnectionFileStatus::NoScramblerKey:
    case ConnectionFileStatus::Damaged:   // the boxes stay as they were; "&Altera" writes a sound file
        platform::prompter().message(connectionFileProblem(status, path), Prompter::Icon::Warning);
        break;
    }
    // Enabled after a failed read as well, which lets the user fill in the boxes and rewrite the
    // file.
    cmdAltera->setEnabled(true);
    cmdAltera->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- boxes and buttons

void frmConfiguracao::boxEnter(QLineEdit *box)
{
    // Handled before the blank test, because the specific routine is optional and may be left
    // empty.
    if (box == txtRotEsp) {
        cmdAltera->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A required box that is blank keeps the focus, without a message; altera gives the message
    // when the user tries to write.
    if (isBlank(box))
        return;
    if (box == txtServidor)
        txtConexao->setFocus(Qt::OtherFocusReason);
    else if (box == txtConexao)
        txtIndicativo->setFocus(Qt::OtherFocusReason);
    else
        txtRotEsp->setFocus(Qt::OtherFocusReason);
}

void frmConfiguracao::altera()
{
    // Lists the required boxes in screen order, and the first blank one stops the write. The
    // specific routines are absent because they are optional.
    const std::pair<QLineEdit *, QString> checks[] = {
        {txtServidor, QStringLiteral("Informe o Nome Comercial do Banco de Dados.")},
        {txtConexao, QStringLiteral("Informe o string de conexão para o Banco de Dados")},
        {txtIndicativo, QStringLiteral("Informe o símbolo de separação decimal do Banco de Dados.")},
    };
    for (const auto &[box, text] : checks) {
        if (isBlank(box)) {
            platform::prompter().message(text, Prompter::Icon::None);
            activateWindow();
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QString error;
    if (!writeConnectionFile(m_file, {txtServidor->text(), txtConexao->text(), txtIndicativo->text(), txtRotEsp->text()},
                             &error)) {
        platform::prompter().message(error, Prompter::Icon::Warning);
        // The button stays enabled after a failed write, so the user can try again with the same
        // texts.
        return;
    }
    // After a successful write the button stays disabled until a file is read again.
    cmdAltera->setEnabled(false);
    cmdFim->setFocus(Qt::OtherFocusReason);
}

bool frmConfiguracao::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (isEnterPress(event)) {
        if (auto *box = qobject_cast<QLineEdit *>(w)) {
            boxEnter(box);
            // Enter in a text box is consumed even when the focus does not move, so it does not
            // reach the dialog's own key handling.
            return true;
        }
        if (clickButton(w))
            return true;
    }
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto hint = m_hints.constFind(w);
        if (hint != m_hints.constEnd())
            ModCMDFoc::FieldGotFocus(w, hint.value());
        break;
    }
    case QEvent::FocusOut:
        // The buttons have no hint and never went through FieldGotFocus, so leaving them must not
        // call its counterpart.
        if (w != cmdAltera && w != cmdFim)
            ModCMDFoc::FieldLostFocus(w);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace frame
