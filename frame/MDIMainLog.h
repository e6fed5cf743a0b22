#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QDate;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class DbError;
}

namespace frame {

class Startup;
class frmAltSen;
class frmConfiguracao;

// The login window of a start without a command line: the connection files of the program
// folder, then user id, password and company, checked against the suite's users and
// permissions; a successful login loads the session and shows the main window. A configuration
// file (connection string "ZUVKQ") opens no database and only enables the connection-file
// editor. Three failed checks in one run end the program.
class MDIMainLog : public QMainWindow
{
    Q_OBJECT
public:
    // `startup` opens the database and shows the main window; it must outlive the window. The
    // window reads the connection files and the password settings of startup's program folder.
    // A start from the command line (whose file named no database) is recognised by the
    // connection file name that start-up left in the session: such a window reads no file.
    explicit MDIMainLog(Startup &startup, QWidget *parent = nullptr);
    ~MDIMainLog() override;

    // Installs the login window of the program's start-up; `holder` keeps the window and must
    // live as long as the start-up object (both locals of main).
    static void install(std::unique_ptr<MDIMainLog> &holder);

    // The login check of the company box's Enter: user, password, expiry, company; on success
    // the session values are set and loaded. A refusal shows its message, clears boxes, puts
    // the focus in the user box and counts as a failed check.
    bool ValidateLogin();

    // Whether a password renewed on `renewal` (YYYYMMDD) has expired on `today`: later than the
    // renewal date plus three calendar months. A blank, "00000000" or invalid date has expired.
    static bool PasswordExpired(const QString &renewal, const QDate &today);

    // The login window's variant of the return parameter string of "&Volta" (the program does
    // not call it): closes the database and builds the same layout with the user and company of
    // the window's own boxes in place of the session's.
    QString SetParam();
    const QString &returnParameter() const { return m_param; }

    int failedCount() const { return m_failed; }
    bool openedDatabase() const { return m_openedDatabase; }
    // The window was closed, which ends the program.
    bool programEnded() const { return m_ended; }

    // What the password-change dialog uses.
    QString userKey() const;                     // the user box, apostrophes blanked, padded to 15
    bool countFailedCheck();                     // true when it was the third: the program ends
    // The dialog closed: the login window is enabled again and, with `handOver`, the new
    // password goes into its password box and the focus to the company box.
    void passwordChangeClosed(const QString &newPassword, bool handOver = true);
    frmAltSen *passwordDialog() const;
    frmConfiguracao *configurationEditor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void listFiles();
    void fileListKey(int character);
    void connectSelected();
    void userEnter();
    void passwordEnter();
    void companyConfirmed();
    void companyNextEntry();
    void alterarSenha();
    void configurar();
    void refuse(const QString &text, bool keepUser);
    void fatal(const platform::DbError &error);
    void endProgram();
    bool loadSession();

    Startup &m_startup;
    bool m_commandLineStart = false;
    int m_failed = 0;
    bool m_openedDatabase = false;
    bool m_ended = false;
    bool m_listFocusLeftWindow = false;
    bool m_connecting = false;
    QString m_param;

    QListWidget *flConexao = nullptr;
    QLabel *lblConexao = nullptr;
    QLabel *lblNome = nullptr;
    QLabel *lblSenha = nullptr;
    QLabel *lblEmpresa = nullptr;
    QLineEdit *txtNome = nullptr;
    QLineEdit *txtSenha = nullptr;
    QComboBox *cboEmpresa = nullptr;
    QLabel *lblNomeEmpresa = nullptr;
    QPushButton *cmdAlterarSenha = nullptr;
    QLabel *lblComentario = nullptr;
    QAction *mnuConfig = nullptr;
    QAction *mnuSai = nullptr;
    QPointer<frmAltSen> m_passwordDialog;
    QPointer<frmConfiguracao> m_editor;
};

} // namespace frame
