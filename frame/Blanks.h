#pragma once

#include <QString>

namespace frame {

// The text without its leading and trailing blanks; only the blank counts (a tab or a line end
// stays), as in the connection files and the password rules.
inline QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

} // namespace frame
