#include "services/ChildWindow.h"
#include "platform/FlexGrid.h"
#include <QPushButton>
#include <QLabel>
#include <QHBoxLayout>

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

QLabel *AddHintLine(QWidget *window, QBoxLayout *layout)
{
    auto *label = new QLabel(window);
    label->setObjectName(QStringLiteral("lblComentário"));
    label->setFrameShape(QFrame::Box);
    layout->addWidget(label);
    return label;
}

QBoxLayout *AddButtonRow(QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    row->addStretch(1);
    return row;
}

QPushButton *AddActionButton(QWidget *window, QBoxLayout *row, const char *name, const QString &caption,
                             const QString &hint)
{
    auto *b = new QPushButton(caption, window);
    b->setObjectName(QString::fromUtf8(name));
    b->setProperty("kqHint", hint);
    b->setFixedSize(950 / platform::FlexGrid::TwipsPerPixel + 20, 450 / platform::FlexGrid::TwipsPerPixel);
    row->addWidget(b);
    return b;
}

} // namespace services
