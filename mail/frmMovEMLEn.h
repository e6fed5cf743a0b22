#pragma once

#include "mail/frmMovEMLCx.h"
#include "services/ChildWindow.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mail {


// "Envio de E-mails": one mail (To, Cc and Bcc lists, subject, body, two attachments) queued
// by "&Enviar" as one row of the mail table for the suite's dispatcher. The sender is the
// user's own address, checked whenever the To list gets the focus; the address book builds the
// three lists; an attachment box opens a file dialog in its parameter folder when clicked.
class frmMovEMLEn : public services::ChildWindow
{
    Q_OBJECT
public:
    explicit frmMovEMLEn(QWidget *parent = nullptr);
    ~frmMovEMLEn() override;
    static const services::WindowDescription &description();

    QLineEdit *txtPara, *txtCC, *txtCCo, *txtAssunto, *txtAnexo, *txtAnexo1, *xUsuario;
    QPlainTextEdit *txtMensagem;
    QCheckBox *chkComCopia;
    QPushButton *cmdPara, *cmdCC, *cmdCCo, *cmdAlterar, *cmdLimpar, *cmdFim;
    // The address book while it is open.
    frmMovEMLCx *addressBook() const { return m_book; }

    // The sender check (the To list got the focus).
    void loadMailSender();
    // The check before sending.
    bool validateMail();
    void send();           // "&Enviar"
    void clearWindow();    // "&Limpar"
    void openAddressBook();
    // A click in an attachment box: its parameter folder, then the file dialog.
    void chooseAttachment(QLineEdit *box);

protected:
    void focusLeft(QWidget *control) override;
    void showEvent(QShowEvent *event) override;

private:
    void setSendButtons(bool enabled);
    void focusPara();
    // The lists and attachments as they will be stored; false after the refusal.
    bool checkWidths();
    QString storedCopyList() const;
    bool checkAttachments();
    void takeLists(const QString &to, const QString &cc, const QString &bcc);

    QString m_senderName;
    QString m_folder1, m_folder2;
    QPointer<frmMovEMLCx> m_book;
    QPointer<QObject> m_watcher;   // goes first when the window goes: its handler reads the window's members
    bool m_shown = false;
};

} // namespace mail
