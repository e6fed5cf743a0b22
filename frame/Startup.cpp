/*
 * Takes the program from its command line to its first window. Startup::run resets the session,
 * reads the connection file, takes the single-instance lock, opens the database, loads the user's
 * rights and parameters, and shows the main window; without a command line or a connection string
 * it goes to the login window instead. A step that fails shows its own message and ends the run.
 * Startup owns the lock, the database and the main window, while services::session() carries the
 * values between the steps. The modGeral functions fill that session and need openDatabase to have
 * set its database first.
 */
#include "frame/Startup.h"

#include "admin/AccessTables.h"
#include "frame/AppInfo.h"
#include "frame/ConnectionFile.h"
#include "frame/ModConec.h"
#include "frame/frmSplash.h"
#include "frame/mdiMain.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/BusyPointer.h"
#include "services/ErrorReport.h"
#include "services/FolderParameters.h"
#include "services/ProgramSettings.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using platform::DbError;
using platform::Prompter;

namespace {

// Holds the one login function for the whole process; it stays empty until Startup::setLoginWindow
// is called, and showLogin tests for that.
std::function<bool(frame::Startup &)> &loginWindow()
{
    static std::function<bool(frame::Startup &)> show;
    return show;
}

// Called between the long steps of the start so that waiting paint and input events are handled.
void processEvents()
{
    QCoreApplication::processEvents();
}

void reportSessionFailure(const DbError &e)
{
    modCode::ShowError(e, QStringLiteral("Erro obtendo permissão de acesso/parâmetros de ambiente."));
    // There may be no active window this early in the start, hence the test.
    if (QWidget *w = QApplication::activeWindow())
        w->close();
}

// A folder that exists, is this user's and that no other user may enter.
bool privateFolder(const QString &path)
{
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test. The
    // mask 077 covers the group's and others' bits: mode 0700 passes, while 0750 leaves 050 and is
    // refused.
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The folder of this user's run-time files: the session's runtime folder (or Qt's stand-in for
// it, made owner-only), else a folder of the user's own under the home folder.
QString userRuntimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (privateFolder(runtime))
        return runtime;
    // When the folder already exists, mkdir fails and changes nothing. If it cannot be created at
    // all, the failure comes to light in acquireInstanceLock, whose message names the folder.
    const QString own = QDir::homePath() + QStringLiteral("/.ZUVKQ");
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return own;
}

// Fixed-width fields arrive filled with blanks: "BASE.INI" in 20 positions comes back as 8
// characters. Leading blanks stay, and so do other kinds of white space.
QString blanksTrimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The value of an item "KEY=value" of a connection string's ";"-separated items (the key
// without regard to case); empty when it has none.
QString connectionItem(const QString &items, const QString &key)
{
    for (const QString &part : items.split(QLatin1Char(';'))) {
        // Only the first "=" divides key from value, so "DATABASE=a=b" gives "a=b". An item
        // without "=" or with nothing before it is passed over, and the first matching key wins
        // even when its value is empty.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

// What a connection string opens, for the messages: the file of a file store (the embedded
// store, or a file named with its full path to the SQLite ODBC driver), else the data source.
struct StoreFile
{
    QString path;     // a file store's file; empty for a server
    QString source;   // the name of the database in the messages
};

StoreFile storeFileOf(const platform::ConnectionSpec &spec, const QString &folder)
{
    if (spec.kind == platform::DbKind::Sqlite)
        return {spec.databaseFile, spec.databaseFile};
    const QString file = connectionItem(spec.odbcString, QStringLiteral("DATABASE"));
    const bool sqliteDriver = connectionItem(spec.odbcString, QStringLiteral("DRIVER"))
                                  .startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive);
    // Both conditions are needed: a relative name given to the SQLite driver is treated as a
    // source name, so openDatabase does not look for its file.
    if (sqliteDriver && QFileInfo(file).isAbsolute())
        return {QDir(folder).absoluteFilePath(file), file};
    // The name shown falls back from DATABASE to DSN and then to the plain word ODBC, so the
    // message is never left without one.
    QString source = file;
    if (source.isEmpty())
        source = connectionItem(spec.odbcString, QStringLiteral("DSN"));
    return {{}, source.isEmpty() ? QStringLiteral("ODBC") : source};
}

} // namespace

namespace frame {

CommandLine parseCommandLine(const QString &record)
{
    // The record is cut by position: 0-19 file name, 20-21 company, 22-29 calling module, 30-44
    // user. A short record is no error here: mid() past the end gives an empty text, and the user
    // then becomes 15 blanks.
    CommandLine c;
    c.connectionFileName = record.left(20);
    c.company = record.mid(20, 2);
    c.callingModule = record.size() < 23 ? QString() : record.mid(22, 8);
    c.user = modCode::PadKey(record.mid(30, 15), 15);
    return c;
}

bool isBareIniFileName(const QString &name)
{
    // A bare ".INI" has 4 characters and fails, while "A.INI" passes. Refusing separators and
    // colons keeps the name from leading out of the program folder when run() joins the two.
    if (name.size() <= 4 || !name.endsWith(QLatin1String(".INI"), Qt::CaseInsensitive))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    return name != QLatin1String(".") && name != QLatin1String("..");
}

QString instanceLockPath()
{
    // The user number in the name keeps the locks of two users apart even if their files were to
    // share a folder.
    return userRuntimeFolder() + QStringLiteral("/ZUVKQ-") + QString::number(::geteuid()) + QStringLiteral(".lock");
}

QString instanceLockProblem(QLockFile::LockError error, const QString &lockPath)
{
    const QFileInfo file(lockPath);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    // The missing folder is tested first, so it is named as the reason whatever error code the
    // lock reported.
    QString reason;
    if (!QFileInfo(file.absolutePath()).isDir())
        reason = QStringLiteral("a pasta ") + folder + QStringLiteral(" não existe");
    else if (error == QLockFile::PermissionError)
        reason = QStringLiteral("sem permissão para gravar na pasta ") + folder;
    else
        reason = QStringLiteral("erro ao gravar na pasta ") + folder;
    return QStringLiteral("Não foi possível criar o arquivo de controle de execução do programa (")
        + QDir::toNativeSeparators(lockPath) + QStringLiteral("): ") + reason + QStringLiteral(".");
}

// An empty argument selects the default. Each argument is moved only in the branch where it was
// found not empty, after the test has read it.
Startup::Startup(QString programFolder, QString lockFile)
    : m_folder(programFolder.isEmpty() ? services::programFolder() : std::move(programFolder)),
      m_lockPath(lockFile.isEmpty() ? instanceLockPath() : std::move(lockFile))
{
}

Startup::~Startup()
{
    // The main window goes first, while the database it may use is still open. The session's
    // pointer is then cleared before m_db is destroyed, but only if it points to this object's
    // database; one set by someone else is left alone.
    m_main.reset();
    auto &s = services::session();
    if (m_db && s.CurrentDatabase == m_db.get())
        s.CurrentDatabase = nullptr;
}

void Startup::setLoginWindow(std::function<bool(Startup &)> show)
{
    // Replaces any function set before; it has to be set before run() for the login to be
    // available.
    loginWindow() = std::move(show);
}

bool Startup::acquireInstanceLock()
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    m_lock->setStaleLockTime(0);   // a lock is stale only when the program that holds it is gone
    // A wait of 0 makes a second start answer at once instead of waiting for the first to end.
    if (m_lock->tryLock(0)) {
        QFile::setPermissions(m_lockPath, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    // The error is read before reset() destroys the lock object. Afterwards an empty m_lock means
    // that this process holds no lock. LockFailedError stands for a lock held by another process;
    // the remaining errors mean that the file could not be made and get the detailed reason.
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    platform::prompter().message(error == QLockFile::LockFailedError ? AppInfo::productName()
                                         + QStringLiteral(" já esta sendo executado em outra janela.")
                                                                     : instanceLockProblem(error, m_lockPath),
                                 Prompter::Icon::Warning);
    return false;
}

Startup::Outcome Startup::run(const QStringList &arguments)
{
    auto &s = services::session();
    // Assigning a fresh Session clears the values of an earlier run in place, so references to the
    // session held elsewhere stay good.
    s = services::Session();

    // A record whose blanks were not quoted arrives split into several arguments; it is refused
    // rather than joined, because the widths of the blanks are lost.
    if (arguments.size() > 1) {
        platform::prompter().message(
            QStringLiteral("A linha de comando deve ser um único parâmetro de tamanho fixo: arquivo de conexão "
                           "(20 posições), empresa (2), módulo chamador (8) e usuário (15)."),
            Prompter::Icon::Warning);
        return Outcome::Ended;
    }
    const QString record = arguments.isEmpty() ? QString() : arguments.first();

    if (record.isEmpty()) {
        if (!acquireInstanceLock())
            return Outcome::Ended;
        return showLogin();
    }

    // The fields go into the session with their filling blanks, which is why the file name is
    // trimmed here and again in openDatabase.
    const CommandLine line = parseCommandLine(record);
    s.ConnectionFileName = line.connectionFileName;
    s.CurrentCompany = line.company;
    s.CallingModule = line.callingModule;
    s.CurrentUser = line.user;

    // The file named on the command line can only be one of the program folder.
    const QString fileName = blanksTrimmedRight(line.connectionFileName);
    if (!isBareIniFileName(fileName)) {
        platform::prompter().message(QStringLiteral("Arquivo de conexão inválido: \"") + fileName
                                         + QStringLiteral("\". Informe o nome de um arquivo .INI da pasta do programa."),
                                     Prompter::Icon::Warning);
        return Outcome::Ended;
    }
    const QString path = QDir(m_folder).filePath(fileName);
    ConnectionSettings settings;
    const ConnectionFileStatus status = readConnectionFile(path, settings);
    // An empty file is let through as well: if the connection string is empty, the run turns to
    // the login window further down.
    if (status != ConnectionFileStatus::Read && status != ConnectionFileStatus::Empty) {
        platform::prompter().message(connectionFileProblem(status, path), Prompter::Icon::Warning);
        return Outcome::Ended;
    }
    s.ServerType = settings.serverType;
    s.ConnectionString = settings.connectionString;
    s.DbDecimalSeparator = settings.decimalSeparator;
    s.SpecificRoutines = settings.specificRoutines;

    services::BusyPointer busy;   // from the connection file until the first window takes over
    // The lock is taken only once the arguments and the connection file are accepted, and before
    // the database is touched, so a second instance never gets as far as the database.
    if (!acquireInstanceLock())
        return Outcome::Ended;
    if (s.ConnectionString.isEmpty())
        return showLogin();

    // The order matters from here on. openDatabase sets the session's database, which all later
    // steps use, and LoadSession comes before the two writing steps, so a refused user neither
    // changes the version row nor deletes locks.
    if (!openDatabase())
        return Outcome::Ended;
    processEvents();
    if (!modGeral::LoadSession())
        return Outcome::Ended;
    processEvents();
    ModConec::RegisterVersion(AppInfo::moduleCode());
    processEvents();
    if (!ModConec::ReleaseUserLocks())
        return Outcome::Ended;
    processEvents();
    return showMainWindow() ? Outcome::MainWindow : Outcome::Ended;
}

bool Startup::openDatabase()
{
    // Works from the session's ConnectionString and ConnectionFileName, so both must be set before
    // the call.
    auto &s = services::session();
    const QString connectionFile = QDir(m_folder).filePath(blanksTrimmedRight(s.ConnectionFileName));
    auto refuse = [&](const QString &text) {
        platform::prompter().message(text, Prompter::Icon::Warning);
        return false;
    };
    const platform::ConnectionSpec spec = platform::ConnectionSpec::parse(s.ConnectionString, m_folder);
    if (!spec.valid)
        return refuse(QStringLiteral("O arquivo de conexão %1 não tem uma string de conexão válida "
                                     "(\"SQLITE;DATABASE=...\" ou \"ODBC;...\").").arg(connectionFile));
    const StoreFile store = storeFileOf(spec, m_folder);
    // SQLite by default creates a missing file when it opens one, so the file is looked for
    // beforehand; otherwise a mistyped path could end as a new, empty database.
    if (!store.path.isEmpty() && !QFileInfo(store.path).isFile())
        return refuse(QStringLiteral("O banco de dados %1 não foi encontrado (arquivo de conexão %2).")
                          .arg(store.path, connectionFile));

    // The database stays in a local until the test read succeeds, so on failure m_db and the
    // session keep what they had.
    std::unique_ptr<platform::Database> db;
    try {
        db = platform::Database::open(s.ConnectionString, m_folder);
        // A file store reads its file only at the first statement: one read of a table of the
        // suite tells a damaged file, or one of another program, before anything relies on it.
        db->openRecordset(QStringLiteral("SELECT COUNT(*) FROM PERMISSAOKQ WHERE 1 = 0"));
    } catch (const DbError &e) {
        if (!store.path.isEmpty())
            return refuse(QStringLiteral("O arquivo %1 está danificado ou não é um banco de dados do %2 "
                                         "(arquivo de conexão %3).")
                              .arg(store.path, AppInfo::moduleCode(), connectionFile));
        return refuse(QStringLiteral("Não foi possível abrir o banco de dados %1 (arquivo de conexão %2).\n%3")
                          .arg(store.source, connectionFile, e.description()));
    }
    // Moving into m_db destroys a database opened earlier, so the session's pointer must be
    // renewed right after it.
    m_db = std::move(db);
    s.CurrentDatabase = m_db.get();
    return true;
}

bool Startup::showMainWindow()
{
    // The window is created once and kept, but activate() runs at each call. It can end with the
    // window closing itself, and then the window must not be shown; run() turns the false into
    // Outcome::Ended.
    if (!m_main)
        m_main = std::make_unique<mdiMain>(m_folder);
    m_main->activate();
    if (m_main->isClosing())
        return false;
    m_main->showMaximized();
    return true;
}

Startup::Outcome Startup::showLogin()
{
    if (!loginWindow()) {
        platform::prompter().message(
            QStringLiteral("Informe na linha de comando o arquivo de conexão, a empresa, o módulo chamador e o usuário."),
            Prompter::Icon::Warning);
        return Outcome::Ended;
    }
    // The splash is a local, so it stays until the login function returns. Events are processed
    // once so that it can be painted before that call.
    frmSplash splash;
    splash.show();
    processEvents();
    // The login function receives this Startup to work with; its false means that no window is
    // left to carry on and the program ends.
    const bool shown = loginWindow()(*this);
    return shown ? Outcome::Login : Outcome::Ended;
}

} // namespace frame

namespace modGeral {

// Without a row nothing in the session or in code changes. With one, the company's fields are all
// replaced together, so the session never mixes two companies; code may be null when the caller
// does not need it.
bool ReadCompanyRow(const QString &company, const QString &user, QString *code)
{
    auto &s = services::session();
    const auto row = admin::access::companyEntry(company, user);
    if (!row)
        return false;
    if (code)
        *code = row->code;
    s.CurrentCompanyName = row->name;
    s.CurrentCompanyShortName = row->shortName.trimmed();
    s.CompanyDefaultCurrency = row->currency;
    s.CompanyBillingAddress = row->billingAddress;
    s.CompanyOrderAddress = row->orderAddress;
    s.CompanyType = row->type;
    s.CompanyUnitCode = row->unitCode;
    return true;
}

// Two tests must pass: a company row for this user, and an active user record. Both refusals show
// the same text. The company fields are already in the session when the second test fails, so
// false means that the session must not be used.
bool LoadSession()
{
    auto &s = services::session();
    const QString user = modCode::PadKey(s.CurrentUser, 15);
    const QString refused = QStringLiteral("Verifique parâmetros de conexão e permissão de acesso.");
    try {
        if (!ReadCompanyRow(s.CurrentCompany, s.CurrentUser)) {
            platform::prompter().message(refused, Prompter::Icon::None);
            return false;
        }

        // Only an active user of the suite may work under the name given on the command line.
        auto active = s.db().openRecordset(
            {QStringLiteral("SELECT AMATR_MATRICULA FROM GRLAMATR WHERE AMATR_MATRICULA = ? AND AMATR_STS_ATIVA = 'S'"),
             {user}});
        if (active.eof()) {
            platform::prompter().message(refused, Prompter::Icon::None);
            return false;
        }
    } catch (const DbError &e) {
        reportSessionFailure(e);
        return false;
    }
    // Stands outside the try because LoadSessionParameters reports its own database errors;
    // inside, a failure could be shown twice.
    return LoadSessionParameters();
}

// Reads what depends on the user and company already in the session; it checks no permission
// itself, so LoadSession calls it only after its own tests.
bool LoadSessionParameters()
{
    auto &s = services::session();
    const QString user = modCode::PadKey(s.CurrentUser, 15);
    try {
        auto &db = s.db();
        const auto folder = services::PrintFolderTable().read();
        s.AttachmentFolder = folder ? folder->value(0).trimmed() : QString();

        // Whoever cannot be shown to be unrestricted is restricted: a failed read hides every
        // function rather than opening them all.
        try {
            // True marks the user as restricted, and CheckMenuPermission then asks about each
            // function code separately. The inner try keeps a failure here from ending the
            // remaining reads.
            s.RestrictedUser = admin::access::hasAuthorisations(s.CurrentCompany, s.CurrentUser);
        } catch (const DbError &) {
            s.RestrictedUser = true;
        }

        auto amb = db.openRecordset({QStringLiteral("SELECT AMBTELAS FROM PARAMKQAMB WHERE USUARIO = ?"), {user}});
        // A user without a PARAMKQAMB row gets "S", the same as if it were stored.
        s.ArrangeWindows = amb.eof() ? QStringLiteral("S") : amb.text(0);
    } catch (const DbError &e) {
        if (e.number() == DbError::NoCurrentRecord)
            return true;
        reportSessionFailure(e);
        return false;
    }
    return true;
}

} // namespace modGeral
