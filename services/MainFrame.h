#pragma once

#include <QtGlobal>

class QString;
class QWidget;

namespace services {

// What the shared services need of the main window. The frame implements it; until a main
// window exists (and in tests) a stand-in does.
class MainFrame
{
public:
    virtual ~MainFrame() = default;
    // The main window's active child window, or nullptr.
    virtual QWidget *activeChild() const = 0;
    // The focused control of the active child window, or nullptr.
    virtual QWidget *activeControl() const = 0;
    // Closes the main window, which ends the program (the fatal-error path).
    virtual void closeMainWindow() = 0;
    // Shows a child window that no menu item opens (the export window): inside the main
    // window's area where the frame has one; as a window of its own by default.
    virtual void showChildWindow(QWidget *window);
    // Enables or disables a menu item of the main window by its name (nothing where there is
    // no menu).
    virtual void setMenuItemEnabled(const QString &itemName, bool enabled);
    // Arranges the child windows in cascade (nothing where there is no area).
    virtual void cascadeChildWindows() {}
    // The main window's control of that name (compared right-trimmed, without regard to case):
    // false when there is none; otherwise whether it is enabled and visible.
    virtual bool menuControlState(const QString &name, bool *enabled, bool *visible) const
    {
        Q_UNUSED(name);
        Q_UNUSED(enabled);
        Q_UNUSED(visible);
        return false;
    }
    // Shows that menu of the main window as a pop-up menu; its items open their windows as from
    // the menu bar.
    virtual void popUpMenu(const QString &name) { Q_UNUSED(name); }
};

// The installed main frame, or nullptr.
MainFrame *mainFrame();
void setMainFrame(MainFrame *frame);

} // namespace services
