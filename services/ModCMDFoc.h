#pragma once

#include "platform/Currency.h"

#include <QString>

// Folder paths in parameter tables, and a numeric helper.
namespace ModCMDFoc {

// Every backslash becomes two (C:\A\B\ becomes C:\\A\\B\\). Changed in place and returned.
QString &DoubleBackslashes(QString &text);
// Every pair of consecutive backslashes becomes one; a single backslash stays.
QString &UndoubleBackslashes(QString &text);
// The remainder of a divided by b with a whole quotient cut towards zero (7.5 and 2 give 1.5,
// -7 and 2 give -1); zero when b is zero.
platform::Currency Remainder(platform::Currency a, platform::Currency b);

} // namespace ModCMDFoc
