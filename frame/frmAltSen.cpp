/*
 * Lets the login window's user replace a password in two steps. Enter in the old-password box
 * scrambles its text and compares it with the one in GRLAMATR; a match opens the new-password box,
 * where Enter applies the password rules and enables the confirm button. Confirming repeats both
 * checks, because either box may have been edited since, and then stores the new password. The
 * checks report through m_oldError and m_newError rather than by return value, and m_closing
 * records that the login window has already been told of the end.
 */
#include "frame/frmAltSen.h"

#include "frame/Blanks.h"
#include "frame/MDIMainLog.h"
#include "frame/ModConecPassword.h"
#include "platform/Prompter.h"
#include "services/BusyPointer.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QApplication>

#include <algorithm>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::DbError;
using platform::Prompter;

namespace frame {

frmAltSen::frmAltSen(MDIMainLog &login)
    : FrameDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_login(login)
{
    services::BusyPointer busy;
    setObjectName(QStringLiteral("frmAltSen"));
    setWindowTitle(QStringLiteral("Alterar Senha"));
    // The dialog has no parent widget that would delete it, so it frees itself when it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout(this);
    auto box = [&](const QString &name, const QString &label, int row) {
        grid->addWidget(new QLabel(label, this), row, 0);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        // The limit of eight matches the hint text and also cuts longer text that is pasted in or
        // set by start().
        edit->setMaxLength(8);
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // shown as "*"
        // The filter sees Enter before the box does, which lets each box run its own check.
        edit->installEventFilter(this);
        grid->addWidget(edit, row, 1, 1, 2);
        return edit;
    };
    txtSenhaAnterior = box(QStringLiteral("txtSenhaAnterior"), QStringLiteral("Senha Anterior"), 0);
    txtSenhaAtual = box(QStringLiteral("txtSenhaAtual"), QStringLiteral("Senha Atual"), 1);

    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"), this);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    // An auto-default button would be pressed by Enter elsewhere in the dialog; here eventFilter
    // decides what Enter does.
    cmdConfirma->setAutoDefault(false);
    makeFimButton();
    for (QPushButton *b : {cmdConfirma, cmdFim})
        b->installEventFilter(this);
    grid->addWidget(cmdConfirma, 2, 1);
    grid->addWidget(cmdFim, 2, 2);
    makeCommentLine();
    // Wide enough for the longest hint, the new password's with the whole alphabet.
    lblComentario->setMinimumWidth(std::max(420, lblComentario->fontMetrics().horizontalAdvance(newPasswordHint())
                                                     + 2 * lblComentario->frameWidth() + 8));
    grid->addWidget(lblComentario, 3, 0, 1, 3);

    connect(cmdConfirma, &QPushButton::clicked, this, &frmAltSen::confirma);
    connect(cmdFim, &QPushButton::clicked, this, &frmAltSen::fim);
    // Only a new password accepted by newPasswordEnter enables the button.
    cmdConfirma->setEnabled(false);
    // The size is fixed last, when the layout holds every widget and the hint line has its minimum
    // width.
    setFixedSize(sizeHint());
}

void frmAltSen::start(const QString &oldPassword)
{
    txtSenhaAnterior->setText(oldPassword);
    show();
    activateWindow();
    // Taking the focus also disables the new-password box through the FocusIn branch of
    // eventFilter, so the dialog begins at its first step.
    txtSenhaAnterior->setFocus(Qt::OtherFocusReason);
}

QString frmAltSen::newPasswordHint() const
{
    return QStringLiteral("Informe a Senha Atual até oito(8) posições usando (") + alphabetText() + QLatin1Char(')');
}

QString frmAltSen::alphabetText() const
{
    // Missing settings give an empty alphabet, so the hint ends in "()". The constructor and the
    // focus handling both build this hint and must not be stopped by the exception.
    try {
        return ModConec::passwordSettings().alphabet;
    } catch (const ModConec::PasswordSettingsMissing &) {
        return {};
    }
}

bool frmAltSen::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (isEnterPress(event)) {
        if (w == txtSenhaAnterior) {
            oldPasswordEnter();
            return true;
        }
        if (w == txtSenhaAtual) {
            newPasswordEnter();
            return true;
        }
        if (clickButton(w))
            return true;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (w == txtSenhaAnterior) {
            ModCMDFoc::FieldGotFocus(w, QStringLiteral("Informe a Senha Anterior do Usuário "));
            // Returning to the old password closes the second step until oldPasswordEnter has
            // accepted the box again.
            txtSenhaAtual->setEnabled(false);
        } else if (w == txtSenhaAtual) {
            ModCMDFoc::FieldGotFocus(w, newPasswordHint());
        } else if (w == cmdConfirma) {
            ModCMDFoc::FieldGotFocus(w, QStringLiteral("Alterar senha do usuário"));
        }
        break;
    case QEvent::FocusOut:
        if (w == txtSenhaAnterior || w == txtSenhaAtual || w == cmdConfirma)
            ModCMDFoc::FieldLostFocus(w);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Looks the user up and compares scrambled forms. It returns nothing: m_oldError tells
// ValidatePasswordChange about a refusal, and m_closing about a database failure that ended the
// dialog.
void frmAltSen::oldPasswordEnter()
{
    m_oldError = false;
    const QString typed = ModConec::NormalisePassword(txtSenhaAnterior->text());
    // The box shows the normalised text, so the user sees exactly what is compared.
    txtSenhaAnterior->setText(typed);
    auto refuse = [this](const QString &text) {
        platform::prompter().message(text, Prompter::Icon::Warning);
        activateWindow();
        txtSenhaAnterior->setFocus(Qt::OtherFocusReason);
        m_oldError = true;
    };
    try {
        auto rs = services::session().db().openRecordset(
            {QStringLiteral("SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"), {m_login.userKey()}});
        if (rs.eof()) {
            refuse(QStringLiteral("Matrícula não cadastrada, verifique e corrija."));
            return;
        }
        // Blanks are trimmed from the stored and from the scrambled value, so padding in the
        // column cannot cause a mismatch.
        const QString stored = trimBlanks(rs.text(0));
        // Closed before a third failure ends the program and closes the connection under it.
        rs.close();
        // The typed password is scrambled and compared with the stored form; nothing unscrambles
        // a stored password.
        if (trimBlanks(ModConec::ScramblePassword(typed, QStringLiteral("1"))) != stored) {
            refuse(QStringLiteral("Senha anterior não confere"));
            // Only a wrong password counts as a failed check; an unknown user or missing settings
            // do not. The call comes last because it may end the program.
            m_login.countFailedCheck();
            return;
        }
    } catch (const ModConec::PasswordSettingsMissing &e) {
        platform::prompter().message(QString::fromStdString(e.what()), Prompter::Icon::Critical);
        txtSenhaAnterior->setFocus(Qt::OtherFocusReason);
        m_oldError = true;
        return;
    } catch (const DbError &e) {
        modCode::ShowError(e);
        m_oldError = true;
        // Set before the login window is told, so a later fim() does not tell it a second time.
        // The base class's reject() is then called directly, which bypasses fim().
        m_closing = true;
        m_login.passwordChangeClosed(QString(), false);
        QDialog::reject();
        return;
    }
    // The box must be enabled first, since a disabled widget cannot take the focus.
    txtSenhaAtual->setEnabled(true);
    if (!m_checkMode)
        txtSenhaAtual->setFocus(Qt::OtherFocusReason);
}

void frmAltSen::newPasswordEnter()
{
    m_newError = false;
    txtSenhaAtual->setText(ModConec::NormalisePassword(txtSenhaAtual->text()));
    auto refuse = [this] {
        txtSenhaAtual->setFocus(Qt::OtherFocusReason);
        cmdConfirma->setEnabled(false);
        m_newError = true;
    };
    // Starts as broken, so a password passes only after the rules have really been evaluated.
    bool broken = true;
    try {
        broken = ModConec::CheckPasswordRules(txtSenhaAtual->text());
    } catch (const ModConec::PasswordSettingsMissing &e) {
        platform::prompter().message(QString::fromStdString(e.what()), Prompter::Icon::Critical);
        refuse();
        return;
    }
    if (broken) {
        platform::prompter().message(QStringLiteral("Senha inválida, favor informe a senha até oito(8) posições usando (")
                                         + alphabetText() + QLatin1Char(')'),
                                     Prompter::Icon::Warning);
        refuse();
        return;
    }
    // Both sides are normalised, so a difference that normalisation removes does not make a new
    // password.
    if (txtSenhaAtual->text() == ModConec::NormalisePassword(txtSenhaAnterior->text())) {
        platform::prompter().message(
            QStringLiteral("A nova senha deverá ser diferente a anterior, verifique e corrija"), Prompter::Icon::None);
        // A repeated password is erased, while one that breaks the rules stays in the box to be
        // corrected.
        txtSenhaAtual->clear();
        refuse();
        return;
    }
    cmdConfirma->setEnabled(true);
    if (!m_checkMode)
        cmdConfirma->setFocus(Qt::OtherFocusReason);
}

bool frmAltSen::ValidatePasswordChange()
{
    // In check mode a passed check leaves the focus where it is; a refused one still moves it to
    // the box concerned.
    m_checkMode = true;
    oldPasswordEnter();
    // The first check can close the dialog, after a database failure for example, and then the
    // second must not run on a hidden window.
    if (!m_oldError && !m_closing && isVisible())
        newPasswordEnter();
    m_checkMode = false;
    return !m_oldError && !m_newError;
}

void frmAltSen::confirma()
{
    // Cleared here because newPasswordEnter, which otherwise clears it, is not reached when the
    // old password fails.
    m_newError = false;
    if (!ValidatePasswordChange() || m_login.programEnded())
        return;
    {
        services::BusyPointer busy;
        try {
            auto &db = services::session().db();
            platform::Transaction tr(db);
            // The second scrambling argument must be the same "1" that oldPasswordEnter uses, or
            // the stored value would not match at the next check. The renewal date is the
            // server's, written as eight digits: 5 March 2024 becomes 20240305.
            db.execute({QStringLiteral("UPDATE GRLAMATR SET AMATR_SENHA = ?, AMATR_RENOVA = ? WHERE AMATR_MATRICULA = ?"),
                        {ModConec::ScramblePassword(txtSenhaAtual->text(), QStringLiteral("1")),
                         modCode::ServerNow().date().toString(QStringLiteral("yyyyMMdd")), m_login.userKey()}});
            tr.commit();
        } catch (const DbError &e) {
            if (e.number() == DbError::RecordLocked) {
                platform::prompter().message(
                    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"),
                    Prompter::Icon::Warning);
            } else {
                QApplication::restoreOverrideCursor();
                modCode::ShowError(e);
                m_closing = true;
                m_login.passwordChangeClosed(QString(), false);
                QDialog::reject();
                return;
            }
        }
    }
    fim();
}

// Hands the new-password text to the login window on the first call only; when m_closing is
// already set, it just closes the dialog.
void frmAltSen::fim()
{
    if (!m_closing) {
        m_closing = true;
        m_login.passwordChangeClosed(txtSenhaAtual->text());
    }
    // The base version is named explicitly, because this class's reject() calls fim() and the two
    // would recurse without end.
    QDialog::reject();
}

void frmAltSen::reject()
{
    // Esc or closing the window ends the dialog as "&Fim" does, so the login window is never
    // left disabled.
    fim();
}

} // namespace frame
