#pragma once

#include "services/ChildWindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace admin {

// The copy of one user's authorisations in the current company to every active user of a range:
// merged (the functions a target lacks) or replacing (the target's rows deleted and the source's
// inserted, in one transaction per target). Opened by the authorisations window with its user.
class frmTabKQPerCop : public services::ChildWindow
{
    Q_OBJECT
public:
    frmTabKQPerCop(const QString &sourceUser, const QString &sourceName, QWidget *parent = nullptr);
    static services::WindowIdentity identity();

    QLineEdit *txtCodigo = nullptr;
    QLineEdit *txtNome = nullptr;
    QLineEdit *txtMatriculaInicial = nullptr;
    QLineEdit *txtMatriculaFinal = nullptr;
    QCheckBox *chkSubstituir = nullptr;
    QPushButton *cmdIncluir = nullptr;
    QPushButton *cmdLimpar = nullptr;
    QPushButton *cmdFim = nullptr;

protected:
    void focusLeft(QWidget *control) override;
    void showEvent(QShowEvent *event) override;

private:
    bool validateRange();
    void copy();
    void clearWindow();
    bool m_shown = false;
};

} // namespace admin
