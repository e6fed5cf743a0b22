#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace services {

// Who a child window is: its name (objectName), its own title, whether the title carries the
// first 15 characters of the company's long name, the function code (F1's help document and
// the menu item's permission) and the menu caption (also the first line of its reports).
struct WindowIdentity
{
    QString name;                   // "frmConKQCtr"
    QString title;                  // "Registro de Estoque Financeiro"
    bool longCompanyName = false;
    int functionCode = 0;
    QString menuCaption;            // "3.1.1-. Registro de Estoque Financeiro"
};

// One window as the main window knows it: its identity, the menu item that opens it, where that
// item stands in the menu, and the factory that builds it. Every window has one description, kept
// next to the window in its own folder and registered with KQ_DESCRIBE_WINDOW or
// KQ_REGISTER_WINDOW; the frame places the window's menu item and builds its window table from
// the registered descriptions (the frame's menu tree holds only the menus themselves, their
// separators and the frame's own items). A description without a factory is a placeholder (a
// window still to be built); a description with a factory for the same menu item replaces it.
struct WindowDescription : WindowIdentity
{
    QString menuItem;                       // "mnuConKQCtr"
    QString menuParent;                     // the menu that holds the item: "mnuConKqT"
    int menuPosition = 0;                   // the item's place among that menu's entries (ascending)
    std::function<QWidget *()> create;      // null: a placeholder
};

// The description placed in the menu: its item under parentMenu, at position.
WindowDescription placedInMenu(WindowDescription description, const char *parentMenu, int position);

// A description with its factory: describe<frmConKQCtr>("mnuConKQCtr", "mnuConKqT", 1, identity).
template <class Window>
WindowDescription describe(const char *menuItem, const char *parentMenu, int position, const WindowIdentity &identity)
{
    WindowDescription d;
    static_cast<WindowIdentity &>(d) = identity;
    d.menuItem = QString::fromLatin1(menuItem);
    d.create = [] { return static_cast<QWidget *>(new Window); };
    return placedInMenu(std::move(d), parentMenu, position);
}

namespace windows {

// Registers a description; returns true (so that it can initialise a static flag).
bool add(const WindowDescription &description);
// Every registered description, in registration order (placeholders replaced).
const std::vector<WindowDescription> &all();
const WindowDescription *byMenuItem(const QString &menuItem);
const WindowDescription *byName(const QString &windowName);

} // namespace windows

} // namespace services

#define KQ_WINDOW_CONCAT2(a, b) a##b
#define KQ_WINDOW_CONCAT(a, b) KQ_WINDOW_CONCAT2(a, b)
// Adds a description, as it is, to the registered ones (the business folder's library is linked
// whole into the program, so the registration runs).
#define KQ_WINDOW_REGISTRATION(description)                                                           \
    namespace {                                                                                       \
    [[maybe_unused]] const bool KQ_WINDOW_CONCAT(kqWindowRegistered_, __LINE__) =                   \
        ::services::windows::add(description);                                                        \
    }

// Registers a window description from the window's own source file, with the place of its menu
// item: the menu that holds it and its position among that menu's entries:
//   KQ_REGISTER_WINDOW(frmTabKQImp::description(frmTabKQImp::Kind::Print), "mnuTabKQ", 2)
#define KQ_REGISTER_WINDOW(description, parentMenu, position)                                         \
    KQ_WINDOW_REGISTRATION(::services::placedInMenu(description, parentMenu, position))

// Defines a window's description (its name is the class's) and registers it, from the window's
// own source file, inside the window's namespace:
//   KQ_DESCRIBE_WINDOW(frmConKQCtr, "mnuConKQCtr", "mnuConKqT", 1, "Registro de Estoque Financeiro",
//                      311, "3.1.1-. Registro de Estoque Financeiro", false)
// (the menu item, the menu that holds it and its position there, the title, the function code,
// the menu caption, and whether the title carries the company's long name).
#define KQ_DESCRIBE_WINDOW(Window, menuItem, parentMenu, position, title, functionCode, menuCaption,     \
                           longCompanyName)                                                            \
    const ::services::WindowDescription &Window::description()                                         \
    {                                                                                                  \
        static const ::services::WindowDescription d = ::services::describe<Window>(                   \
            menuItem, parentMenu, position,                                                            \
            {QStringLiteral(#Window), QStringLiteral(title), longCompanyName, functionCode,             \
             QStringLiteral(menuCaption)});                                                            \
        return d;                                                                                      \
    }                                                                                                  \
    KQ_WINDOW_REGISTRATION(Window::description())
