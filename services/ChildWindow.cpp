#include "services/ChildWindow.h"

#include "services/MainFrame.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace services {

QString ChildWindowTitle(const QString &ownTitle, bool longCompanyName)
{
    const Session &s = session();
    const QString company = longCompanyName ? s.CurrentCompanyName.trimmed().left(15)
                                            : s.CurrentCompanyShortName.trimmed();
    return ownTitle + QStringLiteral(" - ") + s.CurrentUser.trimmed() + QStringLiteral(" (") + company
        + QStringLiteral(") - ") + modCode::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void ShowChildWindow(QWidget *window)
{
    if (MainFrame *frame = mainFrame()) {
        frame->showChildWindow(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseChildWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void SetActiveForm(const QWidget *window)
{
    session().ActiveFormName = window->objectName();
    session().ActiveFormCaption = window->windowTitle();
}

} // namespace services
