#pragma once

#include <QString>

#include <vector>

namespace frame {

// One entry of the main window's menu tree, in tree order. `parent` is the name of the group
// that holds it (empty for the menu bar); a group is an entry that other entries name as their
// parent. Separators have no name.
struct MenuEntry
{
    enum Kind { Group, Item, Separator };
    Kind kind;
    QString name;
    QString caption;
    int code;          // help context number = function code; 0 when the entry has none
    QString parent;
};

// The whole menu tree of the main window, in tree order.
const std::vector<MenuEntry> &menuTree();

// The 34 function codes, in the order of the permission walk.
std::vector<int> codedMenuCodes();

} // namespace frame
