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

// The windows still to be built: placeholders until their own folder registers the window.
services::WindowDescription placeholder(const char *menuItem, const char *name, const QString &title, int code,
                                        const QString &menuCaption, bool longCompanyName = false)
{
    services::WindowDescription d;
    d.menuItem = QString::fromLatin1(menuItem);
    d.name = QString::fromLatin1(name);
    d.title = title;
    d.functionCode = code;
    d.menuCaption = menuCaption;
    d.longCompanyName = longCompanyName;
    return d;
}

} // namespace

void registerPlaceholderWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const services::WindowDescription list[] = {
        placeholder("mnuTabKQFun", "frmTabKQFun", QStringLiteral("Códigos de Funções do Sistema"), 111,
                    QStringLiteral("1.1.1-. Funções")),
        placeholder("mnuTabKQPer", "frmTabKQPer", QStringLiteral("Cadastro de Autorizações"), 112,
                    QStringLiteral("1.1.2-. Permissões a Funções")),
        placeholder("mnuTabKQPerEmp", "frmTabKQPerEmp", QStringLiteral("Permissão de Acesso a Empresas"), 113,
                    QStringLiteral("1.1.3-. Permissões a Empresas")),
        placeholder("mnuTabKQConPer", "frmTabKQConPer", QStringLiteral("Consulta Autorizações a Funções"), 114,
                    QStringLiteral("1.1.4-. Consulta Permissões a Funções")),
        placeholder("mnuConTabCon", "frmConTabCon", QStringLiteral("Consulta Conexões Ativas"), 115,
                    QStringLiteral("1.1.5-. Consulta conexões ativas")),
        placeholder("mnuTabKQImp", "frmTabKQImp", QStringLiteral("Parâmetros para Impressão"), 12,
                    QStringLiteral("1.2-. Parâmetros para Impressão")),
        placeholder("mnuTabKQImpEmail", "frmTabKQImpEmail", QStringLiteral("Parâmetros para anexos de Emails"), 13,
                    QStringLiteral("1.3-. Parâmetros para anexos de Emails")),
        placeholder("mnuTabKQStInv", "frmTabKQStInv", QStringLiteral("Status de Inventário"), 14,
                    QStringLiteral("1.4-. Status de Inventário")),
        placeholder("mnuMovKQInv", "frmMovKQInv", QStringLiteral("Ficha de Inventário"), 221,
                    QStringLiteral("2.2.1-. Ficha de Inventário")),
        placeholder("mnuMovKQInvI", "frmMovKQInvI", QStringLiteral("Informações do Inventário"), 222,
                    QStringLiteral("2.2.2-. Informações do Inventário")),
        placeholder("mnuMovKQIvC", "frmMovKQIvC", QStringLiteral("Conciliação de Contagem de Inventário"), 223,
                    QStringLiteral("2.2.3-. Conciliação de Contagem de Inventário")),
        placeholder("mnuMovKQInT", "frmMovKQInT", QStringLiteral("Atualiza Saldos por Anomalia"), 224,
                    QStringLiteral("2.2.4-. Atualiza Saldos por Anomalia")),
        placeholder("mnuConKQAfc", "frmConKQAfc", QStringLiteral("Ficha de Estoque Valorizado"), 321,
                    QStringLiteral("3.2.1-. Ficha de Estoque Valorizado")),
        placeholder("mnuConKQAmv", "frmConKQAmv", QStringLiteral("Movimentação de Estoque"), 322,
                    QStringLiteral("3.2.2-. Movimentação de Estoque")),
        placeholder("mnuConKQIvC", "frmConKQIvC", QStringLiteral("Compara Contagens de Inventário"), 331,
                    QStringLiteral("3.3.1-. Compara Contagens no Inventário ")),
        placeholder("mnuConKQIxE", "frmConKQIxE", QStringLiteral("Compara Contagem de Inventário x Estoque"), 332,
                    QStringLiteral("3.3.2-. Compara Contagem de Inventário x Estoque")),
        placeholder("mnuConKQOpa", "frmConKQOpa", QStringLiteral("Custos da Ordem de Produção"), 341,
                    QStringLiteral("3.4.1-. Custos da Ordem de Produção")),
        placeholder("mnuMovEmlEn", "frmMovEMLEn", QStringLiteral("Envio de E-mails"), 0, QStringLiteral("Novo")),
        placeholder("mnuConEMLGer", "frmConEMLGer", QStringLiteral("Consulta e-mails Enviados/Recebidos"), 0,
                    QStringLiteral("Consulta")),
        placeholder("mnuGridConFun", "frmGridConFun", QStringLiteral("Consulta Funções"), 0,
                    QStringLiteral("Consulta Funções")),
    };
    for (const services::WindowDescription &d : list)
        services::windows::add(d);
}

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
