#pragma once

#include "platform/DbError.h"

#include <QString>

namespace modCode {

// The common error report: builds the text, shows it (OK only, no icon, the application's
// title) and returns it. It never ends the program itself.
QString ShowError(const platform::DbError &error, const QString &context = {});

// The text of the report, as ShowError shows it.
QString ErrorReportText(const platform::DbError &error, const QString &context = {});

// The reaction to an unexpected failure: the report with an empty context, then the main window
// is closed, which ends the program.
void ReportAndClose(const platform::DbError &error);

// The name of a user of the suite: AMATR_NOME of GRLAMATR; 80 blanks when there is no such
// user, and after the report ("Erro obtendo nome do usuário") on any other failure.
QString GetUserName(const QString &userId);

} // namespace modCode
