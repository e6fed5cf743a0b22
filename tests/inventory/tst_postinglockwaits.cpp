// kq-test: odbc
// What a stock adjustment posting tells while it waits on locks: the release of the item after
// the commit, and the question about an item held by another posting when the lock table
// itself is kept by another program.
#include "inventory/StockAdjustment.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "tests/fixtures/LockTableGrab.h"
#include "tests/inventory/InventoryFixture.h"

#include <QLabel>
#include <QTimer>

using namespace inventory;
using kqtest::pad;

namespace {

const QString Item = kqtest::PostedItem;
const QString Loc = kqtest::PostedLocation;

struct Fixture : kqtest::PostingFixture
{
    QLabel hint;

    PostingRun run()
    {
        return startPostingRun(*CheckPostingParameters(DocumentPair::Divergence, kqtest::Unit), kqtest::Unit,
                               ReconciliationProgram, &hint);
    }
};

StockAdjustment exitOf5()
{
    StockAdjustment a;
    a.item = pad(Item, 16);
    a.location = pad(Loc, 10);
    a.lot = pad(QString(), 15);
    a.exit = true;
    Quantity::parse(QStringLiteral("5"), &a.quantity, 3);
    return a;
}

} // namespace

class TstPostingLockWaits : public QObject
{
    Q_OBJECT

private slots:
    // Another program takes the lock table between the commit and the release of the item: the
    // posting is done, the hint line says so while the release waits, and no message says that
    // something was not saved.
    void releaseAfterCommitSaysSaved()
    {
        Fixture f;
        kqtest::TestDb::setLockWait(f.db.db(), 100);
        const PostingRun run = f.run();
        auto other = f.db.openSecond();
        kqtest::LockTableGrab grab(*other, f.hint, ModKQ::ItemSavedReleasingText, ModKQ::ItemSavedWaitText);
        const Posted result = PostStockAdjustment(exitOf5(), run);
        grab.stop();

        QCOMPARE(result, Posted::Done);
        QVERIFY(grab.grabbed);
        QCOMPARE(grab.hintWhileWaiting, ModKQ::ItemSavedWaitText);
        QVERIFY2(f.prompts.shown.isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(f.hint.text(), QString());
        QCOMPARE(f.frame.closeCount, 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);
    }

    // The item is held by another posting and its holder cannot be read because another program
    // keeps the lock table: the question is the in-use one, naming nobody, and no error is shown.
    void holderUnreadableWhileWaiting()
    {
        Fixture f;
        f.db.exec(QStringLiteral("INSERT INTO GRLALOCK VALUES ('ADMAESTQ', 'PARAFUSO-10', 'MARIA          ', 'ZUVKQTRNS')"));
        const PostingRun run = f.run();
        const int saved = lockWaitMilliseconds();
        setLockWaitMilliseconds(60);
        f.prompts.answers = {platform::Prompter::Answer::No};
        Posted result = Posted::Fatal;
        {
            auto holder = f.db.holdTable(QStringLiteral("GRLALOCK"), 100);
            result = PostStockAdjustment(exitOf5(), run);
        }
        setLockWaitMilliseconds(saved);

        QCOMPARE(result, Posted::Stopped);
        QCOMPARE(f.prompts.shown.size(), 1);
        QCOMPARE(f.prompts.shown.at(0).kind, QStringLiteral("question"));
        QCOMPARE(f.prompts.shown.at(0).text, itemLockedQuestion(pad(Item, 16), QString()));
        QVERIFY(f.prompts.shown.at(0).text.contains(QStringLiteral("está em uso por outro usuário")));
        QCOMPARE(f.frame.closeCount, 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = 'MARIA'")), 1);
    }
};

QTEST_MAIN(TstPostingLockWaits)
#include "tst_postinglockwaits.moc"
