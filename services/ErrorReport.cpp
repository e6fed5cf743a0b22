/*
 * Turns database errors into a message for the user and decides whether the program can go on.
 * ErrorReportText builds the text, ShowError displays it, and ReportAndClose also closes the main
 * window. WarnLockedOrClose and RunOrClose lead to ReportAndClose for failures that a window step
 * cannot absorb, while GetUserName stops at ShowError, so a failed name lookup leaves the program
 * running.
 */
#include "services/ErrorReport.h"

#include "platform/Prompter.h"
#include "services/MainFrame.h"
#include "services/Session.h"

namespace modCode {

QString ErrorReportText(const platform::DbError &error, const QString &context)
{
    const QChar cr(13);
    QString text = QStringLiteral("Error #  ") + QString::number(error.number()) + cr;
    text += QStringLiteral("    ") + error.description() + cr;
    text += QStringLiteral("    (Origem : ") + error.source() + QStringLiteral(")") + cr;
    text += QStringLiteral("  (Programa : ") + services::session().ActiveFormName + QStringLiteral(")") + cr;
    // A blank context adds no line, so the default argument leaves no gap in the report.
    if (!context.trimmed().isEmpty())
        text += QStringLiteral("  ") + context + QStringLiteral(" ") + cr;
    return text;
}

QString ShowError(const platform::DbError &error, const QString &context)
{
    const QString text = ErrorReportText(error, context);
    platform::prompter().message(text, platform::Prompter::Icon::None);
    return text;
}

void ReportAndClose(const platform::DbError &error, const QString &context)
{
    ShowError(error, context);
    // When there is no main frame, the report is shown and nothing is closed.
    if (auto *frame = services::mainFrame())
        frame->closeMainWindow();
}

const QString RecordLockedText =
    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");

bool WarnLockedOrClose(const platform::DbError &error, const QString &lockedText)
{
    if (error.number() == platform::DbError::RecordLocked) {
        platform::prompter().message(lockedText, platform::Prompter::Icon::Warning);
        return true;
    }
    // After this the main window has been told to close, so a caller that gets false should not
    // carry on with its step.
    ReportAndClose(error);
    return false;
}

bool RunOrClose(const std::function<void()> &step, const std::function<void()> &before)
{
    // Only DbError is caught; an exception of another type passes through to the caller, without
    // `before` being run.
    try {
        step();
        return true;
    } catch (const platform::DbError &e) {
        // Runs ahead of the report, so its effect is already in place while the message is on
        // screen. The test is needed because calling an empty std::function throws.
        if (before)
            before();
        ReportAndClose(e);
    }
    return false;
}

QString GetUserName(const QString &userId)
{
    const QString blanks(80, QLatin1Char(' '));
    try {
        // The key is cut or padded to exactly 15 characters: "123" is followed by twelve blanks.
        const QString id = userId.left(15).leftJustified(15, QLatin1Char(' '));
        auto rs = services::session().db().openRecordset(
            {QStringLiteral("SELECT AMATR_NOME FROM GRLAMATR  WHERE AMATR_MATRICULA = ? "), {id}});
        if (rs.eof())
            return blanks;
        return rs.text(0);
    } catch (const platform::DbError &e) {
        // NoCurrentRecord is treated like an empty result: blanks, without a report.
        if (e.number() != platform::DbError::NoCurrentRecord)
            ShowError(e, QStringLiteral("Erro obtendo nome do usuário"));
        return blanks;
    }
}

} // namespace modCode
