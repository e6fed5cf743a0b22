/*
 * Keeps the one main frame pointer, null until setMainFrame runs and never deleted here, and
 * supplies the defaults for showing child windows and enabling menu items.
 */
#include "services/MainFrame.h"

#include <QWidget>

namespace services {

namespace {
MainFrame *g_frame = nullptr;
}

MainFrame *mainFrame()
{
    return g_frame;
}

void MainFrame::showChildWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void setMainFrame(MainFrame *frame)
{
    g_frame = frame;
}

void MainFrame::setMenuItemEnabled(const QString &, bool)
{
}

} // namespace services
