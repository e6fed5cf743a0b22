#pragma once

#include "services/ChildWindow.h"

class QPlainTextEdit;
class QPushButton;

namespace platform { class FlexGrid; }

namespace mail {

// "Catalogo de Endereços": the suite's users that have an e-mail address, from which the user
// builds the three address lists of the composition window. It opens with the lists that the
// composition window holds; closing it, whichever way, hands the three lists back (trimmed),
// replacing the composition window's.
class frmMovEMLCx : public services::ChildWindow
{
    Q_OBJECT
public:
    frmMovEMLCx(const QString &to, const QString &cc, const QString &bcc, QWidget *parent = nullptr);

    platform::FlexGrid *grdconsulta;
    QPlainTextEdit *txtPara, *txtCC, *txtCCo;
    QPushButton *cmdPara, *cmdCC, *cmdCCo, *cmdLimpar, *cmdVoltar;

    void loadAddressBook();

signals:
    void listsHandedBack(const QString &to, const QString &cc, const QString &bcc);

protected:
    bool keyPressed(QWidget *control, QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void pick(QPlainTextEdit *list);
    void headerClicked();

    bool m_sortDescending = false;
    bool m_handedBack = false;
    bool m_placed = false;
};

} // namespace mail
