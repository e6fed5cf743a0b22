// kq-test: odbc
// The counting sheet and "Co&nfirma" of the reconciliation at the same time, each in its own
// process with its own connection: a write of the sheet that began before the confirmation took
// the inventory is seen by the confirmation, which then posts nothing.
#include "inventory/InventoryRecords.h"
#include "inventory/Reconciliation.h"
#include "inventory/frmMovKQIvC.h"
#include "services/ModKQ.h"
#include "services/Session.h"
#include "tests/inventory/ConfirmerProcess.h"
#include "tests/inventory/InventoryFixture.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace inventory;
using kqtest::Inv;
using kqtest::pad;

class TstCountWhileConfirming : public QObject
{
    Q_OBJECT

private slots:
    // The sheet changes 98 to 99 in a transaction that it began before the confirmation; the
    // confirmation starts while that transaction is open and ends after it committed. On a
    // server the sheet's transaction commits only once the confirmation waits for it.
    void changeBeganBeforeTheConfirmation()
    {
        kqtest::TestDb db;
        kqtest::addInventoryReferences(db);
        kqtest::addPostingParameters(db);
        kqtest::addHeader(db, Inv, QStringLiteral("ALMOX01"));
        kqtest::addEntry(db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "98");
        kqtest::addBalance(db, QStringLiteral("PARAFUSO-10"), QStringLiteral("ALMOX01"), {}, QStringLiteral("100"));

        std::unique_ptr<QProcess> confirmer(
            kqtest::startThisProgram(nullptr, {{QStringLiteral("KQ_CONFIRMER_CONNECT"), db.connectString()}}));
        QVERIFY(confirmer->waitForStarted());
        QCOMPARE(kqtest::nextLine(confirmer.get()), QStringLiteral("queried"));

        // The sheet's change, as InventoryRecords writes it: the inventory kept from being
        // taken, then the entry, in one transaction still open.
        auto sheet = db.openSecond();
        sheet->beginTrans();
        InventoryRecords records(*sheet, kqtest::Company, kqtest::Unit);
        QVERIFY(!ModKQ::HeldWhileWriting(*sheet, InventoryLockFile, records.inventoryLockKey(Inv), {}, {}));
        sheet->execute({QStringLiteral("UPDATE ADMAINVE SET AINVE_QTD_ESTOQUE = 99 WHERE AINVE_INVENTARIO = ?"), {Inv}});
        confirmer->write("confirm\n");
        QVERIFY(confirmer->waitForBytesWritten());
        if (kqtest::TestDb::onServer()) {
            // Until the confirmation waits on a row the sheet holds.
            auto watch = db.openSecond();
            const auto waiting = [&] {
                auto rs = watch->openRecordset(QStringLiteral(
                    "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'"));
                return !rs.eof() && rs.value(0).toLongLong() > 0;
            };
            QTRY_VERIFY_WITH_TIMEOUT(waiting(), 60000);
        }
        sheet->commitTrans();

        QVERIFY(confirmer->waitForFinished(120000));
        QCOMPARE(confirmer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(confirmer->exitCode(), 0);
        const QString shown = QString::fromUtf8(confirmer->readAllStandardOutput()).trimmed();
        QCOMPARE(shown, CountChangedMessage);
        QCOMPARE(kqtest::countRows(db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS")), qint64(0));
        QCOMPARE(kqtest::entries(db, Inv), QStringList {QStringLiteral("ALMOX01/PARAFUSO-10//1=99.000")});
        QCOMPARE(kqtest::countRows(db, QStringLiteral("SELECT COUNT(*) FROM ADMAINVE WHERE AINVE_DATA_ENC = '00000000'")),
                 qint64(1));
        QCOMPARE(kqtest::countRows(db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), qint64(0));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString connect = qEnvironmentVariable("KQ_CONFIRMER_CONNECT");
    if (!connect.isEmpty())
        return kqtest::runConfirmer(connect, QStringLiteral("MARIA"));
    TstCountWhileConfirming test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_countwhileconfirming.moc"
