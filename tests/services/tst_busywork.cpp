// kq-test: odbc
// Long work on the program's thread: the windows repaint now and then while it runs, the user's
// input and close requests do not reach them, the busy pointer shows throughout and comes back
// after; a query window whose fill runs long behaves so.
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/KeySim.h"
#include "services/BusyWork.h"
#include "services/QueryWindow.h"
#include "services/Session.h"
#include "tests/fixtures/BusyProbe.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using services::BusyWork;
using services::QueryWindow;

namespace {

// One column of the item master, 200 rows.
class LongQuery : public QueryWindow
{
public:
    static Options opts()
    {
        Options o;
        o.name = QStringLiteral("frmConKQLonga");
        o.title = QStringLiteral("Consulta Longa");
        o.hasReport = false;
        return o;
    }
    LongQuery() : QueryWindow(opts())
    {
        items = addRange(QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"),
                         QStringLiteral("Código do Item"), 16, QStringLiteral("Item inicial"),
                         QStringLiteral("Item final"), QStringLiteral("Código do Item inicial deverá ser menor que o final"));
        all = addCheckBox(QStringLiteral("chkTodos"), QStringLiteral("Todos"), false);
        setColumns({{QStringLiteral("Código"), false, false, QStringLiteral("AITCD_COD_ITEM"), {}}});
        finishSetup();
    }
    platform::Statement queryStatement() override
    {
        return QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD ORDER BY 1");
    }
    Range items;
    QCheckBox *all = nullptr;
};

constexpr int QueryRows = 200;

struct QueryFixture
{
    kqtest::TestDb db;
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;
    QPointer<LongQuery> w = new LongQuery;
    QueryFixture()
    {
        db.addClockRow();
        platform::Transaction tx(db.db());
        for (int i = 0; i < QueryRows; ++i)
            db.db().execute({QStringLiteral("INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO) VALUES (?, ?)"),
                             {kqtest::pad(QStringLiteral("IT%1").arg(i, 5, 10, QLatin1Char('0')), 16),
                              kqtest::pad(QStringLiteral("ITEM"), 55)}});
        tx.commit();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
        frame.child = w;
    }
    ~QueryFixture() { delete w; }
    void query() { QTest::mouseClick(w->button(QStringLiteral("cmdConsultar")), Qt::LeftButton); }
};

// Counts the events of one type it receives.
struct Receiver : QObject
{
    int received = 0;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++received;
        return true;
    }
};

} // namespace

class TstBusyWork : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { BusyWork::setPaintInterval(150); }

    // A tick lets events through only once the interval since the last one (or since the work
    // began) has passed: a short piece of work runs without painting.
    void ticksWhenDue_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("received");
        QTest::newRow("due") << 0 << 1;
        QTest::newRow("not yet") << 3600000 << 0;
    }
    void ticksWhenDue()
    {
        QFETCH(int, interval);
        QFETCH(int, received);
        BusyWork::setPaintInterval(interval);
        Receiver r;
        BusyWork work;
        QCoreApplication::postEvent(&r, new QEvent(QEvent::User));
        BusyWork::tick();
        QCOMPARE(r.received, received);
    }

    // Pieces nest under one pointer, which comes back when the outermost ends.
    void nestedPiecesShareThePointer()
    {
        {
            BusyWork outer;
            {
                BusyWork inner;
                QVERIFY(kqtest::BusyProbe::waitCursor());
            }
            QVERIFY(kqtest::BusyProbe::waitCursor());
            QApplication::restoreOverrideCursor();
            QVERIFY(!QApplication::overrideCursor());
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // An Enter the program posts to a field (a dialog handing back its value) waits for the
    // end of the work, then runs the field's Enter once.
    void postedKeyWaitsForTheEnd()
    {
        QLineEdit field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QSignalSpy entered(&field, &QLineEdit::returnPressed);
        BusyWork::setPaintInterval(0);
        {
            BusyWork work;
            platform::postEnter(&field);
            BusyWork::tick();
            QCOMPARE(entered.count(), 0);
        }
        QCoreApplication::processEvents();
        QCOMPARE(entered.count(), 1);
    }

    // A dialog that the work opens (a question) takes the user's answer.
    void dialogOfTheWorkTakesInput()
    {
        BusyWork work;
        QDialog dialog;
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        (new QVBoxLayout(&dialog))->addWidget(ok);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        int result = -1;
        QVERIFY(kqtest::onModal<QDialog>([ok](QDialog *) { QTest::mouseClick(ok, Qt::LeftButton); },
                                         [&] { result = dialog.exec(); }));
        QCOMPARE(result, int(QDialog::Accepted));
    }

    // "&Consultar" over many rows: the window repaints while rows are filled, a key, a click on
    // a box and a close request meanwhile do not reach it, the wait cursor shows throughout.
    void queryRunsLong()
    {
        QueryFixture f;
        kqtest::BusyProbe probe(f.w, f.w->items.initial->edit(), f.w->all);
        f.query();
        QVERIFY(probe.observed);
        QVERIFY(probe.paintedWhileBusy);
        QVERIFY(!probe.keyReached);
        QVERIFY(probe.buttonEnabledWhenClicked);
        QCOMPARE(probe.clicks, 0);
        QVERIFY(!f.w->all->isChecked());
        QVERIFY(probe.waitCursorAtEveryTick);
        QVERIFY(f.w && f.w->isVisible());
        QCOMPARE(f.w->grid()->Rows(), QueryRows + 1);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.prompts.messages().isEmpty());
    }

    // A fill that fails midway: the error is reported and the pointer comes back.
    void queryFailsMidway()
    {
        QueryFixture f;
        kqtest::BusyProbe probe(f.w, f.w->items.initial->edit());
        probe.alsoAt = [] { throw platform::DbError(platform::DbError::DriverFailure, QStringLiteral("lost"), QStringLiteral("test")); };
        f.query();
        QVERIFY(probe.waitCursorAtEveryTick);
        QCOMPARE(probe.ticks, 2);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.frame.closeCount, 1);
    }
};

QTEST_MAIN(TstBusyWork)
#include "tst_busywork.moc"
