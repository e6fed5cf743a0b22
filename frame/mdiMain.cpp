/*
 * Runs the program's main window: it builds the menu from menuTree, opens child windows in the
 * document area and ties the window's life to a row in the connection registry. buildMenus keeps
 * the actions in m_items by name, and the later lookups depend on that table. activate registers
 * the connection, hides the coded items and lets walkMenu check them against the user's
 * permissions; focusWindowChanged repeats it on return from another program window. m_registryGone
 * and m_closing are shared by volta, endSession and closeEvent, so that the row is deleted once
 * and no activation follows during closing.
 */
#include "frame/mdiMain.h"

#include "frame/AppInfo.h"
#include "frame/ChildWindows.h"
#include "frame/MenuTree.h"
#include "frame/ModConec.h"
#include "frame/frmSobre.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Workstation.h"
#include "services/BusyPointer.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/ProgramSettings.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindow>

#include <algorithm>

using platform::DbError;

namespace frame {

namespace {

// The parameter string goes on another program's command line, where every user of the
// workstation can read it: the connection string travels without its password items (the
// calling program finds them in the connection file named next to it).
QString connectionStringWithoutSecrets(const QString &cs)
{
    // Keys are compared trimmed and in upper case, so "DSN=KQ;Pwd = x;UID=ana" becomes
    // "DSN=KQ;UID=ana". Parts without "=" are kept, empty ones too, so a closing semicolon
    // survives.
    QStringList kept;
    for (const QString &part : cs.split(QLatin1Char(';'))) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        if (part.contains(QLatin1Char('=')) && (key == QLatin1String("PWD") || key == QLatin1String("PASSWORD")))
            continue;
        kept << part;
    }
    return kept.join(QLatin1Char(';'));
}

// A child window whose "FixedFrame" property is set gets a frame with its title only: no close
// box, no minimise or maximise button, and a border that does not resize; it closes through its
// own buttons.
QMdiSubWindow *addChild(QMdiArea *area, QWidget *window)
{
    // The property is read only here, so it must be set before the window is added. The area's
    // frame takes the widget over and, through WA_DeleteOnClose, destroys it when closed.
    const bool fixed = window->property("FixedFrame").toBool();
    QMdiSubWindow *sub = area->addSubWindow(
        window, fixed ? Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint : Qt::WindowFlags());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (fixed) {
        sub->adjustSize();
        sub->setFixedSize(sub->size());
    }
    return sub;
}

// The width a sub-window frame needs to show its whole title: the title bar's other parts (the
// border of 4 pixels, the icon, the buttons) and the title, which the styles paint in bold
// inside a margin of 7 pixels a side.
int titleBarWidth(const QMdiSubWindow *sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.text = sub->windowTitle();
    const int border = 4;
    opt.rect = QRect(border, border, sub->width() - 2 * border,
                     sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub) - border);
    // The style tells how much of the present width the title gets; the rest is taken as constant.
    // With a frame of 300, a label of 200 and a bold title of 250 pixels the result is 300 - 200 +
    // 250 + 14 = 364.
    const int label = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, sub).width();
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    return sub->width() - label + QFontMetrics(bold).horizontalAdvance(sub->windowTitle()) + 2 * 7;
}

// A shown child window's frame: wide enough for its title, and no larger than the area that
// holds it (the main window on the user's screen) unless its controls need more.
void fitFrame(QMdiSubWindow *sub, const QMdiArea *area)
{
    const QSize room = area->viewport()->size();
    QSize want(std::max(sub->width(), titleBarWidth(sub)), sub->height());
    // The order matters: the area limits the size first, then the minimum size overrides the area.
    // A wish of 364 x 200 in an area of 320 x 400 shrinks to 320 x 200, and a minimum of 350 x 150
    // brings it back to 350 x 200.
    want = want.boundedTo(room).expandedTo(sub->minimumSize());
    if (want == sub->size())
        return;
    if (sub->minimumSize() == sub->maximumSize())   // a frame of a fixed size keeps one
        sub->setFixedSize(want);
    else
        sub->resize(want);
}

} // namespace

mdiMain::mdiMain(QString programFolder)
    : m_folder(programFolder.isEmpty() ? services::programFolder() : std::move(programFolder))
{
    setObjectName(QStringLiteral("mdiMain"));
    ModHelp::setHelpRoot(m_folder);
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_area);
    buildMenus();
    connect(m_area, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) {
        // Qt sends a null sub-window when none is active any more; the session then keeps the last
        // active form, which the about box shows.
        if (sub && sub->widget())
            services::SetActiveForm(sub->widget());
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &mdiMain::focusWindowChanged);
    services::setMainFrame(this);
}

mdiMain::~mdiMain()
{
    // Set first so that a focus change during the teardown cannot start activate again.
    m_closing = true;
    if (services::mainFrame() == this)
        services::setMainFrame(nullptr);
    // The child windows go first, while the menu they uncheck still exists.
    delete m_area;
    m_area = nullptr;
}

void mdiMain::buildMenus()
{
    QHash<QString, QMenu *> menus;
    // A group must come before its entries in the tree: the parent is looked up among the menus
    // made so far, and an entry whose parent is not found lands on the menu bar. A separator needs
    // a known parent.
    for (const MenuEntry &e : menuTree()) {
        QMenu *parentMenu = e.parent.isEmpty() ? nullptr : menus.value(e.parent);
        if (e.kind == MenuEntry::Separator) {
            parentMenu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (e.kind == MenuEntry::Group) {
            QMenu *menu = parentMenu ? parentMenu->addMenu(e.caption) : menuBar()->addMenu(e.caption);
            menu->setObjectName(e.name);
            menus.insert(e.name, menu);
            action = menu->menuAction();
        } else {
            action = parentMenu ? parentMenu->addAction(e.caption) : menuBar()->addAction(e.caption);
        }
        action->setObjectName(e.name);
        // The function code travels with the action as this property; codedItems reads it back
        // from there.
        action->setProperty("HelpContextID", e.code);
        m_items.insert(e.name, action);
    }

    for (const ChildWindowInfo &w : childWindows()) {
        // Each registered window has to name an entry of the tree, since the action found is used
        // directly. The handler captures the name and finds the window again through it.
        QAction *item = m_items.value(w.menuItem);
        item->setCheckable(true);
        const QString name = w.menuItem;
        connect(item, &QAction::triggered, this, [this, name] { openChild(name); });
    }
    connect(m_items.value(QStringLiteral("mnuCalculadora")), &QAction::triggered, this, &mdiMain::calculator);
    connect(m_items.value(QStringLiteral("mnuJanCas")), &QAction::triggered, this, [this] { m_area->cascadeSubWindows(); });
    connect(m_items.value(QStringLiteral("mnuAjudaAjuda")), &QAction::triggered, this, &mdiMain::help);
    connect(m_items.value(QStringLiteral("mnuAjudaSobre")), &QAction::triggered, this, &mdiMain::about);
    connect(m_items.value(QStringLiteral("mnuVolta")), &QAction::triggered, this, &mdiMain::volta);
    connect(m_items.value(QStringLiteral("mnuSai")), &QAction::triggered, this, &mdiMain::close);

    m_windowMenu = menus.value(QStringLiteral("mnuJan"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &mdiMain::fillWindowMenu);
}

QAction *mdiMain::menuItem(const QString &name) const
{
    return m_items.value(name);
}

std::vector<mdiMain::CodedItem> mdiMain::codedItems() const
{
    std::vector<CodedItem> items;
    for (const MenuEntry &e : menuTree()) {
        if (e.kind == MenuEntry::Separator)
            continue;
        const QAction *a = m_items.value(e.name);
        const int code = a->property("HelpContextID").toInt();
        // Visibility is not tested, so items hidden from the current user are listed as well.
        // Items with code 0, or a name that does not begin with "mnu" in either case, are left
        // out.
        if (e.name.toUpper().startsWith(QLatin1String("MNU")) && code != 0)
            items.push_back({e.name, a->text(), code});
    }
    return items;
}

QWidget *mdiMain::openWindow(const QString &menuItemName) const
{
    const QPointer<QMdiSubWindow> sub = m_open.value(menuItemName);
    return sub ? sub->widget() : nullptr;
}

void mdiMain::focusWindowChanged(QWindow *window)
{
    // The previous window is remembered before any return. When the user switches to another
    // application, Qt reports a null window; that null is stored, so coming back from there does
    // not activate again. A previous window destroyed in the meantime counts as null too.
    const QPointer<QWindow> previous = m_lastFocusWindow;
    m_lastFocusWindow = window;
    if (!window || window != windowHandle() || !previous || previous == window)
        return;
    // Coming back from another window of the program (the login, the about box, ...); message
    // boxes and the system's dialogs do not count as windows of the program.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() != previous)
            continue;
        const QString name = w->objectName();
        if (name.startsWith(QLatin1String("frm")) || name == QLatin1String("MDIMainLog"))
            activate();
        return;
    }
}

void mdiMain::activate()
{
    // An error message shown below can itself move the focus and lead back here through
    // focusWindowChanged. Each way out must clear the flag, or no later activation would run.
    if (m_activating || m_closing)
        return;
    m_activating = true;
    auto &s = services::session();

    try {
        // A registered row has to be deleted later, so m_registryGone is cleared only after the
        // call has succeeded. On NoCurrentRecord the method ends silently and leaves title and
        // menu as they were; other errors close the window.
        ModIP::RegisterConnection(ModIP::GetLocalIp());
        m_registryGone = false;
    } catch (const DbError &e) {
        m_activating = false;
        if (e.number() != DbError::NoCurrentRecord) {
            modCode::ShowError(e);
            closeMainWindow();
        }
        return;
    }

    platform::workstation::apply();
    setWindowTitle(AppInfo::fileDescription() + QStringLiteral(" - Versão ") + QString::number(AppInfo::major())
                   + QLatin1Char('.') + QString::number(AppInfo::minor()) + QStringLiteral(" Rev.")
                   + QString::number(AppInfo::revision()) + QStringLiteral(" - ") + s.CurrentCompanyName);
    m_printFlags = 1311236;   // no print-to-file, device copies, information context, no selection

    {
        services::BusyPointer busy;
        // Coded items are hidden before the walk because walkMenu does not go into a refused
        // group: what lies below it has to be hidden already. Items with code 0 keep their state.
        for (const MenuEntry &e : menuTree()) {
            if (e.code == 0)
                continue;
            QAction *a = m_items.value(e.name);
            a->setVisible(false);
            a->setEnabled(false);
        }
        QAction *window = m_items.value(QStringLiteral("mnuJan"));
        window->setVisible(true);
        window->setEnabled(true);
        if (!walkMenu(QString())) {
            m_activating = false;
            return;
        }
        // Set after the walk, so the outcome of the permission checks does not affect this item.
        QAction *mail = m_items.value(QStringLiteral("mnuEml"));
        mail->setVisible(true);
        mail->setEnabled(true);
        m_items.value(QStringLiteral("mnuVolta"))->setEnabled(!s.CallingModule.trimmed().isEmpty());
    }
    m_activating = false;
}

// Checks the direct entries of one parent and calls itself for each permitted group; the empty
// name stands for the menu bar. An entry with code 0 is skipped together with its subtree. False
// means that a check failed with a database error and passes up through all levels, so activate
// stops too.
bool mdiMain::walkMenu(const QString &parent)
{
    for (const MenuEntry &e : menuTree()) {
        if (e.parent != parent || e.code == 0)
            continue;
        bool visible = false;
        try {
            visible = ModConec::CheckMenuPermission(QString::number(e.code), m_items.value(e.name));
        } catch (const DbError &err) {
            // One override cursor is taken off for the message and one put back, so the cursor
            // stack has the same depth for the caller.
            QApplication::restoreOverrideCursor();
            modCode::ShowError(err, QStringLiteral("Erro verificando permissão de acesso a funções."));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (QMdiSubWindow *active = m_area->activeSubWindow())
                active->close();
            else
                closeMainWindow();
            return false;
        }
        // A hidden group hides everything under it.
        if (visible && e.kind == MenuEntry::Group && !walkMenu(e.name))
            return false;
    }
    return true;
}

void mdiMain::openChild(const QString &menuItemName)
{
    const ChildWindowInfo *info = childWindowForMenu(menuItemName);
    QAction *item = m_items.value(menuItemName);
    if (!info || !item)
        return;
    // The action is checkable, so clicking the item of an open window has just unchecked it; this
    // restores the mark.
    item->setChecked(true);
    QPointer<QMdiSubWindow> sub = m_open.value(menuItemName);
    if (!sub) {
        QWidget *w = info->create ? info->create() : new PlaceholderWindow(*info);
        if (info->functionCode != 0)
            w->setProperty("HelpContextID", info->functionCode);
        sub = addChild(m_area, w);
        m_open.insert(menuItemName, sub);
        // Closing the frame deletes it, and this handler then forgets it and removes the mark. The
        // next click therefore creates a new window.
        connect(sub, &QObject::destroyed, this, [this, menuItemName] {
            m_open.remove(menuItemName);
            if (QAction *a = m_items.value(menuItemName))
                a->setChecked(false);
        });
    }
    sub->show();
    // Fitting comes after show, when the frame has its real size, and before the placing below.
    fitFrame(sub, m_area);
    m_area->setActiveSubWindow(sub);
    sub->raise();
    if (services::session().ArrangeWindows == QLatin1String("S"))
        m_area->cascadeSubWindows();
    else
        sub->move(0, 0);
}

void mdiMain::fillWindowMenu()
{
    // The list is rebuilt at each opening, so titles and the active mark are current. Deleting an
    // action also takes it out of the menu.
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const auto subs = m_area->subWindowList();
    if (!subs.isEmpty())
        m_windowListActions << m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        // The weak pointer makes the entry do nothing if its window has gone by the time it is
        // chosen.
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                m_area->setActiveSubWindow(target);
        });
        m_windowListActions << a;
    }
}

void mdiMain::calculator()
{
    // The desktop's calculator, unless the settings file names another program.
    QString program = services::readSetting(m_folder, QStringLiteral("Programas"), QStringLiteral("Calculadora"));
    // The candidates are tried in order and the first one found on the search path wins. A program
    // named in the settings is started as written, without this search.
    if (program.isEmpty()) {
        for (const char *candidate : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk",
                                      "xcalc", "calc.exe"}) {
            program = QStandardPaths::findExecutable(QString::fromLatin1(candidate));
            if (!program.isEmpty())
                break;
        }
    }
    if (program.isEmpty() || !platform::prompter().startProgram(program, {}))
        modCode::ShowError(DbError(53, QStringLiteral("File not found: ")
                                           + (program.isEmpty() ? QStringLiteral("calculator") : program),
                                   QStringLiteral("KQ")),
                           QStringLiteral("Erro na Instalação do Aplicativo"));
}

void mdiMain::help()
{
    ModHelp::OpenHelp(QStringLiteral("ZuvKQ"));
}

void mdiMain::about()
{
    frmSobre box(this);
    box.exec();
}

QString returnParameterString(const QString &connectionString, const QString &connectionFileName,
                              const QString &company, const QString &user, const QString &serverType,
                              const QString &decimalSeparator, const QString &callingModule)
{
    // The fields follow each other without separators, so their order and widths are the format
    // itself. Company "3" gives "003" and then "03", "123" gives "23", and an empty one "00".
    return modCode::PadKey(connectionStringWithoutSecrets(connectionString), 60)
           + modCode::PadKey(connectionFileName, 15) + (QStringLiteral("00") + company).right(2)
           + modCode::PadKey(user, 15) + modCode::PadKey(serverType, 15) + decimalSeparator
           + modCode::PadKey(callingModule, 8);
}

QString mdiMain::SetParam()
{
    auto &s = services::session();
    // The session loses its database here, so work that still needs the connection, such as
    // deleting the registry row, must come first.
    if (s.CurrentDatabase) {
        s.CurrentDatabase->close();
        s.CurrentDatabase = nullptr;
    }
    m_param = returnParameterString(s.ConnectionString, s.ConnectionFileName, s.CurrentCompany, s.CurrentUser,
                                    s.ServerType, s.DbDecimalSeparator, s.CallingModule);
    return m_param;
}

bool mdiMain::endSession()
{
    // The children are asked first: if one stays open, the method returns before touching the row
    // and the session goes on. Otherwise the flag keeps closeEvent from deleting the row a second
    // time, until activate registers a new one.
    m_area->closeAllSubWindows();
    if (!m_area->subWindowList().isEmpty())
        return false;
    if (!m_registryGone && services::session().CurrentDatabase)
        ModIP::DeleteConnection();
    m_registryGone = true;
    hide();
    return true;
}

void mdiMain::volta()
{
    // With this calling module the way back is the login window, and the main window stays open.
    // Otherwise control goes to an external program and this one ends.
    if (services::session().CallingModule.trimmed() == QLatin1String("ChamadaModulo")) {
        if (showLoginWindow)
            showLoginWindow();
        return;
    }
    // The row goes before SetParam closes the database. The flag then tells closeEvent that
    // nothing is left to delete.
    ModIP::DeleteConnection();
    m_registryGone = true;
    const QString param = SetParam();
#ifdef Q_OS_WIN
    const QString program = m_folder + QStringLiteral("/ZUVKQ.EXE");
#else
    const QString program = m_folder + QStringLiteral("/ZUVKQ");
#endif
    if (!QFileInfo(program).isFile())
        modCode::ShowError(DbError(53, QStringLiteral("File not found: ") + program, QStringLiteral("KQ")),
                           QStringLiteral("Função não está instalada corretamente, verifique e corrija antes de "
                                          "tentar novamente"));
    else if (!platform::prompter().startProgram(program, {param}))
        modCode::ShowError(DbError(5, QStringLiteral("Invalid procedure call or argument: ") + program,
                                   QStringLiteral("KQ")));
    // Reached whether or not the program started: the database is already closed, so this session
    // cannot go on.
    close();
}

QWidget *mdiMain::activeChild() const
{
    QMdiSubWindow *sub = m_area ? m_area->activeSubWindow() : nullptr;
    return sub ? sub->widget() : nullptr;
}

QWidget *mdiMain::activeControl() const
{
    QWidget *child = activeChild();
    // focusWidget gives the control that last had the focus inside the child, even while another
    // window is active.
    return child ? child->focusWidget() : nullptr;
}

void mdiMain::closeMainWindow()
{
    close();
}

void mdiMain::setMenuItemEnabled(const QString &itemName, bool enabled)
{
    if (QAction *item = menuItem(itemName))
        item->setEnabled(enabled);
}

namespace {
// Makes names comparable without regard to case or trailing spaces: "mnuVolta  " and "MNUVOLTA"
// give the same key. Leading spaces still count.
QString controlKey(const QString &name)
{
    QString n = name;
    while (n.endsWith(QLatin1Char(' ')))
        n.chop(1);
    return n.toUpper();
}
} // namespace

// The table is keyed by exact names, so it is searched entry by entry. The two outputs are written
// only when true is returned; otherwise the caller's values remain.
bool mdiMain::menuControlState(const QString &name, bool *enabled, bool *visible) const
{
    const QString wanted = controlKey(name);
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        if (controlKey(it.key()) != wanted)
            continue;
        *enabled = it.value()->isEnabled();
        *visible = it.value()->isVisible();
        return true;
    }
    return false;
}

void mdiMain::popUpMenu(const QString &name)
{
    const QString wanted = controlKey(name);
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        if (controlKey(it.key()) == wanted && it.value()->menu()) {
            it.value()->menu()->popup(QCursor::pos());
            return;
        }
}

void mdiMain::cascadeChildWindows()
{
    m_area->cascadeSubWindows();
}

void mdiMain::showChildWindow(QWidget *window)
{
    // A window that already sits in a frame is only brought forward again. One added here gets no
    // entry in m_open, so openWindow does not find it, and it is neither cascaded nor moved to the
    // corner as in openChild.
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!sub) {
        sub = addChild(m_area, window);
    }
    sub->show();
    fitFrame(sub, m_area);
    m_area->setActiveSubWindow(sub);
}

void mdiMain::closeEvent(QCloseEvent *event)
{
    // The flag stays set, so a repeated close event skips the clean-up and activate cannot
    // register the connection again while the children close. The row is deleted only if a
    // database is still open. Unlike endSession, this accepts the close whatever the child windows
    // did, and ends the event loop.
    if (!m_closing) {
        m_closing = true;
        if (!m_registryGone && services::session().CurrentDatabase)
            ModIP::DeleteConnection();
        m_registryGone = true;
        services::BusyPointer busy;
        m_area->closeAllSubWindows();
    }
    event->accept();
    QCoreApplication::quit();
}

} // namespace frame
