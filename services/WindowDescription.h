#pragma once

#include <QString>

#include <functional>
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

// One window as the main window knows it: its identity, the menu item that opens it and the
// factory that builds it. Every window has one description, kept next to the window in its
// own folder and registered with KQ_REGISTER_WINDOW; the frame builds its menu items and its
// window table from the registered descriptions. A description without a factory is a
// placeholder (a window still to be built); a description with a factory for the same menu
// item replaces it.
struct WindowDescription : WindowIdentity
{
    QString menuItem;                       // "mnuConKQCtr"
    std::function<QWidget *()> create;      // null: a placeholder
};

// A description with its factory: describe<frmConKQCtr>("mnuConKQCtr", identity).
template <class Window>
WindowDescription describe(const char *menuItem, const WindowIdentity &identity)
{
    WindowDescription d;
    static_cast<WindowIdentity &>(d) = identity;
    d.menuItem = QString::fromLatin1(menuItem);
    d.create = [] { return static_cast<QWidget *>(new Window); };
    return d;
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
// Registers a window description from the window's own source file:
//   KQ_REGISTER_WINDOW(frmConKQCtr::description())
// (the business folder's library is linked whole into the program, so the registration runs).
#define KQ_REGISTER_WINDOW(description)                                                               \
    namespace {                                                                                       \
    [[maybe_unused]] const bool KQ_WINDOW_CONCAT(kqWindowRegistered_, __LINE__) =                   \
        ::services::windows::add(description);                                                        \
    }

// Defines a window's description (its name is the class's) and registers it, from the window's
// own source file, inside the window's namespace:
//   KQ_DESCRIBE_WINDOW(frmConKQCtr, "mnuConKQCtr", "Registro de Estoque Financeiro", 311,
//                      "3.1.1-. Registro de Estoque Financeiro", false)
// (the last argument: whether the title carries the company's long name).
#define KQ_DESCRIBE_WINDOW(Window, menuItem, title, functionCode, menuCaption, longCompanyName)        \
    const ::services::WindowDescription &Window::description()                                         \
    {                                                                                                  \
        static const ::services::WindowDescription d = ::services::describe<Window>(                   \
            menuItem, {QStringLiteral(#Window), QStringLiteral(title), longCompanyName, functionCode,    \
                       QStringLiteral(menuCaption)});                                                  \
        return d;                                                                                      \
    }                                                                                                  \
    KQ_REGISTER_WINDOW(Window::description())
