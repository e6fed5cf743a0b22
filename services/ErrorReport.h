#pragma once

#include "platform/DbError.h"

#include <QString>

#include <functional>

namespace modCode {

// The common error report: builds the text, shows it (OK only, no icon, the application's
// title) and returns it. It never ends the program itself.
QString ShowError(const platform::DbError &error, const QString &context = {});

// The text of the report, as ShowError shows it.
QString ErrorReportText(const platform::DbError &error, const QString &context = {});

// The reaction to an unexpected failure: the report (with an empty context unless one is given),
// then the main window is closed, which ends the program.
void ReportAndClose(const platform::DbError &error, const QString &context = {});

// The text of the record-locked warning.
extern const QString RecordLockedText;   // "Impossível gravar dados, Registro está bloqueado por outro usuário"

// The reaction to a failed read or write of a window step: a record locked by another program
// (3158) shows `lockedText` in a warning box and the window goes on; any other failure gets
// ReportAndClose. True when it was a lock.
bool WarnLockedOrClose(const platform::DbError &error, const QString &lockedText = RecordLockedText);

// The error helper of every window step: runs `step`; an unexpected database failure gets
// ReportAndClose (after `before`, which typically restores the cursor) and the answer is false.
// Expected failures are caught by the step itself, which shows its own message.
bool RunOrClose(const std::function<void()> &step, const std::function<void()> &before = {});

// The name of a user of the suite: AMATR_NOME of GRLAMATR; 80 blanks when there is no such
// user, and after the report ("Erro obtendo nome do usuário") on any other failure.
QString GetUserName(const QString &userId);

} // namespace modCode
