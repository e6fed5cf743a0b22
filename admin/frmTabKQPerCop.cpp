/*
 * Copies the authorisations of one fixed source user to the users of a typed range. The
 * constructor builds the form and ties the buttons to copy() and clearWindow(). copy() has
 * validateRange() normalise both ends in the fields themselves, then reads them back, asks the
 * access layer for the target users and copies to them one by one inside guarded(). The outcome
 * shows in the buttons, which are off while the work runs, and in a message when there is no
 * target or a record is locked.
 */
#include "admin/frmTabKQPerCop.h"

#include "admin/AccessTables.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/LookupDialog.h"
#include "services/ModConverte.h"
#include "services/Session.h"
#include "services/ActionButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using platform::DbError;

namespace admin {

namespace {
// Fifteen characters, the full length of the range fields, so that the default end sorts after
// codes in digits and capitals.
const QString AllZ = QStringLiteral("ZZZZZZZZZZZZZZZ");
}

// Static because the constructor passes its result to the base class, before this object exists.
services::WindowIdentity frmTabKQPerCop::identity()
{
    services::WindowIdentity id;
    id.name = QStringLiteral("frmTabKQPerCop");
    return id;
}

frmTabKQPerCop::frmTabKQPerCop(const QString &sourceUser, const QString &sourceName, QWidget *parent)
    : services::ChildWindow(identity(), parent)
{
    // A fixed caption: no user, company or date.
    setWindowTitle(QStringLiteral("Copiar Autorizações"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    layout->addLayout(fields);
    auto label = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromUtf8(name));
        return l;
    };
    auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        // The limit also cuts texts set by the program: a source name of 60 characters would show
        // its first 50.
        e->setMaxLength(width);
        return e;
    };
    txtCodigo = edit("txtCódigo", 15);
    txtNome = edit("txtNome", 50);
    txtMatriculaInicial = edit("txtMatriculaInicial", 15);
    txtMatriculaFinal = edit("txtMatriculaFinal", 15);
    txtCodigo->setText(sourceUser);
    txtNome->setText(sourceName);
    // copy() reads the source user back from txtCodigo, so the field must stay as the caller
    // filled it; txtNome is for display.
    for (QLineEdit *e : {txtCodigo, txtNome}) {
        e->setEnabled(false);
        e->setReadOnly(true);
    }
    fields->addWidget(label(QStringLiteral("Matrícula Origem"), "lblCódigo"), 0, 0);
    fields->addWidget(txtCodigo, 0, 1);
    fields->addWidget(txtNome, 0, 2);
    fields->addWidget(label(QStringLiteral("Matrícula(s) Destino"), "lblNumReg"), 1, 0);
    fields->addWidget(label(QStringLiteral("Inicial"), "lbl1"), 2, 0);
    fields->addWidget(txtMatriculaInicial, 2, 1);
    fields->addWidget(label(QStringLiteral("Final"), "lbl2"), 3, 0);
    fields->addWidget(txtMatriculaFinal, 3, 1);
    chkSubstituir = new QCheckBox(QStringLiteral("Substitui as permissões na(s) Matrícula(s) destino"), this);
    chkSubstituir->setObjectName(QStringLiteral("chkSubstituir"));
    fields->addWidget(chkSubstituir, 4, 0, 1, 3);
    setHint(txtMatriculaInicial, QStringLiteral("Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas"));
    setHint(txtMatriculaFinal, QStringLiteral("Informe a Sigla do Usuário final. F2 - Consulta Matrículas"));
    // With the start left empty, the form opens on its widest range. clearWindow() sets the same
    // end again.
    txtMatriculaFinal->setText(AllZ);

    addHintLine(layout);
    QBoxLayout *buttons = services::AddButtonRow(layout);
    cmdIncluir = services::AddWindowButton(this, buttons, "cmdIncluir", QStringLiteral("&Incluir"),
                                           QStringLiteral("Copiar permissões de acesso a funções do sistema."), [this] { copy(); });
    // Both targets have the same type, so swapping them would still compile and exchange the two
    // buttons in copy().
    std::tie(cmdLimpar, cmdFim) = services::AddClearAndEnd(this, buttons, [this] { clearWindow(); });
    setTabOrder(txtMatriculaInicial, txtMatriculaFinal);
    setTabOrder(txtMatriculaFinal, chkSubstituir);
    // One lookup serves both ends of the range. It lists active users only, ordered by code, but a
    // code that it does not list can still be typed, since the ends are bounds and need not exist.
    const auto users = [] {
        services::ShowLookup(QStringLiteral("Selecione uma Matrícula"),
                             QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                                            "FROM GRLAMATR WHERE AMATR_STS_ATIVA = 'S' ORDER BY 1 "));
    };
    chain().add(txtMatriculaInicial).next(txtMatriculaFinal).onF2(users);
    chain().add(txtMatriculaFinal).toEnd().onF2(users);
    chain().add(chkSubstituir).onEnter([] {});   // Enter does nothing on the check box
    chain().setEnd({cmdIncluir, cmdFim});
    watchControls();
}

void frmTabKQPerCop::showEvent(QShowEvent *event)
{
    services::ChildWindow::showEvent(event);
    // A window can receive show events more than once, for instance when it is hidden and shown
    // again. The flag limits the focus change to the first, so the cursor stays where the user
    // left it later on.
    if (!m_shown) {
        m_shown = true;
        txtMatriculaInicial->setFocus();
    }
}

void frmTabKQPerCop::focusLeft(QWidget *control)
{
    // This test is also what makes the cast below valid: past it, the control is one of the two
    // line edits.
    if (control != txtMatriculaInicial && control != txtMatriculaFinal)
        return;
    auto *e = static_cast<QLineEdit *>(control);
    // The text is set again only when there is an apostrophe to replace, because setText() moves
    // the cursor and drops the undo history.
    if (e->text().contains(QLatin1Char('\''))) {
        QString t = e->text();
        e->setText(ModConverte::AposToSpace(t));
    }
}

// The range is a pair of texts, padded to 15 without a change of case.
bool frmTabKQPerCop::validateRange()
{
    // The results go back into the fields, where copy() reads them. Apostrophes are replaced here
    // as well, so the range does not depend on focusLeft() having run.
    for (QLineEdit *e : {txtMatriculaInicial, txtMatriculaFinal}) {
        QString t = e->text();
        e->setText(access::userKey(ModConverte::AposToSpace(t)));
    }
    // The ends compare as texts, character by character, not as numbers: "10" sorts before "9", so
    // a range from 9 to 10 is refused. Equal ends pass and name a single user.
    if (txtMatriculaInicial->text() > txtMatriculaFinal->text()) {
        refuse(txtMatriculaFinal, QStringLiteral("Matrícula inicial deverá ser menor ou igual a final. Verifique e corrija."));
        return false;
    }
    return true;
}

void frmTabKQPerCop::copy()
{
    // Clear and End go off before the check and come back at once if the range is refused. The
    // copy button is switched off only after the check, so the refusal has nothing to restore for
    // it.
    cmdLimpar->setEnabled(false);
    cmdFim->setEnabled(false);
    if (!validateRange()) {
        cmdLimpar->setEnabled(true);
        cmdFim->setEnabled(true);
        return;
    }
    cmdIncluir->setEnabled(false);
    setBusy(true);
    const auto &s = services::session();
    // The returns inside leave only the lambda, not copy(): after either message, control goes on
    // below with the second setBusy(false) and the test of ok.
    const bool ok = guarded([&] {
        // Taken once before the loop, so that all targets carry the same date even if midnight
        // passes during the copy.
        const QString date = access::todayLiteral();
        const QStringList targets =
            access::copyTargets(txtMatriculaInicial->text(), txtMatriculaFinal->text(), txtCodigo->text());
        if (targets.isEmpty()) {
            // The busy state ends before the message, which waits for the user.
            setBusy(false);
            platform::prompter().message(
                QStringLiteral("Não existem usuários com permissão de acesso ao sistema no intervalo informado."),
                platform::Prompter::Icon::Warning);
            return;
        }
        for (const QString &target : targets) {
            try {
                access::copyAuthorisations(s.CurrentCompany, txtCodigo->text(), target, chkSubstituir->isChecked(), date,
                                           s.CurrentUser);
            } catch (const DbError &e) {
                // Only a locked record is handled here, and it ends the loop. Any other database
                // error is thrown on unchanged to guarded().
                if (e.number() != DbError::RecordLocked)
                    throw;
                // The targets before this one keep their copies; the later ones are not touched.
                setBusy(false);
                platform::prompter().message(
                    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"),
                    platform::Prompter::Icon::Warning);
                return;
            }
        }
    });
    // Needed for a copy that ran to its end and for an error that guarded() caught; the two
    // message paths have already done it.
    setBusy(false);
    if (!ok)
        return;
    cmdIncluir->setEnabled(true);
    cmdLimpar->setEnabled(true);
    cmdFim->setEnabled(true);
    cmdFim->setFocus();
}

// Puts the form back as it opened: empty start, default end, box unchecked, cursor on the start.
// The source user stays, so another range can be copied from the same user.
void frmTabKQPerCop::clearWindow()
{
    cmdIncluir->setEnabled(false);
    txtMatriculaInicial->clear();
    txtMatriculaFinal->setText(AllZ);
    chkSubstituir->setChecked(false);
    cmdIncluir->setEnabled(true);
    txtMatriculaInicial->setFocus();
}

} // namespace admin
