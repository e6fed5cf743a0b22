#pragma once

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
};

// The installed main frame, or nullptr.
MainFrame *mainFrame();
void setMainFrame(MainFrame *frame);

} // namespace services
