#pragma once

#include <QString>

namespace services {

// The element of a list of owned parts (unique pointers to structs with a `name`) that carries
// `name`; null when none does.
template <class Parts>
auto findNamed(const Parts &parts, const QString &name) -> decltype(parts.front().get())
{
    for (const auto &part : parts)
        if (part->name == name)
            return part.get();
    return nullptr;
}

} // namespace services
