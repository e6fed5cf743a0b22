/*
 * Queues mails as rows of GRLAEVML, reads a stored body back, and gives the mail windows helpers
 * for address lists, titles and attachment folders. The table has no key, so writing and reading
 * depend on each other: QueueMail pads each text to its column width, and ReadMailBody compares
 * the untrimmed texts of a row read earlier. Dates go into the SQL as literals from one shared
 * helper, while the texts are bound. Database, user and company come from the session.
 */
#include "mail/MailQueue.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/FolderParameters.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QStringList>
#include <QVariantList>

namespace mail {

using modCode::PadKey;
using services::session;

namespace {

// The result is SQL text to be joined into a statement, so it takes no "?" and no bound value. 5
// March 2024 14:07:00 is handed on as 05032024140700.
QString dateTimeLiteral(const QDateTime &when)
{
    return modCode::SqlDateTime(when.toString(QStringLiteral("ddMMyyyyHHmmss")));
}

} // namespace

void QueueMail(const OutgoingMail &m)
{
    QDateTime now = modCode::ServerNow();
    now.setTime(QTime(now.time().hour(), now.time().minute(), 0));
    // The order follows the twelve "?" of the INSERT, with PARANOME fourth and the blind copy
    // before the copy. DATAENVIO and DATAEFE have no entry, being written into the SQL text.
    const QVariantList values{PadKey(m.from, Width::De),
                              PadKey(m.fromName, Width::DeNome),
                              PadKey(m.to, Width::List),
                              QString(Width::ParaNome, QLatin1Char(' ')),
                              PadKey(m.blindCopy, Width::List),
                              PadKey(m.copy, Width::List),
                              PadKey(m.subject, Width::Assunto),
                              PadKey(m.body, Width::Mensagem),
                              PadKey(m.attachment1, Width::Anexo),
                              PadKey(m.attachment2, Width::Anexo),
                              QString(Width::Documento, QLatin1Char(' ')),
                              QString(Width::Numero, QLatin1Char(' '))};
    auto &db = session().db();
    platform::Transaction tx(db);
    db.execute({QStringLiteral("INSERT INTO GRLAEVML (DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, COPIA, ASSUNTO, "
                              "MENSAGEM, ANEXO1, ANEXO2, DOCUMENTO, NUMERO, DATAEFE) VALUES (?, ?, ?, ?, ")
                   + dateTimeLiteral(now) + QStringLiteral(", ?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
               values});
    tx.commit();
}

QString ReadMailBody(const StoredMail &m)
{
    QString sql = QStringLiteral("SELECT MENSAGEM AS OBSERVACAO FROM GRLAEVML WHERE DE = ? AND DENOME = ? AND ASSUNTO = ? "
                                 "AND DOCUMENTO = ? AND NUMERO = ? AND ");
    if (m.sentAt.isValid()) {
        // The stamp is matched as a half-open second, so a fraction of a second in the column does
        // no harm: 12:30:45 becomes >= 12:30:45 and < 12:30:46.
        QDateTime second = m.sentAt;
        second.setTime(QTime(second.time().hour(), second.time().minute(), second.time().second()));
        sql += QStringLiteral("DATAEFE >= ") + dateTimeLiteral(second) + QStringLiteral(" AND DATAEFE < ")
            + dateTimeLiteral(second.addSecs(1));
    } else {
        sql += QStringLiteral("DATAEFE IS NULL");
    }
    // No "?" stands in the date condition, so the eleven bound values keep the same order in both
    // cases.
    sql += QStringLiteral(" AND PARA = ? AND PARANOME = ? AND COPIA = ? AND COPIAESC = ? AND ANEXO1 = ? AND ANEXO2 = ?");
    auto rs = session().db().openRecordset({
        sql, {m.de, m.deNome, m.assunto, m.documento, m.numero, m.para, m.paraNome, m.copia, m.copiaEsc, m.anexo1, m.anexo2}});
    return rs.eof() ? QString() : rs.text(0);
}

bool ListHoldsAddress(const QString &list, const QString &address)
{
    const QString wanted = address.trimmed();
    // Without this a blank address would match the empty part in a list such as "a;;b".
    if (wanted.isEmpty())
        return false;
    const auto parts = QStringView(list).split(QLatin1Char(';'));
    for (QStringView part : parts)
        if (part.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString AppendAddress(const QString &list, const QString &address)
{
    // Only the list is trimmed; the address goes in as given, and one already listed is added
    // again.
    const QString trimmed = list.trimmed();
    return trimmed.isEmpty() ? address : trimmed + QLatin1Char(';') + address;
}

QString MailWindowTitle(const QString &ownTitle)
{
    const auto &s = session();
    QString user = s.CurrentUser, company = s.CurrentCompanyName;
    while (user.endsWith(QLatin1Char(' ')))
        user.chop(1);
    while (company.endsWith(QLatin1Char(' ')))
        company.chop(1);
    return ownTitle + QStringLiteral(" - ") + user + QStringLiteral(" (") + company + QStringLiteral(") - ")
        + modCode::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace mail

namespace ModAnxEmail {

QString GetFolder(const QString &option)
{
    try {
        const auto folders = services::MailFolderTable().read();
        if (!folders) {
            platform::prompter().message(
                QStringLiteral("Verifique os parâmetros de anexos de Email. Corrija e tente novamente."),
                platform::Prompter::Icon::Warning);
            return {};
        }
        if (folders->value(0).trimmed().isEmpty() && folders->value(1).trimmed().isEmpty())
            return {};
        // Only the folder asked for counts: if it is blank while the other is set, the result is
        // empty.
        return folders->value(option == QLatin1String("1") ? 0 : 1).trimmed();
    } catch (const platform::DbError &e) {
        // A missing record counts as no folder and passes without a message.
        if (e.number() != platform::DbError::NoCurrentRecord)
            modCode::ShowError(e);
    }
    return {};
}

} // namespace ModAnxEmail
