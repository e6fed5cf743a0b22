/*
 * Shows which product, version and last-used window the program is in, and writes the main
 * window's coded menu items to the function catalogue. The constructor builds the dialog once from
 * AppInfo and the session and does not refresh it afterwards. The load button runs carga, which
 * turns mdiMain's coded items into catalogue items and passes them to LoadFunctionCatalogue. That
 * loader works item by item, and its result tells carga whether the dialog carries on.
 */
#include "frame/frmSobre.h"

#include "admin/AccessTables.h"
#include "frame/AppInfo.h"
#include "frame/mdiMain.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "services/ActionButtons.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using platform::DbError;

namespace frame {

namespace {

// Colours the label through its own palette, so the application's palette and the other widgets
// keep their colours. The parent owns the label.
QLabel *blueLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"), 12);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}

} // namespace

bool LoadFunctionCatalogue(const std::vector<CatalogueItem> &items)
{
    for (const CatalogueItem &item : items) {
        try {
            admin::access::storeMenuFunction({item.code, item.name, item.caption}, AppInfo::title());
        } catch (const DbError &e) {
            // This error is passed over without a message and the loop goes on. Only an error that
            // is neither this one nor a lock ends the load, and the items stored before it are not
            // undone here. An empty list gives true.
            if (e.number() == DbError::NoCurrentRecord)
                continue;
            if (e.number() == DbError::RecordLocked) {
                platform::prompter().message(
                    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"),
                    platform::Prompter::Icon::Warning);
                continue;
            }
            modCode::ReportAndClose(e);
            return false;
        }
    }
    return true;
}

// Without a parent the dialog belongs to the main window, which is also the source of the menu
// items in carga.
frmSobre::frmSobre(mdiMain *main, QWidget *parent) : QDialog(parent ? parent : main), m_main(main)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QStringLiteral("frmSobre"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const auto &s = services::session();

    lblProduto = blueLabel(AppInfo::productName(), this, "lblProduto");
    lblVersao = blueLabel(QStringLiteral("Versão ") + AppInfo::versionText(), this, "lblVersao");
    // The module line stays empty when the title equals the product name, so the same text is not
    // shown twice.
    lblModulo = blueLabel(AppInfo::title() != AppInfo::productName() ? AppInfo::title() : QString(), this, "lblModulo");
    txtDescricao = new QLineEdit(s.ActiveFormCaption, this);
    txtDescricao->setObjectName(QStringLiteral("txtDescrição"));
    txtPrograma = new QLineEdit(s.ActiveFormName, this);
    txtPrograma->setObjectName(QStringLiteral("txtPrograma"));
    for (QLineEdit *e : {txtDescricao, txtPrograma}) {
        e->setFrame(false);
        e->setReadOnly(true);
        e->setCursorPosition(0);   // shown from its beginning
    }
    cmdCarga = new QPushButton(QStringLiteral("Incluir/Atualizar &Funções"), this);
    cmdCarga->setObjectName(QStringLiteral("cmdCarga"));
    cmdCarga->setDefault(true);
    cmdok = new QPushButton(QStringLiteral("&OK"), this);
    cmdok->setObjectName(QStringLiteral("cmdok"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblProduto);
    layout->addWidget(lblVersao);
    layout->addWidget(lblModulo);
    auto *box = new QFrame(this);
    box->setFrameShape(QFrame::Box);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Descrição :"), txtDescricao);
    form->addRow(QStringLiteral("Programa :"), txtPrograma);
    layout->addWidget(box);
    services::AddButtonRow(layout, {cmdCarga, cmdok});
    connect(cmdCarga, &QPushButton::clicked, this, &frmSobre::carga);
    connect(cmdok, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(services::ChildWindowTitle(s.LookupCaption));
    // The size must be settled before the centring below, which uses width() and height(). On a
    // 1920 x 1080 screen at 0,0 a 400 x 300 box goes to 760,390.
    adjustSize();
    if (QScreen *screen = QApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    QApplication::restoreOverrideCursor();
}

void frmSobre::carga()
{
    std::vector<CatalogueItem> items;
    for (const auto &i : m_main->codedItems())
        items.push_back({i.name, i.caption, i.code});
    // After a complete load the focus moves to OK, so Enter closes the box instead of starting the
    // load again.
    if (LoadFunctionCatalogue(items))
        cmdok->setFocus();
}

} // namespace frame
