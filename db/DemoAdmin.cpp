#include "db/DemoAdmin.h"
#include "db/DemoSql.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace demo {

namespace {

struct User
{
    const char *id;
    const char *name;
    const char *active;
    const char *department;
    const char *email;   // nullptr: NULL; "": blank
};

constexpr User Users[] = {
    {"ANA", "ANA PAULA FERREIRA", "S", "CUSTOS", "ana.ferreira@modelokq.com.br"},
    {"BRUNO", "BRUNO SILVA COSTA", "S", "ALMOX", nullptr},
    {"CARLA", "CARLA MENDES", "N", "CUSTOS", "carla.mendes@modelokq.com.br"},
    {"DANIEL", "DANIEL OLIVEIRA", "S", "PCP", ""},
    {"ELISA", "ELISA RAMOS", "S", "CONTROLADORIA", "elisa.ramos@modelokq.com.br"},
    {"FABIO", "FABIO NUNES", "N", "ALMOX", nullptr},
};

struct Grant
{
    const char *function;
    const char *observation;
    int daysAgo;
};

// The authorisations of a user in a company, in the order they are written.
struct UserGrants
{
    const char *company;
    const char *user;
    std::initializer_list<Grant> grants;
};

// ELISA works on the access queries in 01 and on the inventory comparisons in 02; BRUNO has the
// inventory movements in 01, one of them for a code that the catalogue does not hold.
const UserGrants Grants[] = {
    {"01", "ELISA", {{"1", "", 40}, {"11", "", 40}, {"114", "CONSULTA DE AUDITORIA", 40}, {"115", "", 12}}},
    {"02", "ELISA", {{"3", "", 30}, {"33", "", 30}, {"331", "INVENTARIO ANUAL", 30}, {"332", "INVENTARIO ANUAL", 5}}},
    {"01", "BRUNO",
     {{"2", "", 90}, {"22", "", 90}, {"221", "CONTAGEM", 90}, {"222", "", 60}, {"229", "FUNCAO DE OUTRA VERSAO", 60}}},
};

} // namespace

void writeAdminDemo(sqlite3 *db, const QDate &today)
{
    const std::string admin = pad("ADMIN", 15);

    Stmt matr(db, "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_SENHA, AMATR_RENOVA, AMATR_STS_ATIVA, "
                    "AMATR_ORGAO, AMATR_EMAIL) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const User &u : Users)
        matr.run(pad(u.id, 15), pad(u.name, 80), pad("", 8), "00000000", u.active,
                  pad(u.department, 10), u.email ? std::optional<std::string>(pad(u.email, 50)) : std::nullopt);

    Stmt perm(db, "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA, DATAATUAL, MATRATUAL) VALUES (?, ?, ?, ?)");
    const struct { const char *company, *user; int daysAgo; } permissions[] = {
        {"01", "ANA", 200}, {"02", "ANA", 150}, {"01", "BRUNO", 90}, {"01", "CARLA", 400},
        {"01", "ELISA", 40}, {"02", "ELISA", 30}, {"02", "DANIEL", 10},
    };
    for (const auto &p : permissions)
        perm.run(p.company, pad(p.user, 15), slashDate(today.addDays(-p.daysAgo)), admin);

    Stmt auth(db, "INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, DATAATUAL, MATRATUAL) "
                    "VALUES (?, ?, ?, ?, ?, ?)");
    for (const UserGrants &u : Grants)
        for (const Grant &g : u.grants)
            auth.run(u.company, pad(u.user, 15), pad(g.function, 8), pad(g.observation, 30),
                     slashDate(today.addDays(-g.daysAgo)), admin);

    // Connections: two users in several applications, and a row of a user the suite no longer
    // holds (the connection query leaves it out).
    Stmt conn(db, "INSERT INTO INFOCONEX (CODIGOMATRICULA, APLICACAO, CONEXAO, DATAATUAL) VALUES (?, ?, ?, ?)");
    const struct { const char *user, *application, *address; int minutesAgo; } connections[] = {
        {"ADMIN", "Zuv/KQ", "10.0.0.15", 5},   {"ADMIN", "Zuv/AD", "10.0.0.15", 95},
        {"ANA", "Zuv/KQ", "10.0.0.21", 30},    {"ANA", "Zuv/CP", "10.0.0.21", 240},
        {"ELISA", "Zuv/KQ", "10.0.1.7", 12},   {"BRUNO", "Zuv/ES", "10.0.2.40", 61},
        {"ANTIGO", "Zuv/KQ", "10.0.9.9", 900},
    };
    const QDateTime now(today, QTime(10, 0));
    for (const auto &c : connections)
        conn.run(pad(c.user, 15), pad(c.application, 15), pad(c.address, 15),
                  now.addSecs(-60 * c.minutesAgo).toString(QStringLiteral("yyyy/MM/dd HH:mm:00")).toStdString());

    // The attachment folders: folders that exist on every machine the demo runs on.
    Stmt print(db, "INSERT INTO PARAMKQIMP (LOCALANEXO) VALUES (?)");
    print.run(pad("/tmp", 80));
    Stmt mail(db, "INSERT INTO PARAMKQIMPEMAIL (LOCALEMAIL, LOCALANEXO) VALUES (?, ?)");
    mail.run(pad("/tmp", 80), pad("/var/tmp", 80));
}

} // namespace demo
