// kq-test: odbc
#include "db/DemoMaterials.h"
#include "frame/ConnectionFile.h"
#include "frame/ModConecPassword.h"
#include "services/ProgramSettings.h"
#include "tests/fixtures/DemoGenerator.h"
#include "tests/fixtures/TestDb.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>

// The generator writes an embedded SQLite file, whichever store the run is for: its content is
// checked once, on the embedded run. The schema's own rules run on every store.
#define DEMO_FILE_CASE()                                                                                   \
    if (kqtest::TestDb::backend() != kqtest::Backend::Embedded)                                           \
    QSKIP("the demo generator writes an embedded SQLite file; its content is checked on the embedded run")

namespace {

// The 24 column suffixes, eight components times three currencies, from MAP_01 to DBD_03. The
// checks put a prefix before each, such as ATRNS_VALOR_ or ACOPS_TOT_, so a component added here
// reaches all the generated SQL except the per-currency totals, which have their own list.
const QStringList ValueColumns = [] {
    QStringList out;
    for (const char *c : {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"})
        for (const char *k : {"01", "02", "03"})
            out << QStringLiteral("%1_%2").arg(QLatin1String(c), QLatin1String(k));
    return out;
}();

// A read-only connection to a generated file, for plain SQL checks.
class File
{
public:
    // Read-only mode never creates a missing file, so a wrong path fails here. qFatal ends the
    // whole run, because a QtTest check could only return from the constructor and leave a useless
    // object behind.
    explicit File(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    // No statement is open at this point, since text() finalises its own, so the close cannot be
    // held back by one.
    ~File() { sqlite3_close(m_db); }

    // The first column of the first row, as text ("" for none or NULL).
    QString text(const QString &sql) const
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            // The failure is recorded here and the empty result only lets the caller go on.
            // Without it a misspelt query would read as 0 in number() and pass every check that
            // expects 0.
            QTest::qFail(qPrintable(QStringLiteral("SQL failed: %1: %2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql)),
                         __FILE__, __LINE__);
            return QString();
        }
        QString out;
        // The text belongs to the statement and dies with it, so it is copied into a QString
        // before the finalise below.
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    // Meant for counts: an empty result, a NULL or a text that is not a whole number all give 0.
    qint64 number(const QString &sql) const { return text(sql).toLongLong(); }

private:
    sqlite3 *m_db = nullptr;
};

// Only path and seed vary between runs, so a difference in content comes from the seed. The 3000
// transactions are counted again in transactionsFollowTheSignRule, and the two figures must change
// together.
QStringList smallArgs(const QString &out, int seed)
{
    return {QStringLiteral("--out"), out, QStringLiteral("--items"), QStringLiteral("30"),
            QStringLiteral("--transactions"), QStringLiteral("3000"), QStringLiteral("--seed"), QString::number(seed)};
}

// Aggregates that change with any change of content.
QString fingerprint(const QString &path)
{
    File f(path);
    // GROUP_CONCAT follows the order in which rows are read, so lots or descriptions stored in
    // another order also change the result. In SQL a NULL joined with || makes the whole text
    // NULL, so a part is informative only while its table has rows.
    return f.text(QStringLiteral(
               "SELECT COUNT(*) || '/' || SUM(ATRNS_QTD_ESTOQUE) || '/' || SUM(ATRNS_VALOR_MAP_01) || '/' "
               "|| SUM(ATRNS_VALOR_DBD_03) || '/' || MIN(ATRNS_DATA || ATRNS_HORA) || '/' || MAX(ATRNS_NUM_DOCUM) "
               "|| '/' || GROUP_CONCAT(DISTINCT ATRNS_COD_ITEM) FROM ADMATRNS"))
         + f.text(QStringLiteral("SELECT COUNT(*) || '/' || SUM(AESTQ_QTD_ESTOQUE) || '/' || GROUP_CONCAT(AESTQ_LOTE) FROM ADMAESTQ"))
         + f.text(QStringLiteral("SELECT GROUP_CONCAT(AITCD_DESCRICAO) FROM ENGAITCD"));
}

} // namespace

// One small demo file is generated before the tests and then only read by them. Cases that need
// another seed, an overwrite or a write to the file generate their own under a different name in
// the same folder, so the shared file stays as it was generated.
class TstDemo : public QObject
{
    Q_OBJECT

private:
    // Holds every generated file together with the settings and the connection file, and is
    // deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
    // Stays empty when the run is not embedded, which is why each case that opens it starts with
    // DEMO_FILE_CASE().
    QString m_file;

private slots:
    void initTestCase()
    {
        // A plain return rather than QSKIP: a skip in initTestCase would skip all test functions,
        // including the lock table case that has to run on every store.
        if (kqtest::TestDb::backend() != kqtest::Backend::Embedded)
            return;
        QVERIFY2(QFile::exists(kqtest::demoGenerator()), "kq_demo is not built");
        // connectionFile() expects this very name in the connection string, and
        // sameSeedSameContent() repeats the seed 5 used below.
        m_file = m_dir.filePath(QStringLiteral("KQDEMO.db"));
        QString out;
        QCOMPARE(kqtest::runDemoGenerator(smallArgs(m_file, 5) << QStringLiteral("--ini") << m_dir.filePath(QStringLiteral("KQDEMO.INI")), &out), 0);
        QVERIFY2(QFile::exists(m_file), qPrintable(out));
    }

    void schemaTablesAndKeys()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        // SQLite's own tables, such as sqlite_stat1 with the planner's statistics, are left out of
        // the count. A table added to the schema changes this number.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")), 57);
        // Positional inserts rely on these physical orders.
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(name) FROM pragma_table_info('AUTORIZAMATKQ')")),
                 QStringLiteral("CODIGOEMP,MATRICULA,FUNCAO,DESCRICAO,DATAATUAL,MATRATUAL"));
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(name) FROM pragma_table_info('DOCNUMERO')")),
                 QStringLiteral("CODIGOEMP,CODIGO,NUMERO"));
        // The journal mode is stored in the database file, so a fresh connection still sees what
        // the generator set.
        QCOMPARE(f.text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    }

    // The lock table refuses a second lock of the same record, whatever the trailing blanks.
    void lockTableRefusesASecondLock()
    {
        // Uses a database of its own rather than the generated file, so it needs no skip.
        kqtest::TestDb t;
        t.db().execute(QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ) VALUES ('ADMAESTQ', 'X')"));
        try {
            t.db().execute(QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ) VALUES ('ADMAESTQ', 'X   ')"));
            // Reached only if the second insert did not throw. The two keys differ in trailing
            // blanks alone, so accepting both would let two users hold the same record.
            QFAIL("a second lock of the same record was taken");
        } catch (const platform::DbError &e) {
            // The kind of error matters as well: a missing table or a syntax error would also
            // throw, but not with the duplicate key number.
            QCOMPARE(e.number(), int(platform::DbError::DuplicateKey));
        }
        QCOMPARE(t.rows(QStringLiteral("SELECT ALOCK_ARQUIVO FROM GRLALOCK")).size(), 1);
    }

    void installation()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        // The clock row gives the default unit, which every company-and-unit row carries.
        const QString unit = f.text(QStringLiteral("SELECT SUBSTR(ATABS_DESC_ABREV, 9, 8) FROM GRLATABS "
                                                   "WHERE ATABS_TABELA = 'PDRA' AND ATABS_CODIGO_ALFA = 'PARAM-SIS      '"));
        QCOMPARE(unit, QStringLiteral("UNID01  "));
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_UNIDADE <> 'UNID01  '")), 0);
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(EMPRESA) FROM VIEWEMPUNIDS")), QStringLiteral("01,02"));
        // The three currencies are trimmed and run together, R$, US$ and UFIR, once for each of
        // the two companies.
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(TRIM(MOEDA_CUSTO1) || TRIM(MOEDA_CUSTO2) || TRIM(MOEDA_CUSTO3)) "
                                       "FROM GRLAPCST WHERE UNIDADE = 'UNID01'")),
                 QStringLiteral("R$US$UFIR,R$US$UFIR"));
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM GRLACMPC WHERE ACMPC_EMPRESA = '01'")), 8);

        // Users: both active, with the demo passwords scrambled by the folder's password settings;
        // only DEMO is restricted; both may enter both companies.
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(TRIM(AMATR_MATRICULA) || AMATR_STS_ATIVA || LENGTH(TRIM(AMATR_SENHA))) "
                                       "FROM (SELECT * FROM GRLAMATR WHERE AMATR_MATRICULA IN ('ADMIN', 'DEMO') ORDER BY 1)")),
                 QStringLiteral("ADMINS6,DEMOS5"));
        // The settings come from the folder of the generated file, because the expected passwords
        // below can be recomputed only with the settings the generator used.
        const ModConec::PasswordSettings passwords = ModConec::readPasswordSettings(m_dir.path());
        QVERIFY(passwords.isValid());
        QCOMPARE(f.text(QStringLiteral("SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = 'ADMIN'")),
                 ModConec::ScramblePassword(QStringLiteral("ADMIN1"), QStringLiteral("1"), passwords));
        QCOMPARE(f.text(QStringLiteral("SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = 'DEMO'")),
                 ModConec::ScramblePassword(QStringLiteral("DEMO1"), QStringLiteral("1"), passwords));
        // Two users times two companies.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM PERMISSAOKQ WHERE MATRICULA IN ('ADMIN', 'DEMO')")), 4);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM AUTORIZAMATKQ WHERE MATRICULA = 'ADMIN'")), 0);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ZUVKQMENUSEL")), 34);
        QCOMPARE(f.text(QStringLiteral("SELECT DESCRICAO FROM ZUVKQMENUSEL WHERE FUNCAO = '311'")).trimmed(),
                 QStringLiteral("3.1.1-. Registro de Estoque Financeiro"));
        // Codes have to fill 8 characters and descriptions 80, as padded columns on a server would
        // hold them.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ZUVKQMENUSEL WHERE LENGTH(FUNCAO) <> 8 OR LENGTH(DESCRICAO) <> 80")), 0);
        // Open and closed applications.
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT AAPLC_ENCERRADA) FROM (SELECT * FROM GRLAAPLC ORDER BY AAPLC_ENCERRADA)")),
                 QStringLiteral("N,S"));
    }

    // Every administration window has rows to show: users of each kind, permissions, restricted
    // users in both companies, connections (one of a user the suite no longer holds), both folder rows.
    void accessAdministration()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(AMATR_STS_ATIVA) FROM (SELECT DISTINCT AMATR_STS_ATIVA FROM GRLAMATR ORDER BY 1)")),
                 QStringLiteral("N,S"));
        // A missing address may be NULL or blank and both count here. The next query needs no NULL
        // test, because a comparison with NULL is never true and drops those rows by itself.
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM GRLAMATR WHERE AMATR_STS_ATIVA = 'S' AND (AMATR_EMAIL IS NULL OR TRIM(AMATR_EMAIL) = '')")) > 0);
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM GRLAMATR WHERE AMATR_STS_ATIVA = 'S' AND TRIM(AMATR_EMAIL) <> ''")) > 1);
        // Grouping by user and asking for two distinct companies keeps out users restricted in one
        // company only, and several functions in the same company do not count twice.
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(U) FROM (SELECT TRIM(MATRICULA) AS U FROM AUTORIZAMATKQ "
                                       "GROUP BY MATRICULA HAVING COUNT(DISTINCT CODIGOEMP) = 2 ORDER BY 1)")),
                 QStringLiteral("DEMO,ELISA"));
        // At least one authorisation names a function that the catalogue does not hold, so the
        // windows also meet a code without a description.
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM AUTORIZAMATKQ A WHERE NOT EXISTS "
                                        "(SELECT 1 FROM ZUVKQMENUSEL Z WHERE Z.FUNCAO = A.FUNCAO)")) > 0);
        // Four of these belong to ADMIN and DEMO, as installation() checks, so more than four must
        // come from the other users.
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM PERMISSAOKQ")) > 8);
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM INFOCONEX C, GRLAMATR M WHERE C.CODIGOMATRICULA = M.AMATR_MATRICULA")) > 4);
        // NOT IN matches nothing once its list holds a NULL, so finding exactly one row also
        // depends on every user row having a name.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM INFOCONEX WHERE CODIGOMATRICULA NOT IN (SELECT AMATR_MATRICULA FROM GRLAMATR)")), 1);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM PARAMKQIMP")), 1);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM PARAMKQIMPEMAIL WHERE LENGTH(LOCALEMAIL) = 80 AND LENGTH(LOCALANEXO) = 80")), 1);
    }

    void transactionsFollowTheSignRule()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        // The requested 3000 are only part of the table: the generator adds two fixed sets of rows
        // for the materials and movement queries, whose sizes come from its own constants.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 3000 + demo::MaterialsTransactions + demo::MovementTransactions);
        // The stock movement query finds movements at blocked and available locations, and under
        // every destination and stock account of company 01.
        for (const char *blocked : {"S", "N"})
            QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS T, GRLALOCA L WHERE L.ALOCA_EMPRESA = T.ATRNS_EMPRESA "
                                            "AND L.ALOCA_UNIDADE = T.ATRNS_UNIDADE AND L.ALOCA_LOCALIZACAO = T.ATRNS_LOCALIZACAO "
                                            "AND T.ATRNS_EMPRESA = '01' AND L.ALOCA_BLOQUEADO = '%1'").arg(QLatin1String(blocked))) > 0);
        // A correlated condition, true when some movement of company 01 concerns an item with the
        // property put in for %1. The placeholder refers to the outer row, D or P, so the text
        // works only inside the two queries below.
        const QString moved = QStringLiteral("EXISTS (SELECT 1 FROM ADMATRNS T, CSTADCIT C WHERE C.ADCIT_EMPRESA = T.ATRNS_EMPRESA "
                                             "AND C.ADCIT_UNIDADE = T.ATRNS_UNIDADE AND C.ADCIT_COD_ITEM = T.ATRNS_COD_ITEM "
                                             "AND T.ATRNS_EMPRESA = '01' AND %1)");
        // The rows without a movement are counted, so 0 means that every destination is covered;
        // one missing destination is enough to fail.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM GRLADEST D WHERE NOT ")
                          + moved.arg(QStringLiteral("C.ADCIT_DESTINO = D.ADEST_CODIGO"))), 0);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM GRLAPLCO P WHERE P.APLCO_EMPRESA = '01' AND NOT ")
                          + moved.arg(QStringLiteral("C.ADCIT_CONTA_ESTQ = P.APLCO_CODIGO"))), 0);
        // Dates are stored as yyyymmdd text, which sorts like the dates themselves. A run in 2025
        // accepts 20240101 up to the day of the run, so the bounds move with the clock.
        const QString first = QString::number(QDate::currentDate().year() - 1) + QStringLiteral("0101");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_DATA < '%1' OR ATRNS_DATA > '%2'")
                              .arg(first, today)),
                 0);
        // Both conditions grow to 25 terms, the quantity and the 24 values, joined by OR so that
        // one wrong column betrays the row. Zero passes either way, which leaves room for
        // value-only and quantity-only rows.
        QString wrongSign = QStringLiteral("ATRNS_QTD_ESTOQUE < 0");
        QString rightExit = QStringLiteral("ATRNS_QTD_ESTOQUE > 0");
        for (const QString &c : ValueColumns) {
            wrongSign += QStringLiteral(" OR ATRNS_VALOR_%1 < 0").arg(c);
            rightExit += QStringLiteral(" OR ATRNS_VALOR_%1 > 0").arg(c);
        }
        // Blank-sign rows must obey the rule for entries, although the balance checks further down
        // leave them out.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_SINAL IN ('+', ' ') AND (%1)").arg(wrongSign)), 0);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_SINAL = '-' AND (%1)").arg(rightExit)), 0);
        // Every kind of row is there: entries, exits, blank-sign rows, value-only and quantity-only.
        QCOMPARE(f.text(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT '[' || ATRNS_SINAL || ']') FROM "
                                       "(SELECT ATRNS_SINAL FROM ADMATRNS ORDER BY 1)")),
                 QStringLiteral("[ ],[+],[-]"));
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_QTD_ESTOQUE = 0 AND ATRNS_VALOR_MAP_01 <> 0")) > 0);
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_QTD_ESTOQUE <> 0 AND ATRNS_VALOR_MAP_01 = 0 "
                                        "AND ATRNS_VALOR_MAP_02 = 0 AND ATRNS_VALOR_MAP_03 = 0")) > 0);
        // Lot, time and project have fixed widths, and the last four digits of each time are
        // zeros.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE LENGTH(ATRNS_LOTE) <> 15 OR LENGTH(ATRNS_HORA) <> 10 "
                                         "OR LENGTH(ATRNS_COD_PROJETO) <> 50 OR ATRNS_HORA NOT LIKE '%0000'")),
                 0);
        // Every receipt has its stock transaction: same nine columns, same quantity.
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMANRTR")) > 0);
        QCOMPARE(f.number(QStringLiteral(
                     "SELECT COUNT(*) FROM ADMANRTR WHERE NOT EXISTS (SELECT 1 FROM ADMATRNS WHERE "
                     "ATRNS_EMPRESA = ANRTR_EMPRESA AND ATRNS_UNIDADE = ANRTR_UNIDADE AND ATRNS_COD_ITEM = ANRTR_COD_ITEM "
                     "AND ATRNS_DOCUMENTO = ANRTR_DOCUMENTO AND ATRNS_NUM_DOCUM = ANRTR_NUM_DOCUM "
                     "AND ATRNS_LOCALIZACAO = ANRTR_LOCALIZACAO AND ATRNS_LOTE = ANRTR_LOTE AND ATRNS_DATA = ANRTR_DATA "
                     "AND ATRNS_HORA = ANRTR_HORA AND ATRNS_QTD_ESTOQUE = ANRTR_QTD_ESTOQUE)")),
                 0);
    }

    // The materials queries find, in the current year, an item that moved only the year before,
    // one that never moved and one without a sales family.
    void materialsItems()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        const QString year = QString::number(QDate::currentDate().year());
        // Counts an item's movements from a given date on. Dates are compared as text, so an empty
        // start lets every date through and gives the item's total.
        auto moves = [&](const char *item, const QString &from) {
            return f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_COD_ITEM = '%1' AND ATRNS_DATA >= '%2'")
                                .arg(QLatin1String(item), from));
        };
        // None this year but some in total, so all its movements date from before 1 January, which
        // the date check above limits to last year.
        QCOMPARE(moves("MT000001", year + QStringLiteral("0101")), 0);
        QVERIFY(moves("MT000001", QString()) > 0);
        QCOMPARE(moves("MT000003", QString()), 0);
        QVERIFY(moves("MT000002", year + QStringLiteral("0101")) >= 3);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM VNDADFIT WHERE ADFIT_COD_ITEM = 'MT000004'")), 0);
        // MT000001 to MT000004 are the complete set; a fifth item with this prefix would break the
        // count.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ENGAITDT WHERE AITDT_COD_ITEM LIKE 'MT%'")), 4);
    }

    // The rows are stored as a running business posts them: by date and time across all items
    // (the items interleave), and the planner has statistics of the stored rows.
    // Production orders in every state, per company, each state's cost row holding all 24
    // component-currency columns of its total and paid part (some orders have no cost row).
    void productionOrders()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        for (const char *co : {"01", "02"}) {
            const QString where = QStringLiteral(" FROM CPRAOPSF WHERE AOPSF_EMPRESA = '%1' AND ").arg(QLatin1String(co));
            // Eight zeros stand for a date not yet set. The four checks cover every combination of
            // the two dates being set or not, including an order with the second date but not the
            // first.
            QVERIFY(f.number(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral("AOPSF_DATA_EFET = '00000000' AND AOPSF_DATA_TER = '00000000'")) > 0);
            QVERIFY(f.number(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral("AOPSF_DATA_EFET <> '00000000' AND AOPSF_DATA_TER = '00000000'")) > 0);
            QVERIFY(f.number(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral("AOPSF_DATA_EFET <> '00000000' AND AOPSF_DATA_TER <> '00000000'")) > 0);
            QVERIFY(f.number(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral("AOPSF_DATA_EFET = '00000000' AND AOPSF_DATA_TER <> '00000000'")) > 0);
            QVERIFY(f.number(QStringLiteral("SELECT COUNT(*)") + where
                             + QStringLiteral("NOT EXISTS (SELECT 1 FROM CSTACOPS WHERE ACOPS_EMPRESA = AOPSF_EMPRESA AND ACOPS_NUM_OP = AOPSF_NUM_OP)")) > 0);
            // Numbered in the order of their start dates.
            QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM CPRAOPSF a, CPRAOPSF b WHERE a.AOPSF_EMPRESA = '%1' AND "
                                             "b.AOPSF_EMPRESA = a.AOPSF_EMPRESA AND a.AOPSF_NUM_OP < b.AOPSF_NUM_OP AND "
                                             "a.AOPSF_DATA_INI > b.AOPSF_DATA_INI").arg(QLatin1String(co))), 0);
        }
        QStringList zero;
        // NULL is tested separately because NULL = 0 is not true, so an unfilled column would
        // otherwise go unnoticed.
        for (const QString &c : ValueColumns)
            zero << QStringLiteral("ACOPS_TOT_%1 = 0 OR ACOPS_TOT_%1 IS NULL").arg(c);
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM CSTACOPS WHERE ") + zero.join(QStringLiteral(" OR "))), 0);
        // The paid part is held to less than the total: a single order may have zero in a column,
        // but each column must be positive in some order. The message names the column that fails.
        for (const QString &c : ValueColumns)
            QVERIFY2(f.number(QStringLiteral("SELECT COUNT(*) FROM CSTACOPS WHERE ACOPS_VALOR_%1 > 0").arg(c)) > 0, qPrintable(c));
    }

    void storedInPostingOrder()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        for (const char *t : {"ATRNS", "ANRTR"}) {
            // Table and column prefix share all but the first letter, so ATRNS gives ADMATRNS and
            // ANRTR gives ADMANRTR.
            const QString table = QStringLiteral("ADMA%1").arg(QLatin1String(t).mid(1));
            const QString moment = QStringLiteral("%1_DATA || %1_HORA").arg(QLatin1String(t));
            // (A few hand-made rows of other areas' demos come after, like late postings.)
            const qint64 late = f.number(QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 AS M, LAG(%1) OVER (ORDER BY rowid) AS P "
                                                        "FROM %2) WHERE M < P").arg(moment, table));
            // Fewer than one row in a hundred may be out of order; of 3000 rows, 29 would pass and
            // 30 would fail.
            QVERIFY2(late * 100 < f.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), qPrintable(table));
            const qint64 changes = f.number(QStringLiteral("SELECT COUNT(*) FROM (SELECT %1_COD_ITEM AS I, "
                                                           "LAG(%1_COD_ITEM) OVER (ORDER BY rowid) AS P FROM %2) WHERE I <> P")
                                                .arg(QLatin1String(t), table));
            // More than half of the rows must be for another item than the row before. A file
            // written item by item would change only about once per item.
            QVERIFY2(changes > f.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) / 2, qPrintable(table));
        }
        // This table is filled by ANALYZE, so a row for ADMATRNS proves that the generator ran it
        // after creating the table.
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = 'ADMATRNS'")) > 0);
    }

    void runningBalancesNeverNegative()
    {
        DEMO_FILE_CASE();
        // In the stock-card order (date, time, "+" before "-"), blank-sign rows left out, no running
        // quantity and no running value of any column goes below zero.
        QStringList sums{QStringLiteral("SUM(ATRNS_QTD_ESTOQUE) OVER w AS Q")};
        // Rounding to thousandths for quantities, and to hundredths for values below, hides the
        // tiny negative remainders that floating-point sums leave: -0.0000001 times 1000 rounds to
        // zero and passes.
        QStringList tests{QStringLiteral("ROUND(Q * 1000) < 0")};
        for (const QString &c : ValueColumns) {
            sums << QStringLiteral("SUM(ATRNS_VALOR_%1) OVER w AS V%1").arg(c);
            tests << QStringLiteral("ROUND(V%1 * 100) < 0").arg(c);
        }
        File f(m_file);
        // "+" sorts before "-" in ASCII, so entries of the same moment count before exits. ROWS
        // adds one row at a time; the default frame would add all rows of equal date, time and
        // sign at once and could hide a dip between them.
        const QString sql = QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT %1 FROM ADMATRNS WHERE ATRNS_SINAL <> ' ' "
            "WINDOW w AS (PARTITION BY ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM "
            "ORDER BY ATRNS_DATA, ATRNS_HORA, ATRNS_SINAL ROWS UNBOUNDED PRECEDING)) WHERE %2")
                                .arg(sums.join(QStringLiteral(", ")), tests.join(QStringLiteral(" OR ")));
        QCOMPARE(f.number(sql), 0);
        // Exits do happen (the check above is not empty).
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_SINAL = '-'")) > 500);
    }

    void accumulatorAndBalancesMatchTransactions()
    {
        DEMO_FILE_CASE();
        File f(m_file);
        // CSTACITM: the signed values per item, and their totals per currency.
        QStringList sums, diffs;
        // Each column yields a sum over the transactions and a comparison with the stored value in
        // whole hundredths, so floating-point noise is not taken for a difference.
        for (const QString &c : ValueColumns) {
            sums << QStringLiteral("SUM(ATRNS_VALOR_%1) AS V%1").arg(c);
            diffs << QStringLiteral("ROUND(T.V%1 * 100) <> ROUND(C.ACITM_VALOR_%1 * 100)").arg(c);
        }
        // The stored total of a currency must equal its eight components together: for 01 that is
        // MAP_01 plus MOD_01 and so on up to DBD_01.
        for (const char *k : {"01", "02", "03"}) {
            QStringList parts;
            for (const char *c : {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"})
                parts << QStringLiteral("T.V%1_%2").arg(QLatin1String(c), QLatin1String(k));
            diffs << QStringLiteral("ROUND((%1) * 100) <> ROUND(C.ACITM_VALOR_TOT_%2 * 100)")
                         .arg(parts.join(QLatin1Char('+')), QLatin1String(k));
        }
        const QString items = QStringLiteral(
            "(SELECT ATRNS_EMPRESA E, ATRNS_UNIDADE U, ATRNS_COD_ITEM I, %1 FROM ADMATRNS WHERE ATRNS_SINAL <> ' ' "
            "GROUP BY 1, 2, 3) T").arg(sums.join(QStringLiteral(", ")));
        // The LEFT JOIN keeps items that have no accumulator row. Their comparisons would all be
        // NULL and slip through, so the missing row is tested explicitly.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM %1 LEFT JOIN CSTACITM C ON C.ACITM_EMPRESA = T.E "
                                         "AND C.ACITM_UNIDADE = T.U AND C.ACITM_COD_ITEM = T.I "
                                         "WHERE C.ACITM_COD_ITEM IS NULL OR %2")
                              .arg(items, diffs.join(QStringLiteral(" OR ")))),
                 0);
        // The join starts from the transactions and cannot see accumulator rows for items that
        // never moved; equal counts rule those out.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM CSTACITM")),
                 f.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(items)));

        // ADMAESTQ: the signed quantities per item, location and lot, none negative, one row each.
        const QString buckets = QStringLiteral(
            "(SELECT ATRNS_EMPRESA E, ATRNS_UNIDADE U, ATRNS_COD_ITEM I, ATRNS_LOCALIZACAO L, ATRNS_LOTE T, "
            "SUM(ATRNS_QTD_ESTOQUE) Q FROM ADMATRNS WHERE ATRNS_SINAL <> ' ' GROUP BY 1, 2, 3, 4, 5) B");
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM %1 LEFT JOIN ADMAESTQ S ON S.AESTQ_EMPRESA = B.E "
                                         "AND S.AESTQ_UNIDADE = B.U AND S.AESTQ_COD_ITEM = B.I AND S.AESTQ_LOCALIZACAO = B.L "
                                         "AND S.AESTQ_LOTE = B.T WHERE S.AESTQ_COD_ITEM IS NULL "
                                         "OR ROUND(S.AESTQ_QTD_ESTOQUE * 1000) <> ROUND(B.Q * 1000)").arg(buckets)),
                 0);
        // Also catches duplicates: two balance rows for one lot would each match in the join above
        // but raise this count.
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMAESTQ")), f.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(buckets)));
        QCOMPARE(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMAESTQ WHERE ROUND(AESTQ_QTD_ESTOQUE * 1000) < 0")), 0);
        // Lots are in use.
        QVERIFY(f.number(QStringLiteral("SELECT COUNT(*) FROM ADMAESTQ WHERE AESTQ_LOTE <> ''")) > 0);
    }

    void sameSeedSameContent()
    {
        DEMO_FILE_CASE();
        const QString a = m_dir.filePath(QStringLiteral("a.db"));
        const QString b = m_dir.filePath(QStringLiteral("b.db"));
        // The settings are the same as for the shared file, except for the path and the missing
        // --ini, so neither of these may influence the content.
        QCOMPARE(kqtest::runDemoGenerator(smallArgs(a, 5)), 0);
        QCOMPARE(kqtest::runDemoGenerator(smallArgs(b, 6)), 0);
        const QString fp = fingerprint(m_file);
        QCOMPARE(fingerprint(a), fp);
        // Shows that the seed is really used; a generator that ignored it would pass the
        // comparison above.
        QVERIFY(fingerprint(b) != fp);
    }

    void refusesToOverwrite()
    {
        DEMO_FILE_CASE();
        const QString a = m_dir.filePath(QStringLiteral("c.db"));
        QCOMPARE(kqtest::runDemoGenerator(smallArgs(a, 1)), 0);
        const QString before = fingerprint(a);
        QString out;
        // The second run asks for another seed, so if it did overwrite the file the fingerprint
        // below would change. The refusal must also tell the user about the --force option.
        QVERIFY(kqtest::runDemoGenerator(smallArgs(a, 2), &out) != 0);
        QVERIFY2(out.contains(QStringLiteral("--force")), qPrintable(out));
        QCOMPARE(fingerprint(a), before);
        QCOMPARE(kqtest::runDemoGenerator(smallArgs(a, 2) << QStringLiteral("--force")), 0);
        QVERIFY(fingerprint(a) != before);
        // Without --out there is no file to write, and the generator has to fail rather than
        // choose a name.
        QVERIFY(kqtest::runDemoGenerator({QStringLiteral("--items"), QStringLiteral("5")}) != 0);
    }

    // The database and its journal files hold the users' scrambled passwords: only their owner
    // may read them, whatever the creation mask lets through.
    void filesReadableByTheOwnerOnly()
    {
        DEMO_FILE_CASE();
        // The mask belongs to the whole process and is inherited by the generator. With 022 a file
        // created the usual way would be readable by everyone, so the generator must restrict it
        // itself. The old mask is restored before the first check, because a failing check leaves
        // the function.
        const mode_t mask = ::umask(022);
        const QString a = m_dir.filePath(QStringLiteral("private.db"));
        const int rc = kqtest::runDemoGenerator(smallArgs(a, 1));
        ::umask(mask);
        QCOMPARE(rc, 0);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(a.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Closes the connection on every way out, including a failed check in the loop below.
        const auto close = qScopeGuard([&] { sqlite3_close(db); });
        // A write brings the -wal and -shm files into being, and they disappear when the last
        // connection closes. The loop therefore has to run while this connection is still open.
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE T (X INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        for (const char *suffix : {"", "-wal", "-shm"}) {
            const QString f = a + QLatin1String(suffix);
            QVERIFY2(QFile::exists(f), qPrintable(f));
            QVERIFY2(!(QFileInfo(f).permissions() & others), qPrintable(f));
        }
    }

    void connectionFile()
    {
        DEMO_FILE_CASE();
        // The connection file names the database relative to its folder, scrambled with the key of
        // the settings file that the generator created there.
        const QString key = services::readScramblerKey(m_dir.path());
        QVERIFY(!key.isEmpty());
        // The reader is given no key as an argument, so the key has to be put in memory before the
        // call.
        services::setScramblerKeyInMemory(key);
        frame::ConnectionSettings s;
        const auto status = frame::readConnectionFile(m_dir.filePath(QStringLiteral("KQDEMO.INI")), s);
        // The key is shared by the whole process, so it is cleared before the checks; a failing
        // one would leave the function with the key still set.
        services::setScramblerKeyInMemory(QString());
        QCOMPARE(status, frame::ConnectionFileStatus::Read);
        QCOMPARE(s.serverType.trimmed(), QStringLiteral("SQLSERVER"));
        // The bare file name keeps the folder movable: database and connection file can be copied
        // together to another place.
        QCOMPARE(s.connectionString.trimmed(), QStringLiteral("SQLITE;DATABASE=KQDEMO.db"));
        QCOMPARE(s.decimalSeparator.trimmed(), QStringLiteral("."));
        QCOMPARE(s.specificRoutines.trimmed(), QString());
    }
};

QTEST_MAIN(TstDemo)
#include "tst_demo.moc"
