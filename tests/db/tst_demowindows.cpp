// kq-test: odbc
//
// Every window of the menu that shows a result gives, on a copy of the demo in the store under
// test, the same grids as on the embedded demo file, cell for cell, and the first values the
// README gives for the demo fill it.
#include "frame/Startup.h"
#include "frame/mdiMain.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"
#include "tests/fixtures/DemoGenerator.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One grid as read: every cell of every row, the fixed ones included.
struct GridText
{
    QString name;
    int fixedRows = 0;
    QList<QStringList> rows;

    bool hasResult() const
    {
        for (int r = fixedRows; r < rows.size(); ++r)
            for (const QString &cell : rows[r])
                if (!cell.trimmed().isEmpty())
                    return true;
        return false;
    }
};

// What one run of a window showed: its grids, by name, and the message boxes on the way.
struct WindowRun
{
    QList<GridText> grids;
    QStringList messages;
    bool opened = false;
    QString problem;   // a step that could not be taken

    const GridText *grid(const QString &name) const
    {
        for (const GridText &g : grids)
            if (g.name == name)
                return &g;
        return nullptr;
    }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Signs on to `db` as the demo's ADMIN user for company 01, as the start-up does.
bool signOn(platform::Database &db)
{
    auto &s = services::session();
    s = services::Session();
    s.CurrentDatabase = &db;
    s.ConnectionString = db.connectString();
    s.ServerType = QStringLiteral("SQLSERVER");
    s.DbDecimalSeparator = QStringLiteral(".");
    s.CurrentUser = kqtest::pad(QStringLiteral("ADMIN"), 15);
    s.CurrentCompany = QStringLiteral("01");
    return modGeral::LoadSession();
}

// Opens the window of a menu item on the session's database, types each step's value into its
// field and presses Enter (a step "click:<button>" clicks that button instead), then reads
// every grid of the window.
WindowRun runWindow(const QString &menuItem, const QStringList &steps)
{
    WindowRun out;
    kqtest::ScriptedPrompter prompter;
    {
        frame::mdiMain main;
        main.show();
        QAction *item = main.menuItem(menuItem);
        if (!item)
            return out;
        item->trigger();
        settle();
        QWidget *w = main.openWindow(menuItem);
        if (!w)
            return out;
        out.opened = true;
        QApplication::setActiveWindow(w);
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("click:"))) {
                auto *b = w->findChild<QAbstractButton *>(step.mid(6));
                if (!b || !b->isEnabled()) {
                    out.problem = QStringLiteral("no enabled button for ") + step;
                    break;
                }
                // Check boxes are clicked on their indicator, buttons in their middle.
                if (qobject_cast<QPushButton *>(b))
                    QTest::mouseClick(b, Qt::LeftButton);
                else
                    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            } else {
                const int eq = step.indexOf(QLatin1Char('='));
                auto *e = w->findChild<QLineEdit *>(step.left(eq));
                if (!e || !e->isEnabled()) {
                    out.problem = QStringLiteral("no enabled field for ") + step;
                    break;
                }
                e->setFocus();
                e->selectAll();
                QTest::keyClicks(e, step.mid(eq + 1));
                QTest::keyClick(e, Qt::Key_Return);
            }
            settle();
        }
        QList<platform::FlexGrid *> grids = w->findChildren<platform::FlexGrid *>();
        std::sort(grids.begin(), grids.end(),
                  [](const platform::FlexGrid *a, const platform::FlexGrid *b) { return a->objectName() < b->objectName(); });
        for (const platform::FlexGrid *g : grids) {
            GridText t;
            t.name = g->objectName();
            t.fixedRows = g->FixedRows();
            for (int r = 0; r < g->Rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->Cols(); ++c)
                    cells << g->TextMatrix(r, c);
                t.rows << cells;
            }
            out.grids << t;
        }
    }
    settle();
    out.messages = prompter.messages();
    return out;
}

// The first difference between two runs (grid, cell, both values), or an empty text.
QString difference(const WindowRun &expected, const WindowRun &actual)
{
    if (actual.problem != expected.problem)
        return QStringLiteral("steps: \"%1\" here, \"%2\" on the embedded file").arg(actual.problem, expected.problem);
    if (actual.messages != expected.messages)
        return QStringLiteral("messages: [%1] here, [%2] on the embedded file")
            .arg(actual.messages.join(QLatin1Char('|')), expected.messages.join(QLatin1Char('|')));
    if (actual.grids.size() != expected.grids.size())
        return QStringLiteral("%1 grids here, %2 on the embedded file").arg(actual.grids.size()).arg(expected.grids.size());
    for (qsizetype i = 0; i < expected.grids.size(); ++i) {
        const GridText &e = expected.grids[i];
        const GridText &a = actual.grids[i];
        if (a.name != e.name || a.rows.size() != e.rows.size())
            return QStringLiteral("%1: %2 rows here, %3: %4 rows on the embedded file")
                .arg(a.name).arg(a.rows.size()).arg(e.name).arg(e.rows.size());
        for (qsizetype r = 0; r < e.rows.size(); ++r) {
            if (a.rows[r].size() != e.rows[r].size())
                return QStringLiteral("%1 row %2: %3 columns here, %4 on the embedded file")
                    .arg(e.name).arg(r).arg(a.rows[r].size()).arg(e.rows[r].size());
            for (qsizetype c = 0; c < e.rows[r].size(); ++c)
                if (a.rows[r][c] != e.rows[r][c])
                    return QStringLiteral("%1 (%2, %3): \"%4\" here, \"%5\" on the embedded file")
                        .arg(e.name).arg(r).arg(c).arg(a.rows[r][c], e.rows[r][c]);
        }
    }
    return QString();
}

} // namespace

class TstDemoWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demo;
    std::unique_ptr<platform::Database> m_reference;   // the embedded demo file
    std::unique_ptr<kqtest::TestDb> m_store;            // a copy of the demo in the store under test

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_demo = m_dir.filePath(QStringLiteral("KQDEMO.db"));
        QString output;
        QCOMPARE(kqtest::runDemoGenerator({QStringLiteral("--out"), m_demo, QStringLiteral("--items"), QStringLiteral("30"),
                                           QStringLiteral("--transactions"), QStringLiteral("3000")},
                                          &output),
                 0);
        m_store = std::make_unique<kqtest::TestDb>(m_demo);
        m_reference = platform::Database::open(QStringLiteral("SQLITE;DATABASE=") + m_demo, kqtest::TestDb::binDir());
    }

    void cleanupTestCase()
    {
        services::session().CurrentDatabase = nullptr;
        m_reference.reset();
        m_store.reset();
    }

    void sameGrids_data()
    {
        const QString lastYear = QString::number(QDate::currentDate().year() - 1);
        const QString thisYear = QString::number(QDate::currentDate().year());
        // Rows in menu order. The windows without a result grid are not here: the print and mail
        // attachment parameters (1.2, 1.3), the mail composition and the window arrangement.
        // Where the README's first values do not fill a window on the demo, the row types the
        // ones that do: item EM000001 (MT000001 has no stock parameters, so 2.1.1 and 2.2.4
        // refuse it), a start date in the current year (last year's costs are closed), count 2
        // of the counting sheet (Enter on a blank count opens a new, empty one), the closed
        // production orders too (with the default, orders in process only, the grid stays
        // empty on this demo), and an application range that reaches the suite's mixed-case
        // names ("Zuv/KQ" sorts after the default upper bound).
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("resultGrid");

        QTest::newRow("1.1.1 functions") << "mnuTabKQFun" << QStringList{} << "grdconsulta";
        QTest::newRow("1.1.2 authorisations") << "mnuTabKQPer" << QStringList{"txtMatricula=DEMO"} << "grdconsulta";
        QTest::newRow("1.1.3 company permissions") << "mnuTabKQPerEmp" << QStringList{"txtMatricula=DEMO"} << "grdconsulta";
        QTest::newRow("1.1.4 authorisation query") << "mnuTabKQConPer" << QStringList{"click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("1.1.5 active connections") << "mnuConTabCon" << QStringList{"txtFuncaoFinal=zzzzzzzzzzzzzzz", "click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("1.4 inventory statuses") << "mnuTabKQStInv" << QStringList{} << "grdconsulta";
        QTest::newRow("2.1.1 transaction values")
            << "mnuMovKQCtr" << QStringList{"txtCódigoItem=EM000001", "txtDataOrc=0101" + thisYear, "click:cmdConsultar"}
            << "grdconsulta";
        QTest::newRow("2.2.1 counting sheet")
            << "mnuMovKQInv" << QStringList{"txtNumInventario=2", "txtContagem=2", "txtLocalização=ALMOX01"} << "grdconsulta";
        QTest::newRow("2.2.2 inventory information") << "mnuMovKQInvI" << QStringList{"txtNumInventario=2"} << "grdconsulta";
        QTest::newRow("2.2.3 reconciliation")
            << "mnuMovKQIvC" << QStringList{"txtNumInventario=2", "txtContagem1=2", "click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("2.2.4 correction by anomaly") << "mnuMovKQInT" << QStringList{"txtCódigoItem=EM000001", "click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("3.1.1 stock register") << "mnuConKQCtr" << QStringList{"click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("3.1.2 acquisition-cost variation")
            << "mnuConKQCaq" << QStringList{"txtAnoOrigem=" + lastYear, "txtAnoDest=" + thisYear, "click:cmdConsultar"}
            << "grdconsulta";
        QTest::newRow("3.2.1 valued stock card") << "mnuConKQAfc" << QStringList{"click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("3.2.2 stock movement") << "mnuConKQAmv" << QStringList{"click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("3.3.1 count comparison")
            << "mnuConKQIvC" << QStringList{"txtNumInventario=2", "txtContagem1=1", "txtContagem2=2", "click:cmdConsultar"}
            << "grdconsulta";
        QTest::newRow("3.3.2 count against stock")
            << "mnuConKQIxE" << QStringList{"txtNumInventario=2", "txtContagem1=1", "click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("3.4.1 production-order costs") << "mnuConKQOpa" << QStringList{"click:chkTipoRec(2)", "click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("mail query") << "mnuConEMLGer" << QStringList{"click:cmdConsultar"} << "grdconsulta";
        QTest::newRow("function finder") << "mnuGridConFun" << QStringList{"click:cmdConsultar"} << "grdconsulta";
    }

    void sameGrids()
    {
        QFETCH(QString, menuItem);
        QFETCH(QStringList, steps);
        QFETCH(QString, resultGrid);

        QVERIFY(signOn(*m_reference));
        const WindowRun expected = runWindow(menuItem, steps);
        QVERIFY2(expected.opened, qPrintable(menuItem));
        QVERIFY2(expected.problem.isEmpty(), qPrintable(expected.problem));
        // The values of the row fill the window on the demo.
        const GridText *result = expected.grid(resultGrid);
        QVERIFY2(result, qPrintable(resultGrid));
        QVERIFY2(result->hasResult(), qPrintable(QStringLiteral("%1 stays empty; messages: %2")
                                                     .arg(resultGrid, expected.messages.join(QLatin1Char('|')))));

        QVERIFY(signOn(m_store->db()));
        const WindowRun actual = runWindow(menuItem, steps);
        const QString diff = difference(expected, actual);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

QTEST_MAIN(TstDemoWindows)
#include "tst_demowindows.moc"
