// kq-test: odbc
// Two programs post exits of the same item at once, each through its own insert editor on its
// own connection (two processes of this test program). They try the same keys at the same date
// and time, so they meet on the item lock, on the keys and on the running balance: every key is
// written once, the balance never goes below zero, the accumulator equals the stored values and
// no lock row stays.
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/QueryWindow.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/transactions/TransFixture.h"
#include "transactions/StockChecks.h"
#include "transactions/TransactionEditor.h"
#include "transactions/frmMovKQCtr.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <cstdio>

using namespace services;
using namespace transactions;
using transtest::enter;
using transtest::type;

namespace {

constexpr int Attempts = 12;   // keys N00..N11, each an exit of 7 at 15/01/2024 10:30
const QString InUse = QStringLiteral("Código de Item em uso, tente mais tarde");
const QString Exists = QStringLiteral("Registro já cadastrado, verifique e corrija.");
const QString Negative = QStringLiteral("Foi verificado valor negativo na ficha, verifique e corrija");

// True when key i stands in the database as written by `user`.
bool written(platform::Database &db, int i, const QString &user)
{
    auto rs = db.openRecordset({QStringLiteral("SELECT ATRNS_MATRICULA FROM ADMATRNS WHERE ATRNS_NUM_DOCUM = ?"),
                               {kqtest::pad(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), 10)}});
    return !rs.eof() && rs.text(0).trimmed() == user;
}

// One poster: the list, its insert editor, and the keys typed and posted one after the other as a
// user would, trying again while the other holds the item. Prints what happened to each key.
int runPoster(const QString &connect, const QString &user)
{
    auto db = platform::Database::open(connect, kqtest::TestDb::binDir());
    auto &s = services::session();
    s.CurrentDatabase = db.get();
    s.ConnectionString = connect;
    s.ServerType = QStringLiteral("SQLSERVER");
    s.CurrentUser = kqtest::pad(user, 15);
    s.CurrentCompany = QStringLiteral("01");
    s.CurrentCompanyShortName = QStringLiteral("EMP TESTE");
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;
    auto *list = new frmMovKQCtr;
    list->show();
    QApplication::setActiveWindow(list);
    type(list->findChild<QWidget *>(QStringLiteral("txtCódigoItem")), QStringLiteral("ITEM1"));
    enter(list->findChild<QWidget *>(QStringLiteral("txtCódigoItem")));
    type(list->findChild<QWidget *>(QStringLiteral("txtDataOrc")), QStringLiteral("01012024"));
    enter(list->findChild<QWidget *>(QStringLiteral("txtDataOrc")));
    QTest::mouseClick(list->button(QStringLiteral("cmdConsultar")), Qt::LeftButton);
    QTest::mouseClick(list->cmdIncluir, Qt::LeftButton);
    TransactionEditor *e = list->editor();
    if (!e)
        return 3;
    QApplication::setActiveWindow(e);
    QStringList outcome;
    for (int i = 0; i < Attempts; ++i) {
        prompts.clear();
        type(e->txtDocumento, QStringLiteral("SAI"));
        enter(e->txtDocumento);
        type(e->txtNumero, QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')));
        enter(e->txtNumero);
        type(e->txtLocalizacao, QStringLiteral("LOC1"));
        enter(e->txtLocalizacao);
        type(e->txtLote, QString());
        enter(e->txtLote);
        if (!e->cmdIncluir->isEnabled()) {   // the other one wrote this key already
            outcome << QStringLiteral("shown");
            continue;
        }
        type(e->txtDataOrc, QStringLiteral("15012024"));
        enter(e->txtDataOrc);
        type(e->txtHora, QStringLiteral("1030"));
        enter(e->txtHora);
        type(e->txtAplicacao, QStringLiteral("APL1"));
        enter(e->txtAplicacao);
        e->grdCadOrca->setFocus();
        e->grdCadOrca->setRow(1);
        e->grdCadOrca->setCol(2);
        enter(e->grdCadOrca);
        type(e->txtValor1, QStringLiteral("7"));
        enter(e->txtValor1);
        QString result;
        if (!prompts.messages().isEmpty())
            result = QStringLiteral("typing: ") + prompts.messages().join(QLatin1Char('|'));
        for (int tries = 0; tries < 500 && result.isEmpty(); ++tries) {
            prompts.clear();
            if (!e->cmdIncluir->isEnabled()) {
                // The re-validation of a try found the key taken meanwhile: "&Incluir" is off.
                result = QStringLiteral("exists");
                break;
            }
            QTest::mouseClick(e->cmdIncluir, Qt::LeftButton);
            const QStringList shown = prompts.messages();
            if (shown == QStringList {InUse})
                QThread::msleep(2);
            else if (shown.isEmpty())
                result = written(*db, i, user) ? QStringLiteral("posted") : QStringLiteral("not written");
            else if (shown == QStringList {Exists})
                result = QStringLiteral("exists");
            else if (shown == QStringList {Negative})
                result = QStringLiteral("negative");
            else
                result = QStringLiteral("unexpected: ") + shown.join(QLatin1Char('|'));
        }
        outcome << (result.isEmpty() ? QStringLiteral("never got the item") : result);
        if (frame.closeCount != 0)
            outcome << QStringLiteral("main window closed");
    }
    std::fputs(qPrintable(outcome.join(QLatin1Char(',')) + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    delete list;
    QCoreApplication::processEvents();
    s.CurrentDatabase = nullptr;
    return 0;
}

} // namespace

class TstTransactionPosters : public QObject
{
    Q_OBJECT

private slots:
    void twoPostersAtOnce()
    {
        kqtest::TestDb db;
        transtest::addParameters(db);
        // 100 in, and a later exit of 30: seventy can go out on the 15th, ten exits of 7.
        transtest::addTransaction(db, QStringLiteral("E1"), QStringLiteral("20240110"), QStringLiteral("1000000000"),
                                  QStringLiteral("+"), "100");
        transtest::addTransaction(db, QStringLiteral("S0"), QStringLiteral("20240120"), QStringLiteral("1000000000"),
                                  QStringLiteral("-"), "-30");
        db.exec(QStringLiteral("INSERT INTO CSTACITM (ACITM_EMPRESA, ACITM_UNIDADE, ACITM_COD_ITEM, ACITM_VALOR_MAP_01, "
                               "ACITM_VALOR_TOT_01) VALUES ('01', 'UNID01', 'ITEM1', 70, 70)"));
        QList<QProcess *> posters;
        for (const char *user : {"UM", "DOIS"}) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KQ_POSTER_CONNECT"), db.connectString());
            env.insert(QStringLiteral("KQ_POSTER_USER"), QString::fromLatin1(user));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            posters << p;
        }
        for (QProcess *p : posters)
            p->start(QCoreApplication::applicationFilePath(), {});
        QStringList outcomes;
        for (QProcess *p : posters) {
            QVERIFY(p->waitForFinished(240000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
            outcomes << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        }
        const QStringList a = outcomes.at(0).split(QLatin1Char(','));
        const QStringList b = outcomes.at(1).split(QLatin1Char(','));
        QCOMPARE(a.size(), Attempts);
        QCOMPARE(b.size(), Attempts);
        int posted = 0;
        for (int i = 0; i < Attempts; ++i) {
            for (const QString &o : {a.at(i), b.at(i)})
                QVERIFY2(QStringList({"posted", "exists", "negative", "shown"}).contains(o), qPrintable(outcomes.join(" / ")));
            // A key is written by one of the two at most.
            QVERIFY2(!(a.at(i) == QLatin1String("posted") && b.at(i) == QLatin1String("posted")), qPrintable(outcomes.join(" / ")));
            posted += int(a.at(i) == QLatin1String("posted")) + int(b.at(i) == QLatin1String("posted"));
        }
        QCOMPARE(posted, 10);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_NUM_DOCUM LIKE 'N%'")).toInt(), 10);
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT SUM(ATRNS_VALOR_MAP_01) FROM ADMATRNS")).toDouble(), 0.0);
        QCOMPARE(readAccumulator({"01", "UNID01", "ITEM1"})->at(1, 1), platform::Currency());
        QCOMPARE(transtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")).toInt(), 0);
        qDeleteAll(posters);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString connect = qEnvironmentVariable("KQ_POSTER_CONNECT");
    if (!connect.isEmpty())
        return runPoster(connect, qEnvironmentVariable("KQ_POSTER_USER"));
    TstTransactionPosters test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transactionposters.moc"
