/*
 * Builds the user field and decides when its text counts as a change and when the user in it is
 * accepted. A change of the text emits the signal that makes a window re-read its rows, unless a
 * lookup announced the write beforehand through a flag. The check normalises the text, shows the
 * name and then asks the database for an active user; the error state and the label's colour keep
 * its result.
 */
#include "admin/UserScope.h"

#include "admin/AccessTables.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/LookupDialog.h"
#include "services/ModConverte.h"
#include "services/Session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace admin {

UserScope::UserScope(services::ChildWindow *window, const QString &hint) : QObject(window), m_window(window)
{
    m_panel = new QWidget(window);
    auto *row = new QHBoxLayout(m_panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(QStringLiteral("Matrícula"), m_panel);
    m_label->setObjectName(QStringLiteral("lblMatricula"));
    m_edit = new QLineEdit(m_panel);
    m_edit->setObjectName(QStringLiteral("txtMatricula"));
    m_edit->setMaxLength(access::UserWidth);
    m_name = new QLabel(m_panel);
    m_name->setObjectName(QStringLiteral("lblNomeUsuario"));
    m_name->setFrameShape(QFrame::Box);
    m_name->setMinimumWidth(260);
    row->addWidget(m_label);
    row->addWidget(m_edit);
    row->addWidget(m_name, 1);
    window->setHint(m_edit, hint);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        // textChanged fires for setText as well as for typing, so the flag swallows one change and
        // resets itself; the write after it emits again.
        if (m_lookupWrite) {
            m_lookupWrite = false;
            return;
        }
        emit changed();
    });
}

QString UserScope::user() const
{
    return m_edit->text();
}

void UserScope::resetLabel()
{
    m_label->setPalette(m_panel->palette());
}

void UserScope::clear()
{
    resetLabel();
    m_edit->clear();
    m_name->clear();
}

bool UserScope::check()
{
    m_error = false;
    m_name->clear();
    if (m_edit->text().trimmed().isEmpty()) {
        m_error = true;
        m_window->refuse(m_edit, QStringLiteral("Matrícula inválida, não pode estar em branco"));
        return false;
    }
    QString text = m_edit->text();
    ModConverte::AposToSpace(text);
    const QString user = access::userKey(text).toUpper();
    // Writing the normalised user back passes through textChanged too: a typed "abc" becomes "ABC"
    // padded to 15, so changed is emitted before the queries below. An identical text emits
    // nothing.
    m_edit->setText(user);
    m_name->setText(modCode::GetUserName(user).trimmed());
    auto rs = services::session().db().openRecordset({
        QStringLiteral("SELECT AMATR_MATRICULA FROM GRLAMATR WHERE AMATR_MATRICULA = ? AND AMATR_STS_ATIVA = 'S'"), {user}});
    // An unknown user and an inactive one both end here, as either gives no row.
    if (rs.eof()) {
        m_error = true;
        platform::prompter().message(
            QStringLiteral("Usuário não possui permissão para acessar o sistema, verifique e corrija"),
            platform::Prompter::Icon::None);
        m_window->setFocus();
        m_edit->setFocus();
        return false;
    }
    // Only the label's own palette turns red; resetLabel undoes it by taking the panel's palette
    // again.
    QPalette red = m_label->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_label->setPalette(red);
    return true;
}

void UserScope::lookup(const QString &caption, const platform::Statement &sql)
{
    m_lookupWrite = true;
    services::ShowLookup(caption, sql);
    // A cancelled lookup wrote nothing: the next write of the field re-reads the rows again.
    m_lookupWrite = false;
}

} // namespace admin
