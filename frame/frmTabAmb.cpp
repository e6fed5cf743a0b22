/*
 * Lets the user choose whether child windows are arranged automatically, and keeps the choice in
 * the user's PARAMKQAMB row and in the session. The constructor calls load, which reads the row or
 * creates it, so that alterar later only has to update it. Database errors from both end in
 * writeFailed, and the window leaves through closeWindow.
 */
#include "frame/frmTabAmb.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/Session.h"
#include "services/WindowDescription.h"
#include "services/modCode.h"
#include "services/ActionButtons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using platform::DbError;

namespace frame {

namespace {

// The select, the insert and the update all take the user from here, so they address the same row.
// A key padded to another width could miss it.
QString userKey()
{
    return modCode::PadKey(services::session().CurrentUser, 15);
}

services::WindowDescription description()
{
    services::WindowDescription d;
    d.menuItem = QStringLiteral("mnuTabAmb");
    d.name = QStringLiteral("frmTabAmb");
    d.title = QStringLiteral("Parâmetros para Telas");
    d.longCompanyName = true;
    d.menuCaption = QStringLiteral("Parâmetros de Telas");
    d.create = [] { return new frmTabAmb; };
    return d;
}

} // namespace

KQ_REGISTER_WINDOW(description(), "mnuJan", 2)

frmTabAmb::frmTabAmb(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTabAmb"));
    chkAmbTelas = new QCheckBox(QStringLiteral("Organiza telas automaticamente"), this);
    chkAmbTelas->setObjectName(QStringLiteral("chkAmbTelas"));
    cmdAlterar = new QPushButton(QStringLiteral("&Alterar"), this);
    cmdAlterar->setObjectName(QStringLiteral("cmdAlterar"));
    cmdFim = new QPushButton(QStringLiteral("&Fim"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkAmbTelas);
    services::AddButtonRow(layout, {cmdAlterar, cmdFim});
    connect(cmdAlterar, &QPushButton::clicked, this, &frmTabAmb::alterar);
    connect(cmdFim, &QPushButton::clicked, this, &frmTabAmb::closeWindow);
    load();
}

void frmTabAmb::load()
{
    setWindowTitle(services::ChildWindowTitle(QStringLiteral("Parâmetros para Telas"), true));
    // The change button stays disabled until the row is known to exist, because alterar issues an
    // UPDATE and never inserts.
    cmdAlterar->setEnabled(false);
    auto &db = services::session().db();
    try {
        auto rs = db.openRecordset({QStringLiteral("SELECT AMBTELAS FROM PARAMKQAMB WHERE USUARIO = ?"), {userKey()}});
        if (!rs.eof()) {
            // Only "S" ticks the box; any other stored value leaves it clear.
            chkAmbTelas->setChecked(rs.text(0) == QLatin1String("S"));
        } else {
            // The reading recordset is closed before the transaction writes to the same table. A
            // user without a row starts with 'S', and the box is ticked to match.
            rs.close();
            platform::Transaction tx(db);
            db.execute({QStringLiteral("INSERT INTO PARAMKQAMB (Usuario, AmbTelas) VALUES (?, 'S')"), {userKey()}});
            tx.commit();
            chkAmbTelas->setChecked(true);
        }
        cmdAlterar->setEnabled(true);
    } catch (const DbError &e) {
        writeFailed(e);
    }
}

void frmTabAmb::alterar()
{
    const QString value = chkAmbTelas->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // The session copy is what mdiMain::openChild reads, so the choice applies to the next window
    // opened from the menu without a new sign-on.
    services::session().ArrangeWindows = value;
    try {
        auto &db = services::session().db();
        platform::Transaction tx(db);
        db.execute({QStringLiteral("UPDATE PARAMKQAMB SET AMBTELAS = ? WHERE USUARIO = ?"), {value, userKey()}});
        tx.commit();
    } catch (const DbError &e) {
        writeFailed(e);
        return;
    }
    closeWindow();
}

void frmTabAmb::writeFailed(const DbError &e)
{
    if (e.number() == DbError::RecordLocked) {
        platform::prompter().message(QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"),
                                     platform::Prompter::Icon::Warning);
        // During the load the window is not in the main window yet: it closes once it is.
        QTimer::singleShot(0, this, &frmTabAmb::closeWindow);
        return;
    }
    modCode::ReportAndClose(e);
}

void frmTabAmb::closeWindow()
{
    services::CloseChildWindow(this);
}

} // namespace frame
