#pragma once

#include <QDateTime>
#include <QString>

// The suite's outgoing mail table GRLAEVML as this program writes and reads it. A mail is one
// row; the suite's dispatcher sends the rows whose DATAEFE is NULL and then stamps DATAEFE. The
// table has no key: a row is found again by the values of its other columns.
namespace mail {

// The widths of the fixed-width text columns.
namespace Width {
constexpr int De = 50;
constexpr int DeNome = 40;
constexpr int List = 250;      // PARA, COPIA, COPIAESC
constexpr int ParaNome = 40;
constexpr int Assunto = 80;
constexpr int Mensagem = 2000;
constexpr int Anexo = 150;     // ANEXO1, ANEXO2
constexpr int Documento = 10;
constexpr int Numero = 10;
} // namespace Width

// What the composition window queues.
struct OutgoingMail
{
    QString from;          // DE
    QString fromName;      // DENOME
    QString to;            // PARA
    QString copy;          // COPIA
    QString blindCopy;     // COPIAESC
    QString subject;       // ASSUNTO
    QString body;          // MENSAGEM
    QString attachment1;   // ANEXO1
    QString attachment2;   // ANEXO2
};

// Inserts the mail as one queued row in a transaction of its own: every text padded or cut to
// its column, PARANOME, DOCUMENTO and NUMERO blank, DATAENVIO the server's date and time to the
// minute (seconds 00), DATAEFE NULL. Values are bound; the stored texts are the texts
// themselves. Throws platform::DbError.
void QueueMail(const OutgoingMail &mail);

// One stored row as read back, untrimmed, for finding it again.
struct StoredMail
{
    QString de, deNome, assunto, documento, numero, para, paraNome, copia, copiaEsc, anexo1, anexo2;
    QDateTime sentAt;      // DATAEFE; invalid while the mail is queued
};

// The body (MENSAGEM) of the first row whose columns equal the stored ones (the send stamp
// within its second; NULL for a queued mail; DATAENVIO is not compared); empty when none.
// Values are bound. Throws platform::DbError.
QString ReadMailBody(const StoredMail &mail);

// True when `address` is one of the ";"-separated addresses of `list`, whole, ignoring case and
// the blanks around each address.
bool ListHoldsAddress(const QString &list, const QString &address);

// The address list with `address` appended after a ";" (the address alone for a blank list).
QString AppendAddress(const QString &list, const QString &address);

// A child window title of the mail windows: the window's title, " - ", the trimmed user,
// " (", the trimmed company name, uncut, ") - " and the server's date and time.
QString MailWindowTitle(const QString &ownTitle);

} // namespace mail

namespace ModAnxEmail {

// The start folder of an attachment box of the composition window: option "1" the first box's
// folder, any other the second's, from the attachment folder parameters, trimmed. Empty when
// the table has no row (after the warning "Verifique os parâmetros de anexos de Email. Corrija e
// tente novamente."), when both folders are blank, and after the common error report on a
// database failure (which does not close the program).
QString GetFolder(const QString &option);

} // namespace ModAnxEmail
