#include "frame/ChildWindows.h"

#include "frame/frmTabAmb.h"
#include "services/ChildWindow.h"
#include "services/FieldBehaviour.h"
#include "transactions/frmMovKQCtr.h"
#include "stock_register/frmConKQCaq.h"
#include "stock_register/frmConKQCtr.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace frame {

namespace {

ChildWindowInfo window(const char *menuItem, const char *name, const QString &title, int code,
                       bool longCompanyName = false)
{
    return {QString::fromLatin1(menuItem), QString::fromLatin1(name), title, code, longCompanyName, {}};
}

std::vector<ChildWindowInfo> build()
{
    std::vector<ChildWindowInfo> list{
        window("mnuTabKQFun", "frmTabKQFun", QStringLiteral("Códigos de Funções do Sistema"), 111),
        window("mnuTabKQPer", "frmTabKQPer", QStringLiteral("Cadastro de Autorizações"), 112),
        window("mnuTabKQPerEmp", "frmTabKQPerEmp", QStringLiteral("Permissão de Acesso a Empresas"), 113),
        window("mnuTabKQConPer", "frmTabKQConPer", QStringLiteral("Consulta Autorizações a Funções"), 114),
        window("mnuConTabCon", "frmConTabCon", QStringLiteral("Consulta Conexões Ativas"), 115),
        window("mnuTabKQImp", "frmTabKQImp", QStringLiteral("Parâmetros para Impressão"), 12),
        window("mnuTabKQImpEmail", "frmTabKQImpEmail", QStringLiteral("Parâmetros para anexos de Emails"), 13),
        window("mnuTabKQStInv", "frmTabKQStInv", QStringLiteral("Status de Inventário"), 14),
        window("mnuMovKQCtr", "frmMovKQCtr", QStringLiteral("Atualiza Valor de Transação"), 211),
        window("mnuMovKQInv", "frmMovKQInv", QStringLiteral("Ficha de Inventário"), 221),
        window("mnuMovKQInvI", "frmMovKQInvI", QStringLiteral("Informações do Inventário"), 222),
        window("mnuMovKQIvC", "frmMovKQIvC", QStringLiteral("Conciliação de Contagem de Inventário"), 223),
        window("mnuMovKQInT", "frmMovKQInT", QStringLiteral("Atualiza Saldos por Anomalia"), 224),
        window("mnuConKQCtr", "frmConKQCtr", QStringLiteral("Registro de Estoque Financeiro"), 311),
        window("mnuConKQCaq", "frmConKQCaq", QStringLiteral("Variação no Custo de Aquisição"), 312, true),
        window("mnuConKQAfc", "frmConKQAfc", QStringLiteral("Ficha de Estoque Valorizado"), 321),
        window("mnuConKQAmv", "frmConKQAmv", QStringLiteral("Movimentação de Estoque"), 322),
        window("mnuConKQIvC", "frmConKQIvC", QStringLiteral("Compara Contagens de Inventário"), 331),
        window("mnuConKQIxE", "frmConKQIxE", QStringLiteral("Compara Contagem de Inventário x Estoque"), 332),
        window("mnuConKQOpa", "frmConKQOpa", QStringLiteral("Custos da Ordem de Produção"), 341),
        window("mnuMovEmlEn", "frmMovEMLEn", QStringLiteral("Envio de E-mails"), 0),
        window("mnuConEMLGer", "frmConEMLGer", QStringLiteral("Consulta e-mails Enviados/Recebidos"), 0),
        window("mnuGridConFun", "frmGridConFun", QStringLiteral("Consulta Funções"), 0),
        window("mnuTabAmb", "frmTabAmb", QStringLiteral("Parâmetros para Telas"), 0, true),
    };
    list.back().create = [] { return new frmTabAmb; };
    for (ChildWindowInfo &w : list)
        if (w.windowName == QLatin1String("frmMovKQCtr"))
            w.create = [] { return new transactions::frmMovKQCtr; };
    for (ChildWindowInfo &w : list) {
        if (w.windowName == QLatin1String("frmConKQCtr"))
            w.create = [] { return new stock_register::frmConKQCtr; };
        else if (w.windowName == QLatin1String("frmConKQCaq"))
            w.create = [] { return new stock_register::frmConKQCaq; };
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
