#pragma once

#include <QString>

namespace frame {

// The program's version information, as captions, the version row and the about box show it.
struct AppInfo
{
    static QString productName();       // "Zuv/KQ - Custos Industriais"
    static QString fileDescription();   // first part of the main window's title
    static QString title();             // the program's title ("ZUVKQ")
    static QString moduleCode();        // "Zuv/KQ": registry rows and the version row
    static int major();
    static int minor();
    static int revision();
    // "1.1 Rev. 7"
    static QString versionText();
};

} // namespace frame
