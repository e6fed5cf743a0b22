#pragma once

#include "services/MainFrame.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWindow;

namespace frame {

struct MenuEntry;

// The main window: the multiple-document area that holds every child window, the menu tree
// filtered by the user's authorisations, the connection registry row and the return to the
// calling program.
// The fixed-width parameter string that "&Volta" hands to the calling program (116 characters
// with a one-character decimal separator): connection string 60 (its password items left out),
// connection file name 15, company 2 (the last two characters of "00" and the company), user
// 15, server type 15, the database's decimal separator as it is, calling module 8.
QString returnParameterString(const QString &connectionString, const QString &connectionFileName,
                              const QString &company, const QString &user, const QString &serverType,
                              const QString &decimalSeparator, const QString &callingModule);

class mdiMain : public QMainWindow, public services::MainFrame
{
    Q_OBJECT
public:
    // `programFolder`: where the calling program and the help documents are looked for (the
    // executable's folder when empty).
    explicit mdiMain(QString programFolder = {});
    ~mdiMain() override;

    // The activation: registry row, workstation conventions, title, print-dialog flags and the
    // permission walk over the menu. Runs once when the window is loaded and again whenever the
    // main window becomes the active window coming from another window of the program.
    void activate();

    // A menu item by name (mnuTabKQFun, mnuVolta, ...); nullptr when there is none.
    QAction *menuItem(const QString &name) const;
    // The menu items that carry a function code, in the window's order, with their captions.
    struct CodedItem
    {
        QString name;
        QString caption;
        int code;
    };
    std::vector<CodedItem> codedItems() const;

    QMdiArea *area() const { return m_area; }
    // The open child window of a menu item; nullptr when it is not open.
    QWidget *openWindow(const QString &menuItemName) const;

    // The function handler of a menu item: check mark, show the window (or bring the open one
    // to the front), then cascade or place it at the top left as ArrangeWindows says.
    void openChild(const QString &menuItemName);

    // Closes the database and builds the parameter string for the calling program.
    QString SetParam();

    // Ends the session shown so far, when a new sign-on takes over after "&Volta": every child
    // window closes, the session's connection-registry row is deleted and the window hides until
    // the new session shows it. False when a child window refused to close.
    bool endSession();
    const QString &returnParameter() const { return m_param; }

    int printDialogFlags() const { return m_printFlags; }
    bool isClosing() const { return m_closing; }

    // Shows the login window again ("&Volta" after a login); set by the login window.
    std::function<void()> showLoginWindow;

    // services::MainFrame
    QWidget *activeChild() const override;
    QWidget *activeControl() const override;
    void closeMainWindow() override;
    void showChildWindow(QWidget *window) override;
    void setMenuItemEnabled(const QString &itemName, bool enabled) override;
    void cascadeChildWindows() override;
    bool menuControlState(const QString &name, bool *enabled, bool *visible) const override;
    void popUpMenu(const QString &name) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    bool walkMenu(const QString &parent);
    void calculator();
    void help();
    void about();
    void volta();
    void fillWindowMenu();
    void focusWindowChanged(QWindow *window);

    QString m_folder;
    QMdiArea *m_area = nullptr;
    QHash<QString, QAction *> m_items;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QHash<QString, QPointer<QMdiSubWindow>> m_open;
    QPointer<QWindow> m_lastFocusWindow;
    QString m_param;
    int m_printFlags = 0;
    bool m_activating = false;
    bool m_closing = false;
    bool m_registryGone = false;
};

} // namespace frame
