/*
 * Fills the mail queue table from constant tables and writes the attachment files that its rows
 * point to. The files come first; then each mail becomes one row: user ids turn into names and
 * e-mail addresses, the age in days and the clock time into the queue stamp, attachment names into
 * full paths. An unknown user id or a file that cannot be written throws Failure and ends the run.
 * The files are not part of the database transaction, so a rollback leaves those already written
 * on disk.
 */
#include "db/DemoMail.h"
#include "db/DemoSql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>
#include <string>

namespace demo {

namespace {

struct Mail
{
    const char *from;       // a user id of the demo
    // User ids separated by commas, as in the two copy fields; an empty text gives a blank column.
    const char *to;
    const char *copy;
    const char *blindCopy;
    const char *subject;
    const char *body;
    // The name must also stand in Files, the table that creates the attachments; path() only
    // builds the text.
    const char *attachment1;   // a file of the attachment folder; "" none
    const char *attachment2;
    bool quoted;               // chosen through the file dialog: the path between double quotes
    int daysAgo;
    const char *queuedAt;      // HH:MM
    int sentAfterMinutes;      // < 0: still queued
};

struct Address
{
    const char *id, *name, *email;
};

constexpr Address Addresses[] = {
    {"ADMIN", "ADMINISTRADOR DO SISTEMA", "admin@modelokq.com.br"},
    {"DEMO", "USUARIO DE DEMONSTRACAO", "demo@modelokq.com.br"},
    {"ANA", "ANA PAULA FERREIRA", "ana.ferreira@modelokq.com.br"},
    {"ELISA", "ELISA RAMOS", "elisa.ramos@modelokq.com.br"},
    {"CARLA", "CARLA MENDES", "carla.mendes@modelokq.com.br"},
};

const Address &address(const char *id)
{
    for (const Address &a : Addresses)
        if (std::string(a.id) == id)
            return a;
    // A mistyped id in the mail table stops the run here instead of giving a row without an
    // address.
    throw Failure(std::string("demo mail: unknown user ") + id);
}

// A list of the users' addresses separated by ";".
std::string list(const char *ids)
{
    // Splits at the commas and skips empty parts: "ELISA,ADMIN" gives their two e-mail addresses
    // in that order, and "" gives an empty string.
    std::string out;
    std::string s(ids);
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t end = s.find(',', pos);
        const std::string id = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!id.empty())
            out += (out.empty() ? "" : ";") + std::string(address(id.c_str()).email);
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return out;
}

constexpr Mail Mails[] = {
    {"ADMIN", "DEMO", "", "", "Fechamento de custos do mes",
     "Bom dia,\nO fechamento de custos do mes foi concluido.\nAtenciosamente,\nAdministrador", "", "", false, 7, "09:15",
     2},
    {"ADMIN", "DEMO", "ADMIN", "", "Inventario rotativo - ALMOX01",
     "Favor iniciar a contagem do inventario rotativo do ALMOX01 amanha cedo.", "", "", false, 1, "16:40", -1},
    {"DEMO", "ANA", "ELISA,ADMIN", "", "Registro de estoque financeiro",
     "Ana,\nSegue o registro de estoque financeiro do mes e a planilha de conferencia.\nDemo", "registro_estoque.txt",
     "conferencia.csv", true, 5, "10:02", 3},
    {"DEMO", "ELISA", "", "ADMIN", "Autorizacoes do inventario anual",
     "Elisa,\nPreciso das autorizacoes da comparacao de contagens para o inventario anual.", "", "", false, 3, "14:30", 1},
    {"ANA", "DEMO,ELISA", "", "", "Custos da ordem de producao",
     "Os custos das ordens de producao do mes anterior estao anexos.", "custos_op.txt", "", false, 2, "08:45", 5},
    {"ELISA", "ADMIN", "DEMO", "CARLA", "Conexoes ativas no fim de semana",
     "Verificar as conexoes ativas que ficaram abertas no fim de semana.", "", "conexoes.txt", true, 0, "08:05", -1},
    {"DEMO", "DEMO", "", "", "Lembrete: contagem do ALMOX02",
     "Lembrete pessoal:\nconferir a contagem 2 do ALMOX02.", "", "", false, 0, "09:20", -1},
    {"ADMIN", "ANA", "", "DEMO", "Parametros de anexos de e-mail",
     "Os diretorios de anexos de e-mail foram atualizados.", "", "", false, 10, "11:10", 4},
};

const char *const Files[][2] = {
    {"registro_estoque.txt", "Registro de estoque financeiro (demonstracao)\nItem;Quantidade;Valor\n"},
    {"conferencia.csv", "sep=;\nItem;Contado;Estoque\nCH-100;120;118\n"},
    {"custos_op.txt", "Custos da ordem de producao (demonstracao)\nOP;MAP;MOD;CIF\n000123;1500,00;320,00;210,00\n"},
    {"conexoes.txt", "Conexoes ativas (demonstracao)\nADMIN 10.0.0.15\nANA 10.0.0.21\n"},
};

} // namespace

void writeMailDemo(sqlite3 *db, const QDate &today, const QString &folder)
{
    const QString dir = QDir(folder).absoluteFilePath(QStringLiteral("ANEXOS"));
    // mkpath also succeeds when the folder is already there, and Truncate below replaces the files
    // of an earlier run.
    if (!QDir().mkpath(dir))
        throw Failure("demo mail: cannot make " + dir.toStdString());
    for (const auto &f : Files) {
        QFile file(QDir(dir).absoluteFilePath(QString::fromUtf8(f[0])));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f[1]) < 0)
            throw Failure("demo mail: cannot write " + file.fileName().toStdString());
    }
    auto path = [&](const char *name, bool quoted) {
        // Returns before the quotes are added, so a quoted mail with one attachment gets a blank
        // second path and not a bare pair of quotes.
        if (!*name)
            return blanks(150);
        // The path is absolute: the rows point to the folder used at generation and do not follow
        // it when it is moved.
        const std::string p = QDir(dir).absoluteFilePath(QString::fromUtf8(name)).toStdString();
        return pad(quoted ? "\"" + p + "\"" : p, 150);
    };

    Stmt evml(db, insertSql("GRLAEVML", {"DE", "DENOME", "PARA", "PARANOME", "DATAENVIO", "COPIAESC", "COPIA", "ASSUNTO",
                                         "MENSAGEM", "ANEXO1", "ANEXO2", "DOCUMENTO", "NUMERO", "DATAEFE"}));
    for (const Mail &m : Mails) {
        const Address &from = address(m.from);
        const QDateTime queued(today.addDays(-m.daysAgo), QTime::fromString(QString::fromLatin1(m.queuedAt), QStringLiteral("HH:mm")));
        const std::string stamp = queued.toString(QStringLiteral("yyyy/MM/dd HH:mm:00")).toStdString();
        // Stays empty for a mail still queued. Otherwise the minutes and 17 seconds are added to
        // the queue time: 09:15 with 2 minutes gives 09:17:17. Working on date and time together
        // carries a sending past midnight into the next day.
        std::optional<std::string> sent;
        if (m.sentAfterMinutes >= 0)
            sent = queued.addSecs(60 * m.sentAfterMinutes + 17).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toStdString();
        // The values follow the column list above, where the blind copy (COPIAESC) stands before
        // the copy (COPIA), the reverse of their order in Mail. PARANOME, DOCUMENTO and NUMERO
        // stay blank.
        evml.run(pad(from.email, 50), pad(from.name, 40), pad(list(m.to), 250), blanks(40), stamp, pad(list(m.blindCopy), 250),
                 pad(list(m.copy), 250), pad(m.subject, 80), pad(m.body, 2000), path(m.attachment1, m.quoted),
                 path(m.attachment2, m.quoted), blanks(10), blanks(10), sent);
    }
}

} // namespace demo
