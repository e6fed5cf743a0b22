#include "frame/ChildWindows.h"

#include "frame/MenuTree.h"
#include "services/ChildWindow.h"
#include "services/FieldBehaviour.h"
#include "services/WindowDescription.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace frame {

namespace {

std::vector<ChildWindowInfo> build()
{
    std::vector<ChildWindowInfo> list;
    for (const MenuEntry &e : menuTree()) {
        if (e.kind != MenuEntry::Item)
            continue;
        if (const services::WindowDescription *d = services::windows::byMenuItem(e.name))
            list.push_back({d->menuItem, d->name, d->title, d->functionCode, d->longCompanyName, d->create});
    }
    return list;
}

} // namespace

const std::vector<ChildWindowInfo> &childWindows()
{
    static const std::vector<ChildWindowInfo> list = build();
    return list;
}

const ChildWindowInfo *childWindowForMenu(const QString &menuItem)
{
    for (const ChildWindowInfo &w : childWindows())
        if (w.menuItem == menuItem)
            return &w;
    return nullptr;
}

PlaceholderWindow::PlaceholderWindow(const ChildWindowInfo &info, QWidget *parent) : QWidget(parent)
{
    setObjectName(info.windowName);
    setWindowTitle(services::ChildWindowTitle(info.title, info.longCompanyName));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(info.title, this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    auto *fim = new QPushButton(QStringLiteral("&Fim"), this);
    fim->setObjectName(QStringLiteral("cmdFim"));
    layout->addWidget(fim, 0, Qt::AlignRight);
    auto *hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("lblComentário"));
    layout->addWidget(hint);
    connect(fim, &QPushButton::clicked, this, [this] { services::CloseChildWindow(this); });
    resize(480, 180);
}

void PlaceholderWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ModHelp::OpenWindowHelp(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace frame
