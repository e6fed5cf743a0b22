#pragma once

#include "frame/FrameDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace frame {

class MDIMainLog;

// The password change of the login window's user: the old password, checked against the stored
// one, then the new one, checked by the password rules; "&Confirma" stores the new password
// scrambled with today's date as its renewal date. A wrong old password counts as a failed
// check of the login window. "&Fim" hands the new password to the login window's password box.
class frmAltSen : public FrameDialog
{
    Q_OBJECT
public:
    explicit frmAltSen(MDIMainLog &login);

    // Puts the login window's password (normalised) into the old-password box and shows the
    // dialog.
    void start(const QString &oldPassword);

    // Re-runs the Enter checks of both boxes in check mode (the second only when the first
    // passed); true when both pass.
    bool ValidatePasswordChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void oldPasswordEnter();
    void newPasswordEnter();
    void confirma();
    void fim();
    QString alphabetText() const;
    QString newPasswordHint() const;

    MDIMainLog &m_login;
    bool m_oldError = false;
    bool m_newError = false;
    bool m_checkMode = false;
    bool m_closing = false;

    QLineEdit *txtSenhaAnterior = nullptr;
    QLineEdit *txtSenhaAtual = nullptr;
    QPushButton *cmdConfirma = nullptr;
};

} // namespace frame
