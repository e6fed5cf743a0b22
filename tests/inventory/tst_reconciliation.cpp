// kq-test: odbc
// The count reconciliation window: the classification and counters of a count against
// the stock, "Co&nfirma" (the accepted differences posted, the inventory closed, under the
// inventory's hold), the report and the export.
#include "inventory/StockAdjustment.h"
#include "inventory/frmMovKQIvC.h"
#include "platform/FlexGrid.h"
#include "platform/RecordingPrintSurface.h"
#include "services/BusyWork.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "tests/fixtures/BusyProbe.h"
#include "tests/fixtures/LockTableGrab.h"
#include "tests/inventory/InventoryFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace inventory;
using kqtest::Inv;
using kqtest::pad;
using kqtest::placed;

namespace {

// Count 1 of inventory 7 holds one row of each class; count 2 and an item without stock
// parameters are closed with it but never listed.
void addCount(kqtest::TestDb &t)
{
    kqtest::addInventoryReferences(t);
    t.exec(QStringLiteral(
        "INSERT INTO GRLAPADM (EMPRESA, UNIDADE, DOCUMENTO_DIV_ENT, DOCUMENTO_DIV_SAI, DOCUMENTO_IVA_ENT, DOCUMENTO_IVA_SAI)"
        " VALUES ('01', 'UNID01  ', 'DVE', 'DVS', 'IVE', 'IVS');"
        "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, APLICACAO_CST) VALUES ('01', 'UNID01  ', 'APL-INV');"
        "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA) VALUES ('APL-INV', 'N');"
        "INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_PERMITE_TRN)"
        " VALUES ('01', 'UNID01  ', 'APL-INV', 'S');"
        "UPDATE ADMAPEST SET APEST_PERC_DIF_INV = 50 WHERE APEST_COD_ITEM = 'CHAPA-AC'"));
    const QString a1 = QStringLiteral("ALMOX01"), a2 = QStringLiteral("ALMOX02");
    const QString screw = QStringLiteral("PARAFUSO-10"), plate = QStringLiteral("CHAPA-AC"), paint = QStringLiteral("TINTA-AZ");
    const QString one = QStringLiteral("1");
    kqtest::addHeader(t, Inv, a1);
    kqtest::addHeader(t, Inv, a2);
    kqtest::addEntry(t, Inv, a1, screw, {}, one, "98");             // 100 - 98 within 5 %: an exit of 2
    kqtest::addEntry(t, Inv, a2, screw, {}, one, "106");            // -6 beyond 5 %
    kqtest::addEntry(t, Inv, a1, plate, QStringLiteral("L1"), one, "12");   // 10 - 12 within 50 %: an entry of 2
    kqtest::addEntry(t, Inv, a1, plate, QStringLiteral("L2"), one, "5");    // stock 0: no margin
    kqtest::addEntry(t, Inv, a2, plate, QStringLiteral("L1"), one, "3");    // no balance row
    kqtest::addEntry(t, Inv, a1, paint, {}, one, "7.25");           // as in stock
    kqtest::addEntry(t, Inv, a2, paint, {}, one, "0");              // counted nothing
    kqtest::addEntry(t, Inv, a1, QStringLiteral("SEMPARAM"), {}, one, "4");
    kqtest::addEntry(t, Inv, a1, screw, {}, QStringLiteral("2"), "50");
    kqtest::addBalance(t, screw, a1, {}, QStringLiteral("100"));
    kqtest::addBalance(t, screw, a2, {}, QStringLiteral("100"));
    kqtest::addBalance(t, plate, a1, QStringLiteral("L1"), QStringLiteral("10"));
    kqtest::addBalance(t, plate, a1, QStringLiteral("L2"), QStringLiteral("0"));
    kqtest::addBalance(t, paint, a1, {}, QStringLiteral("7.25"));
    kqtest::addBalance(t, paint, a2, {}, QStringLiteral("4"));
    kqtest::addBalance(t, paint, a2, QStringLiteral("L5"), QStringLiteral("9"));   // not counted
}

struct Window : kqtest::OpenWindow<frmMovKQIvC>
{
    Window()
    {
        addCount(db);
        show(new frmMovKQIvC);
    }
    QLineEdit *f(const char *name) { return w->field(QString::fromUtf8(name))->edit(); }
    void typeEnter(const char *name, const QString &text) { kqtest::typeEnter(f(name), text); }
    void query(const QString &number = QStringLiteral("7"), const QString &count = QStringLiteral("1"))
    {
        typeEnter("txtNumInventario", number);
        typeEnter("txtContagem1", count);
        click(w->button(QStringLiteral("cmdConsultar")));
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    QStringList row(int r, int cols = 17)
    {
        QStringList out;
        for (int c = 0; c < cols; ++c)
            out << w->grid()->TextMatrix(r, c).trimmed();
        return out;
    }
    QStringList counters()
    {
        return {w->txtTotalReg->text(), w->txtRegSemValor->text(), w->txtRegIguais->text(), w->txtTotalRegOK->text(),
                w->txtTotalRegNOK->text()};
    }
    bool actionsEnabled(bool confirm, bool print, bool exportFile)
    {
        return w->cmdAlterar->isEnabled() == confirm && w->button(QStringLiteral("cmdImprimir"))->isEnabled() == print
            && w->button(QStringLiteral("cmdGeraArq"))->isEnabled() == exportFile;
    }
    qint64 count(const QString &sql) { return kqtest::countRows(db, sql); }
    QStringList transactions()
    {
        QStringList out;
        auto rs = db.db().openRecordset(QStringLiteral("SELECT ATRNS_COD_ITEM, ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DOCUMENTO,"
                                                       " ATRNS_NUM_DOCUM, ATRNS_QTD_ESTOQUE, ATRNS_SINAL FROM ADMATRNS ORDER BY 4, 5"));
        for (; !rs.eof(); rs.moveNext())
            out << QStringList {rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
                                rs.text(4), quantityFromDb(rs.value(5)).toString(3), rs.text(6)}
                       .join(u'/');
        return out;
    }
    QString balance(const QString &item, const QString &location, const QString &lot = {})
    {
        return kqtest::balanceOf(db, item, location, lot);
    }
    // Another user's posting holds PARAFUSO-10: a run waits a moment for it, then is told not to
    // wait again.
    void holdScrew()
    {
        db.exec(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'PARAFUSO-10', 'MARIA          ', 'ZUVKQTRNS')"));
        m_lockWait = lockWaitMilliseconds();
        setLockWaitMilliseconds(30);
        prompts.answers = {platform::Prompter::Answer::No};
    }
    ~Window()
    {
        if (m_lockWait >= 0)
            setLockWaitMilliseconds(m_lockWait);
    }
    int m_lockWait = -1;
    qint64 openRows() { return count(QStringLiteral("SELECT COUNT(*) FROM ADMAINVE WHERE AINVE_DATA_ENC = '00000000'")); }
};

// Notes a paint of a window in long work once a repaint was asked for.
struct PaintSeen : QObject
{
    explicit PaintSeen(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        painted = painted || (asked && event->type() == QEvent::Paint && services::BusyWork::active());
        return false;
    }
    bool asked = false;
    bool painted = false;
};

} // namespace

class TstReconciliation : public QObject
{
    Q_OBJECT

private slots:
    // Each counted row beside its stock, classified; the counters add up; only a result with
    // rows to alter can be confirmed.
    void classification()
    {
        Window t;
        t.query();
        platform::FlexGrid *g = t.w->grid();
        QCOMPARE(g->Rows(), 8);
        QCOMPARE(t.row(0, 12), (QStringList {"Código de Item", "Proc.", "Localização", "Lote", "U/M", "Qtd. em Estq.",
                                             "Qtd. em Cont. 1", "Diferença", "% Aceite", "Margem de Aceite", "Informativo",
                                             "Descrição"}));
        QCOMPARE(t.row(1), (QStringList {"CHAPA-AC", "C", "ALMOX01", "L1", "KG", "10,000", "12,000", "-2,000", "50,00",
                                         "5,000", "", "CHAPA DE ACO", "10,000", "12,000", "-2,000", "50,00", "5,000"}));
        QCOMPARE(t.row(2, 12), (QStringList {"CHAPA-AC", "C", "ALMOX01", "L2", "KG", "0,000", "5,000", "-5,000", "50,00",
                                             "0,000", "Diferença excede o permitido", "CHAPA DE ACO"}));
        QCOMPARE(t.row(3, 12), (QStringList {"CHAPA-AC", "C", "ALMOX02", "L1", "KG", "0,000", "3,000", "-3,000", "50,00",
                                             "0,000", "Item/Local/Lote não registrado em Estoque", "CHAPA DE ACO"}));
        QCOMPARE(t.row(4, 12), (QStringList {"PARAFUSO-10", "C", "ALMOX01", "", "UN", "100,000", "98,000", "2,000", "5,00",
                                             "5,000", "", "PARAFUSO M10"}));
        QCOMPARE(t.row(5, 12)[10], QStringLiteral("Diferença excede o permitido"));
        QCOMPARE(t.row(6, 12)[10], QString());
        QCOMPARE(t.row(6, 12)[7], QStringLiteral("0,000"));
        QCOMPARE(t.row(7, 12)[10], QStringLiteral("Sem valor no Inventário"));
        for (int c = 12; c < 17; ++c)
            QCOMPARE(g->ColWidth(c), 0);
        int shown = 0;
        for (int c = 0; c < 12; ++c)
            shown += g->ColWidth(c);
        QVERIFY(shown >= 14495);
        QCOMPARE(t.counters(), (QStringList {"7", "1", "1", "2", "3"}));
        QVERIFY(t.actionsEnabled(true, true, true));

        // A count with nothing to alter cannot be confirmed.
        t.query(QStringLiteral("7"), QStringLiteral("2"));
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(t.counters(), (QStringList {"1", "0", "0", "0", "1"}));
        QVERIFY(t.actionsEnabled(false, true, true));

        // Entering a parameter takes the actions away until the next query.
        t.query();
        QVERIFY(t.actionsEnabled(true, true, true));
        t.f("txtContagem1")->setFocus();
        QVERIFY(t.actionsEnabled(false, false, false));

        // "&Limpar" empties the counters.
        t.click(t.w->button(QStringLiteral("cmdLimpar")));
        QCOMPARE(t.counters(), QStringList(5, QString()));
        QVERIFY(t.actionsEnabled(false, false, false));
    }

    // The accepted differences are posted, each in its direction and document; every entry and
    // header of the inventory is closed; the result stays on screen, the actions off.
    void confirmPostsAndCloses()
    {
        Window t;
        t.query();
        t.click(t.w->cmdAlterar);
        QVERIFY2(t.prompts.shown.isEmpty(), qPrintable(t.prompts.messages().join(u'|')));
        QCOMPARE(t.transactions(), (QStringList {"CHAPA-AC/ALMOX01/L1/DVE/0000000002/2.000/+",
                                                 "PARAFUSO-10/ALMOX01//DVS/0000000002/-2.000/-"}));
        QCOMPARE(t.balance(QStringLiteral("PARAFUSO-10"), QStringLiteral("ALMOX01")), QStringLiteral("98.000"));
        QCOMPARE(t.balance(QStringLiteral("CHAPA-AC"), QStringLiteral("ALMOX01"), QStringLiteral("L1")), QStringLiteral("12.000"));
        QCOMPARE(t.balance(QStringLiteral("PARAFUSO-10"), QStringLiteral("ALMOX02")), QStringLiteral("100.000"));
        QCOMPARE(t.balance(QStringLiteral("TINTA-AZ"), QStringLiteral("ALMOX02")), QStringLiteral("4.000"));
        QCOMPARE(t.balance(QStringLiteral("TINTA-AZ"), QStringLiteral("ALMOX02"), QStringLiteral("L5")), QStringLiteral("9.000"));
        QCOMPARE(t.openRows(), 0);
        const QString today = modCode::ServerNow().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM ADMAINVE WHERE AINVE_DATA_ENC = '") + today
                         + QStringLiteral("' AND AINVE_MATR_ENC = 'TESTE'")),
                 9);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM ADMAINVH WHERE AINVH_DATA_ENC = '") + today
                         + QStringLiteral("' AND AINVH_MATR_ENC = 'TESTE'")),
                 2);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        QCOMPARE(t.w->grid()->Rows(), 8);
        QVERIFY(t.actionsEnabled(false, false, false));
        QVERIFY(t.w->button(QStringLiteral("cmdLimpar"))->isEnabled());
        QVERIFY(t.w->button(QStringLiteral("cmdFim"))->isEnabled());
        t.typeEnter("txtNumInventario", QStringLiteral("7"));
        QCOMPARE(t.prompts.lastMessage(), QStringLiteral("Inventário encerrado."));
    }

    // Another program keeps the lock table when the confirmed run releases the inventory: the
    // hint says the data were saved while the release waits, and no message says otherwise.
    void confirmReleaseWaitSaysSaved()
    {
        Window t;
        kqtest::TestDb::setLockWait(t.db.db(), 100);
        t.query();
        auto other = t.db.openSecond();
        QLabel *hint = t.w->findChild<QLabel *>(QStringLiteral("lblComentário"));
        QVERIFY(hint);
        kqtest::LockTableGrab grab(*other, *hint, QStringLiteral("Dados gravados. Liberando o registro..."),
                                   ModKQ::SavedWaitText);
        t.click(t.w->cmdAlterar);
        grab.stop();
        QVERIFY(grab.grabbed);
        QCOMPARE(grab.hintWhileWaiting, ModKQ::SavedWaitText);
        QVERIFY2(t.prompts.shown.isEmpty(), qPrintable(t.prompts.messages().join(u'|')));
        QCOMPARE(t.openRows(), 0);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // What stops "Co&nfirma" before anything is posted.
    void confirmRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed meanwhile") << "UPDATE ADMAINVH SET AINVH_DATA_ENC = '20250310'" << "Inventário encerrado.";
        QTest::newRow("count closed meanwhile") << "UPDATE ADMAINVE SET AINVE_DATA_ENC = '20250310' WHERE AINVE_CONTAGEM = '1'"
                                                << "Contagem de Inventário encerrado.";
        QTest::newRow("confirmed by another user")
            << "INSERT INTO GRLALOCK VALUES ('ADMAINVH', '01UNID01  0000000007', 'MARIA          ', 'ZUVKQINVC')"
            << "Inventário em conciliação por MARIA. Tente mais tarde.";
        QTest::newRow("no materials parameters") << "DELETE FROM GRLAPADM"
                                                 << "Verifique parâmetros de Materiais para documentos de inventário.";
    }

    void confirmRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        Window t;
        t.query();
        t.db.exec(change);
        t.click(t.w->cmdAlterar);
        QCOMPARE(t.prompts.messages(), QStringList {message});
        QVERIFY(t.transactions().isEmpty());
        QCOMPARE(t.balance(QStringLiteral("PARAFUSO-10"), QStringLiteral("ALMOX01")), QStringLiteral("100.000"));
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = 'TESTE'")), 0);
        QVERIFY(t.w->button(QStringLiteral("cmdLimpar"))->isEnabled());
        QVERIFY(t.w->button(QStringLiteral("cmdFim"))->isEnabled());
        if (!change.startsWith(QStringLiteral("UPDATE")))
            QCOMPARE(t.openRows(), 9);
    }

    // The count changed between the query and "Co&nfirma": nothing is posted or closed, the
    // window says so and queries again; the next "Co&nfirma" works from the new result.
    void countChangedAfterQuery_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("posted");   // by the second "Co&nfirma"
        QTest::newRow("quantity changed") << "UPDATE ADMAINVE SET AINVE_QTD_ESTOQUE = 99 WHERE AINVE_COD_ITEM = 'PARAFUSO-10'"
                                             " AND AINVE_LOCALIZACAO = 'ALMOX01' AND AINVE_CONTAGEM = '1'"
                                          << QStringList {"CHAPA-AC/ALMOX01/L1/DVE/0000000002/2.000/+",
                                                          "PARAFUSO-10/ALMOX01//DVS/0000000002/-1.000/-"};
        QTest::newRow("entry added") << "INSERT INTO ADMAINVE (AINVE_EMPRESA, AINVE_UNIDADE, AINVE_INVENTARIO,"
                                        " AINVE_LOCALIZACAO, AINVE_COD_ITEM, AINVE_LOTE, AINVE_CONTAGEM, AINVE_QTD_ESTOQUE,"
                                        " AINVE_DATA_CAD, AINVE_MATR_CAD, AINVE_DATA_ENC, AINVE_MATR_ENC) VALUES ('01',"
                                        " 'UNID01  ', '0000000007', 'ALMOX02   ', 'TINTA-AZ        ', 'L5             ', '1',"
                                        " 9, '20250301', 'MARIA          ', '00000000', '               ')"
                                     << QStringList {"CHAPA-AC/ALMOX01/L1/DVE/0000000002/2.000/+",
                                                     "PARAFUSO-10/ALMOX01//DVS/0000000002/-2.000/-"};
        QTest::newRow("entry deleted") << "DELETE FROM ADMAINVE WHERE AINVE_COD_ITEM = 'CHAPA-AC' AND AINVE_LOTE = 'L1'"
                                       << QStringList {"PARAFUSO-10/ALMOX01//DVS/0000000002/-2.000/-"};
    }

    void countChangedAfterQuery()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, posted);
        Window t;
        t.query();
        const qint64 open = t.openRows();
        t.db.exec(change);
        const qint64 openAfterChange = t.openRows();
        QVERIFY(open != openAfterChange || change.startsWith(QLatin1String("UPDATE")));
        t.click(t.w->cmdAlterar);
        QCOMPARE(t.prompts.messages(), QStringList {CountChangedMessage});
        QVERIFY(t.transactions().isEmpty());
        QCOMPARE(t.balance(QStringLiteral("PARAFUSO-10"), QStringLiteral("ALMOX01")), QStringLiteral("100.000"));
        QCOMPARE(t.openRows(), openAfterChange);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
        // Queried again: the grid shows the count as it is now.
        QCOMPARE(t.counters().at(0), QString::number(7 + (openAfterChange - open)));
        QVERIFY(t.w->cmdAlterar->isEnabled());
        t.prompts.clear();
        t.click(t.w->cmdAlterar);
        QVERIFY2(t.prompts.shown.isEmpty(), qPrintable(t.prompts.messages().join(u'|')));
        QCOMPARE(t.transactions(), posted);
        QCOMPARE(t.openRows(), 0);
    }

    // A count whose open entries all agree with the stock (its differences were posted by a
    // run that did not get to close it) is closed by "Co&nfirma", which posts nothing; a count
    // with a refused row and nothing to alter still cannot be confirmed.
    void confirmClosesAgreeingCount()
    {
        Window t;
        const QString number = QStringLiteral("0000000012");
        kqtest::addHeader(t.db, number, QStringLiteral("ALMOX01"));
        kqtest::addEntry(t.db, number, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "100");
        kqtest::addEntry(t.db, number, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"), "7.25");
        kqtest::addEntry(t.db, number, QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), QStringLiteral("L2"),
                         QStringLiteral("2"), "5");
        t.query(QStringLiteral("12"), QStringLiteral("2"));
        QCOMPARE(t.counters(), (QStringList {"1", "0", "0", "0", "1"}));
        QVERIFY(!t.w->cmdAlterar->isEnabled());
        t.query(QStringLiteral("12"), QStringLiteral("1"));
        QCOMPARE(t.counters(), (QStringList {"2", "0", "2", "0", "0"}));
        QVERIFY(t.w->cmdAlterar->isEnabled());
        t.click(t.w->cmdAlterar);
        QVERIFY2(t.prompts.shown.isEmpty(), qPrintable(t.prompts.messages().join(u'|')));
        QVERIFY(t.transactions().isEmpty());
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM ADMAINVE WHERE AINVE_INVENTARIO = '0000000012'"
                                        " AND AINVE_DATA_ENC = '00000000'")),
                 0);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM ADMAINVH WHERE AINVH_INVENTARIO = '0000000012'"
                                        " AND AINVH_DATA_ENC = '00000000'")),
                 0);
        QCOMPARE(t.openRows(), 9);   // inventory 7 untouched
        QVERIFY(t.actionsEnabled(false, false, false));
    }

    // A run that stops on an item somebody holds keeps the rows before it and leaves the
    // inventory open; a new query shows the posted row without divergence.
    void confirmStopsPartWay()
    {
        Window t;
        t.query();
        t.holdScrew();
        t.click(t.w->cmdAlterar);
        QCOMPARE(t.prompts.shown.size(), 1);
        QCOMPARE(t.prompts.shown.at(0).text, itemLockedQuestion(pad(QStringLiteral("PARAFUSO-10"), 16), QStringLiteral("MARIA")));
        QCOMPARE(t.transactions(), QStringList {"CHAPA-AC/ALMOX01/L1/DVE/0000000002/2.000/+"});
        QCOMPARE(t.openRows(), 9);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 1);
        t.query();
        QCOMPARE(t.row(1, 12)[7], QStringLiteral("0,000"));
        QCOMPARE(t.counters(), (QStringList {"7", "1", "2", "1", "3"}));
    }

    // A long "Co&nfirma": the window repaints between postings, a key and a close request
    // meanwhile do not reach it, the wait cursor shows throughout.
    void confirmRunsLong()
    {
        Window t;
        t.query();
        kqtest::BusyProbe probe(t.w, t.f("txtNumInventario"));
        t.click(t.w->cmdAlterar);
        QVERIFY(probe.observed);
        QVERIFY(probe.paintedWhileBusy);
        QVERIFY(!probe.keyReached);
        QVERIFY(probe.waitCursorAtEveryTick);
        QVERIFY(t.w && t.w->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(t.transactions().size(), 2);
        QCOMPARE(t.openRows(), 0);
    }

    // "Co&nfirma" waits on another program's hold: on an item another user's posting holds, or,
    // after the commit, on the lock table it keeps while the inventory's lock is released.
    // Meanwhile the window repaints and a close request does not close it; the run goes on once
    // the holder lets go. The wait's pauses are the barriers: the first asks for a repaint and
    // the close, the second sees the window and lets go.
    void confirmWaitsInLongWork_data()
    {
        QTest::addColumn<QString>("takeAt");     // the hint that shows when the hold is taken; none: before the run
        QTest::addColumn<QString>("waiting");    // the hint while the run waits
        QTest::newRow("item held") << QString() << ModKQ::ItemLockWaitText;
        QTest::newRow("lock table kept at the release")
            << QStringLiteral("Dados gravados. Liberando o registro...") << ModKQ::SavedWaitText;
    }

    void confirmWaitsInLongWork()
    {
        QFETCH(QString, takeAt);
        QFETCH(QString, waiting);
        Window t;
        kqtest::TestDb::setLockWait(t.db.db(), 100);
        t.query();
        auto other = t.db.openSecond();
        const auto take = [&] {
            if (takeAt.isEmpty()) {
                other->execute(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'PARAFUSO-10', 'MARIA          ', 'ZUVKQTRNS')"));
            } else {
                other->beginTrans();
                other->execute(QStringLiteral("UPDATE GRLALOCK SET ALOCK_PROGRAMA = ALOCK_PROGRAMA"));
            }
        };
        const auto letGo = [&] {
            if (takeAt.isEmpty())
                other->execute(QStringLiteral("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = 'MARIA'"));
            else if (other->inTransaction())
                other->rollback();
        };
        if (takeAt.isEmpty())
            take();
        t.m_lockWait = lockWaitMilliseconds();
        setLockWaitMilliseconds(20000);   // the holder lets go long before
        t.prompts.answers = {platform::Prompter::Answer::No};
        QLabel *hint = t.w->findChild<QLabel *>(QStringLiteral("lblComentário"));
        QVERIFY(hint);
        PaintSeen paints(t.w);
        int pauses = 0;
        bool paintedWhileWaiting = false;
        bool openWhileWaiting = false;
        services::BusyWork::setPauseHook([&] {
            if (!takeAt.isEmpty() && hint->text() == takeAt && !other->inTransaction())
                take();
            if (hint->text() != waiting)
                return;
            if (++pauses == 1) {
                paints.asked = true;
                t.w->update();
                QWindow *frame = t.w->window()->windowHandle();
                QMetaObject::invokeMethod(frame, [frame] { frame->close(); }, Qt::QueuedConnection);
            } else if (pauses == 2) {
                paintedWhileWaiting = paints.painted;
                openWhileWaiting = t.w && t.w->isVisible();
                letGo();
            }
        });
        // A wait that let no pause through would never end: the holder gives up after a while.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, letGo);
        giveUp.start(20000);
        t.click(t.w->cmdAlterar);
        giveUp.stop();
        services::BusyWork::setPauseHook(nullptr);
        QCOMPARE(pauses, 2);
        QVERIFY(paintedWhileWaiting);
        QVERIFY(openWhileWaiting);
        QVERIFY(t.w && t.w->isVisible());
        QVERIFY2(t.prompts.shown.isEmpty(), qPrintable(t.prompts.messages().join(u'|')));
        QCOMPARE(t.transactions().size(), 2);
        QCOMPARE(t.openRows(), 0);
        QCOMPARE(t.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // A run stopped part-way gives the pointer back.
    void confirmStoppedGivesPointerBack()
    {
        Window t;
        t.query();
        t.holdScrew();
        kqtest::BusyProbe probe(t.w, t.f("txtNumInventario"));
        t.click(t.w->cmdAlterar);
        QCOMPARE(probe.ticks, 2);   // the start and the one row posted
        QVERIFY(probe.waitCursorAtEveryTick);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(t.transactions().size(), 1);
    }

    // The rows are posted in the grid's order after a header sort.
    void confirmInGridOrder()
    {
        Window t;
        t.db.exec(QStringLiteral("UPDATE ADMAINVE SET AINVE_QTD_ESTOQUE = 8 WHERE AINVE_COD_ITEM = 'CHAPA-AC'"
                                 " AND AINVE_LOTE = 'L1'"));   // now an exit of 2 as well
        t.query();
        platform::FlexGrid *g = t.w->grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
        QCOMPARE(t.row(1, 1)[0], QStringLiteral("TINTA-AZ"));   // descending
        t.click(t.w->cmdAlterar);
        QCOMPARE(t.transactions(), (QStringList {"PARAFUSO-10/ALMOX01//DVS/0000000002/-2.000/-",
                                                 "CHAPA-AC/ALMOX01/L1/DVS/0000000003/-2.000/-"}));
    }

    void report()
    {
        kqtest::RecordingPrinter printer;
        Window t;
        t.query();
        t.click(t.w->button(QStringLiteral("cmdImprimir")));
        QCOMPARE(printer.documentsEnded(), 1);
        QVERIFY(printer.line(0, 1).startsWith(QStringLiteral("KQ -2.2.3- EMPRESA DE TESTE LTDA")));
        QVERIFY(printer.line(0, 2).startsWith(QStringLiteral("CONCILIAÇÃO DE CONTAGEM DE INVENTÁRIO 0000000007/1")));
        const auto r14 = [](const char *s) { return QString::fromUtf8(s).rightJustified(14, u' '); };
        const QStringList expected = {
            QString(),
            placed({{1, "CÓDIGO DE ITEM"}, {18, "LOCALIZAÇÃO"}, {30, "LOTE"}, {83, "U/M"}, {91, "QTDE. ESTQ."},
                    {107, "QTDE. EM 1"}, {123, "DIFERENÇA"}, {133, "% ACEITE"}, {143, "MARGEM ACEITE"}}),
            placed({{18, "DESCRIÇÃO"}, {74, "P"}, {76, "INFORMATIVO"}}),
            placed({{1, "CHAPA-AC"}, {18, "ALMOX01"}, {30, "L1"}, {83, "KG"}, {88, r14("10,000")}, {103, r14("12,000")},
                    {118, r14("-2,000")}, {135, " 50,00"}, {142, r14("5,000")}}),
            placed({{18, "CHAPA DE ACO"}, {74, "C"}}),
            placed({{1, "CHAPA-AC"}, {18, "ALMOX01"}, {30, "L2"}, {83, "KG"}, {88, r14("0,000")}, {103, r14("5,000")},
                    {118, r14("-5,000")}, {135, " 50,00"}, {142, r14("0,000")}}),
            placed({{18, "CHAPA DE ACO"}, {74, "C"}, {76, "Diferença excede o permitido"}}),
        };
        QStringList got;
        for (int i = 3; i < 3 + expected.size(); ++i)
            got << printer.line(0, i);
        QCOMPARE(got, expected);
        // After the seven rows: a blank line and the counters.
        const int summary = 3 + 3 + 7 * 2;
        QCOMPARE(printer.line(0, summary), QString());
        const QStringList totals = {
            placed({{103, "TOTAL DE REGISTROS NO INVENTÁRIO"}, {146, "         7"}}),
            placed({{103, "N° DE REG. SEM VALOR NO INV."}, {146, "         1"}}),
            placed({{103, "N° DE REG. SEM DIVERGÊNCIA"}, {146, "         1"}}),
            placed({{103, "N° DE REG. A ALTERAR"}, {146, "         2"}}),
            placed({{103, "N° DE REG. INCONFORMES"}, {146, "         3"}}),
        };
        for (int i = 0; i < totals.size(); ++i)
            QCOMPARE(printer.line(0, summary + 1 + i), totals.at(i));
        platform::setPrinter(nullptr);
    }

    void exportFile()
    {
        Window t;
        t.query();
        t.w->exportGrid();
        QCOMPARE(t.prompts.lastMessage(), QString());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("services::GridExportWindow"))
                top->close();
    }
};

QTEST_MAIN(TstReconciliation)
#include "tst_reconciliation.moc"
