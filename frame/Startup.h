#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class Database;
}

namespace frame {

class mdiMain;

// The command-line record of a start by another program of the suite: one argument of fixed
// width (positions 1-20 connection file, 21-22 company, 23-30 calling module, 31-45 user).
struct CommandLine
{
    QString connectionFileName;   // positions 1-20 as given (trailing blanks kept)
    QString company;              // positions 21-22
    QString callingModule;        // positions 23-30; empty when the record is shorter than 23
    QString user;                 // positions 31-45, padded with blanks to 15
};
CommandLine parseCommandLine(const QString &record);

// A connection file named on the command line must be a bare file name ending in ".INI" (any
// letter case), so that it can only name a file of the program folder.
bool isBareIniFileName(const QString &name);

// The instance lock of this user on this workstation: a file named after the user's id in the
// user's own runtime folder, which no other user can enter.
QString instanceLockPath();
// The message of an instance lock that could not be created for another reason than a running
// instance holding it (a folder that does not exist or cannot be written).
QString instanceLockProblem(QLockFile::LockError error, const QString &lockPath);

// The program's start-up: command line, connection file, instance test, database, session,
// version row, stale locks, main window. The object keeps what the run needs: the instance
// lock, the database connection and the main window.
class Startup
{
public:
    enum class Outcome { MainWindow, Login, Ended };

    // `programFolder`: where connection files and the database live (the executable's folder
    // when empty). `lockFile`: the instance lock (instanceLockPath() when empty).
    explicit Startup(QString programFolder = {}, QString lockFile = {});
    ~Startup();

    // Runs the start-up with the program's arguments (without the program name).
    Outcome run(const QStringList &arguments);

    mdiMain *mainWindow() const { return m_main.get(); }
    const QString &programFolder() const { return m_folder; }

    // The login window: shown when the program starts without a command line (or its connection
    // file names no database). Until one is installed such a start ends with a message.
    static void setLoginWindow(std::function<bool(Startup &)> show);

    // Opens the session's database on ConnectionString and shows the main window after the
    // session values are set (the command-line path, and the login after a successful check).
    bool openDatabase();
    // False when the main window closed during its first activation (a reported failure).
    bool showMainWindow();

private:
    bool acquireInstanceLock();
    Outcome showLogin();

    QString m_folder;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<platform::Database> m_db;
    std::unique_ptr<mdiMain> m_main;
};

} // namespace frame

namespace modGeral {

// Reads the company row, the attachment folder, the restricted-user flag and the window
// arrangement for CurrentCompany and CurrentUser. False when the program must end: the user
// has no permission for the company or is not an active user (the message was shown), or a
// database failure was reported.
bool LoadSession();
// The company row of `company` for `user` (the user's permission row joined with the suite's
// company view). When there is one, sets the session's company values from it (CurrentCompany
// is left alone), puts its code into `code` and returns true; false when there is none. Throws
// platform::DbError.
bool ReadCompanyRow(const QString &company, const QString &user, QString *code = nullptr);
// The reads after the company row: attachment folder, restricted-user flag, window arrangement.
// A failure to read the user's authorisations makes the user restricted. False after a
// reported database failure.
bool LoadSessionParameters();

} // namespace modGeral
