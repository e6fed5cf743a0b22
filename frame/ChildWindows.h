#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace frame {

// A child window that a menu item of the main window opens, as its registered description
// (services/WindowDescription.h) gives it. `create` builds the window (its objectName is
// `windowName`); for a description without a factory (a window not built yet) it is null and
// the main window opens a PlaceholderWindow for it.
struct ChildWindowInfo
{
    QString menuItem;          // mnuTabKQFun
    QString windowName;        // frmTabKQFun
    QString title;             // "Códigos de Funções do Sistema"
    int functionCode = 0;      // 0: the item has none
    bool longCompanyName = false;   // title with the first 15 characters of CurrentCompanyName
    std::function<QWidget *()> create;
};

// Every child window that the menu opens, in menu order (built from the registered descriptions).
const std::vector<ChildWindowInfo> &childWindows();
// The window opened by a menu item; nullptr for an item that opens none.
const ChildWindowInfo *childWindowForMenu(const QString &menuItem);

// A small child window standing in for a window that is not built yet: its name, its title, the
// hint line and "&Fim". F1 opens the help document of its function code.
class PlaceholderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderWindow(const ChildWindowInfo &info, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace frame
