/*
 * Holds the program's one list of window descriptions, which static registrations fill and the
 * lookups search from the front.
 */
#include "services/WindowDescription.h"

namespace services {

WindowDescription placedInMenu(WindowDescription description, const char *parentMenu, int position)
{
    description.menuParent = QString::fromLatin1(parentMenu);
    description.menuPosition = position;
    return description;
}

namespace windows {

namespace {

std::vector<WindowDescription> &table()
{
    // Created on first use, because registrations run during static initialisation, whose order
    // across source files is not fixed.
    static std::vector<WindowDescription> list;
    return list;
}

} // namespace

bool add(const WindowDescription &description)
{
    // A replacement keeps the placeholder's position in the list. Among built windows for one menu
    // item, the first registered stays.
    for (WindowDescription &d : table()) {
        if (d.menuItem != description.menuItem)
            continue;
        // A placeholder gives way to the built window; a built window is never replaced.
        if (!d.create)
            d = description;
        return true;
    }
    table().push_back(description);
    return true;
}

const std::vector<WindowDescription> &all()
{
    return table();
}

// The pointer leads into the vector, so a later add() that appends can invalidate it.
const WindowDescription *byMenuItem(const QString &menuItem)
{
    for (const WindowDescription &d : table())
        if (d.menuItem == menuItem)
            return &d;
    return nullptr;
}

const WindowDescription *byName(const QString &windowName)
{
    for (const WindowDescription &d : table())
        if (d.name == windowName)
            return &d;
    return nullptr;
}

} // namespace windows

} // namespace services
