// kq-test: odbc
#include "inventory/frmMovKQInv.h"
#include "inventory/frmMovKQInvI.h"
#include "platform/FlexGrid.h"
#include "services/DateBox.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/inventory/InventoryFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using inventory::frmMovKQInv;
using inventory::frmMovKQInvI;
using kqtest::Inv;
using kqtest::pad;
using platform::Prompter;

namespace {

// An open information window over a small database: reference rows, one header and one entry for
// Inv, and no information row. Tests that need an information row add it themselves. The helpers
// reach the widgets by object name, so renaming a widget breaks them at run time and not at
// compile time.
struct Info : kqtest::OpenWindow<frmMovKQInvI>
{
    Info()
    {
        kqtest::addInventoryReferences(db);
        kqtest::addHeader(db, Inv, QStringLiteral("ALMOX01"));
        kqtest::addEntry(db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "1");
        show(new frmMovKQInvI);
        // Lets the events queued by showing the window run before a test starts typing.
        QCoreApplication::processEvents();
    }
    QLineEdit *f(const char *name) { return w->findChild<QLineEdit *>(QString::fromUtf8(name)); }
    QPushButton *b(const char *name) { return w->button(QString::fromUtf8(name)); }
    void typeEnter(const char *name, const QString &text) { kqtest::typeEnter(f(name), text); }
    void click(const char *name) { QTest::mouseClick(b(name), Qt::LeftButton); }
    // Digits without separators, the form typed into the date fields: 1 March 2025 gives 01032025.
    QString today() { return modCode::ServerNow().date().toString(QStringLiteral("ddMMyyyy")); }
    // Number, date, responsible, status, objective and history, each with Enter.
    void fill(const QString &number, const QString &date, const QString &responsible, const QString &status)
    {
        typeEnter("txtNumInventario", number);
        typeEnter("txtDataIni", date);
        typeEnter("txtResponsavel", responsible);
        typeEnter("txtStatus", status);
        typeEnter("txtObjetivo", QStringLiteral("Contagem anual d'agua"));
        typeEnter("txtHistorico", QStringLiteral("Primeira contagem"));
    }
    QString stored(const QString &column)
    {
        return db.firstValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM INFOKQINVE WHERE INVENTARIO = ?"), {Inv});
    }
};

} // namespace

// Each test drives the window as a user would, by typing with Enter and clicking, then looks at
// the fields, the focus, the recorded prompts and the INFOKQINVE row. An Info is built anew in
// each test, so no rows or prompts carry over between them.
class TstInventoryInformation : public QObject
{
    Q_OBJECT

private slots:
    // A number with headers and no information row: insert mode; the row written padded.
    void insertChangeDelete()
    {
        Info s;
        // The number is typed short and with a leading space; the field must then show it in full,
        // as Inv.
        s.fill(QStringLiteral(" 7"), s.today(), QStringLiteral("MARIA"), QStringLiteral("01"));
        QCOMPARE(s.f("txtNumInventario")->text(), Inv);
        QCOMPARE(s.w->statusName()->text(), QStringLiteral("EM CONTAGEM"));
        QCOMPARE(s.focus(), s.b("cmdIncluir"));
        s.click("cmdIncluir");
        QVERIFY(s.prompts.shown.isEmpty());
        // The texts are stored padded to 2000 and 5000 characters, which is why the content is
        // compared through RTRIM.
        QCOMPARE(s.stored(QStringLiteral("LENGTH(OBJETIVO)")), QStringLiteral("2000"));
        QCOMPARE(s.stored(QStringLiteral("RTRIM(OBJETIVO)")), QStringLiteral("Contagem anual d agua"));
        QCOMPARE(s.stored(QStringLiteral("LENGTH(HISTORICO)")), QStringLiteral("5000"));
        QCOMPARE(s.stored(QStringLiteral("STATUS")), QStringLiteral("01"));
        QCOMPARE(s.stored(QStringLiteral("RESPONSAVEL")), pad(QStringLiteral("MARIA"), 15));
        QCOMPARE(s.stored(QStringLiteral("CONCLUIDO")), QStringLiteral("N"));
        // COUNT skips nulls, so 0 means that no conclusion date was stored. The STATUS check above
        // has already shown that the row exists.
        QCOMPARE(s.stored(QStringLiteral("COUNT(DATACONC)")), QStringLiteral("0"));
        // MATRICULA holds TESTE and not the responsible typed, MARIA; the two columns must not be
        // mixed up.
        QCOMPARE(s.stored(QStringLiteral("MATRICULA")), pad(QStringLiteral("TESTE"), 15));
        QCOMPARE(s.focus(), s.f("txtNumInventario"));

        // The grid lists it; the number brings the row back into the fields, in change mode.
        QCOMPARE(s.w->grid()->TextMatrix(1, 0), Inv);
        QCOMPARE(s.w->grid()->TextMatrix(1, 5), QStringLiteral("Contagem anual d agua"));
        // Saving returned the focus to the number, so typing it again is what reloads the row and
        // switches the buttons.
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        QCOMPARE(s.f("txtObjetivo")->text(), QStringLiteral("Contagem anual d agua"));
        QVERIFY(s.b("cmdAlterar")->isEnabled());
        QVERIFY(!s.b("cmdIncluir")->isEnabled());

        // Concluded without a date is refused; with one it is stored.
        s.w->concluded()->setChecked(true);
        s.click("cmdAlterar");
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Data inválida. Corrija e tente novamente."));
        QCOMPARE(s.focus(), s.w->conclusionDate());
        s.w->conclusionDate()->setFocus();
        QTest::keyClicks(s.w->conclusionDate(), s.today());
        // Drops the refusal just checked; otherwise the test for no prompts after the second click
        // would fail on it.
        s.prompts.clear();
        s.click("cmdAlterar");
        QVERIFY(s.prompts.shown.isEmpty());
        QCOMPARE(s.stored(QStringLiteral("CONCLUIDO")), QStringLiteral("S"));
        QCOMPARE(s.stored(QStringLiteral("COUNT(DATACONC)")), QStringLiteral("1"));

        // Deleted meanwhile: "&Alterar" says that nothing changed.
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        // The row goes after the window has loaded it, so the window is still in change mode and
        // the update finds nothing to change.
        s.db.exec(QStringLiteral("DELETE FROM INFOKQINVE"));
        s.click("cmdAlterar");
        QCOMPARE(s.prompts.lastMessage(),
                 QStringLiteral("Registro não encontrado, pode ter sido excluído por outro usuário. Nada foi alterado"));
        QCOMPARE(s.stored(QStringLiteral("STATUS")), QStringLiteral("<none>"));

        // "&Excluir" asks nothing and leaves the inventory's rows.
        s.fill(QStringLiteral("7"), s.today(), QStringLiteral("MARIA"), QStringLiteral("01"));
        s.click("cmdIncluir");
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.click("cmdExcluir");
        QCOMPARE(s.stored(QStringLiteral("STATUS")), QStringLiteral("<none>"));
        // The entry added by Info must survive: only the information row is deleted.
        QCOMPARE(kqtest::entries(s.db, Inv).size(), 1);
    }

    // Each row types one value into one field and expects a warning with the focus on that field.
    // The date 31022025 has the right length but names 31 February. The value +1 stands for
    // tomorrow and is worked out in fieldChecks, because a fixed date would stop being in the
    // future.
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("number with letters") << "txtNumInventario" << "7x" << "Número inválido. Verique e corrija";
        QTest::newRow("blank number") << "txtNumInventario" << "" << "Número inválido. Verique e corrija";
        QTest::newRow("bad date") << "txtDataIni" << "31022025" << "Data inválida. Corrija e tente novamente.";
        QTest::newRow("future date") << "txtDataIni" << "+1" << "Data futura. Corrija e tente novamente.";
        QTest::newRow("blank responsible") << "txtResponsavel" << " " << "Matrícula inválida. Verifique e corrija";
        QTest::newRow("inactive responsible") << "txtResponsavel" << "INATIVO"
                                              << "Matrícula não cadastrada ou inativada. Verifique e corrija";
        QTest::newRow("blank status") << "txtStatus" << "" << "Código de status inválido, não pode ser brancos.";
        QTest::newRow("inactive status") << "txtStatus" << "09" << "Status inválido ou inativo, verifique e corrija.";
        QTest::newRow("future conclusion") << "txtDataEnc" << "+1" << "Data futura. Corrija e tente novamente.";
    }
    void fieldChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Info s;
        // Done after Info is built, and from the same clock as today().
        if (typed == QLatin1String("+1"))
            typed = modCode::ServerNow().date().addDays(1).toString(QStringLiteral("ddMMyyyy"));
        // The other fields are tried with a valid number already entered. The number's own cases
        // skip this, so that the bad value is the first one typed.
        if (field != QLatin1String("txtNumInventario"))
            s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.typeEnter(field.toUtf8().constData(), typed);
        QCOMPARE(s.prompts.lastMessage(), message);
        QCOMPARE(s.prompts.shown.last().icon, Prompter::Icon::Warning);
        // The focus must be on the refused field, ready for the correction.
        QCOMPARE(s.focus(), s.w->findChild<QWidget *>(field));
    }

    // A conclusion date that passes its check sends Enter back to the objective; Enter on the
    // concluded box leaves the focus there.
    void conclusionEnter()
    {
        Info s;
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.typeEnter("txtDataEnc", s.today());
        QVERIFY(s.prompts.shown.isEmpty());
        QCOMPARE(s.focus(), s.f("txtObjetivo"));
        s.w->concluded()->setFocus();
        QTest::keyClick(s.w->concluded(), Qt::Key_Return);
        QCOMPARE(s.focus(), s.w->concluded());
    }

    // A closing date on the header brings a warning but does not block the window: inserting stays
    // possible.
    void closedInventoryWarns()
    {
        Info s;
        // No WHERE is needed, as Info adds a header for Inv alone.
        s.db.exec(QStringLiteral("UPDATE ADMAINVH SET AINVH_DATA_ENC = '20250320'"));
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Inventário encerrado."));
        QVERIFY(s.b("cmdIncluir")->isEnabled());
    }

    // From the sheet: the window takes the sheet's number on its first activation only, so that
    // what the user types survives switching windows; closing gives the sheet back.
    void handOverChecksOnceAndGivesTheSheetBack()
    {
        Info s;
        // Status 02 is stored beforehand and never typed, so finding it in the field later proves
        // that the number handed over was looked up.
        kqtest::addInformation(s.db, Inv, QStringLiteral("02"));
        auto *sheet = new frmMovKQInv;
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QApplication::setActiveWindow(sheet);
        frmMovKQInvI *info = frmMovKQInvI::openFromSheet(sheet, Inv);
        QCOMPARE(info, s.w.data());   // the open window is reused
        QApplication::setActiveWindow(info);
        // Activation is what makes the window take the number, so its events must run before the
        // fields are read.
        QCoreApplication::processEvents();
        QCOMPARE(info->callMarker()->text(), QStringLiteral("Consulta Situação"));
        QCOMPARE(s.f("txtStatus")->text(), QStringLiteral("02"));
        QVERIFY(!sheet->isEnabled());
        // This text is only in the field, not in the database. A second lookup on the next
        // activation would overwrite it, which is what the switch to the sheet and back tests for.
        s.f("txtHistorico")->setText(QStringLiteral("Digitado e nao gravado"));
        QApplication::setActiveWindow(sheet);
        QApplication::setActiveWindow(info);
        QCoreApplication::processEvents();
        QCOMPARE(s.f("txtHistorico")->text(), QStringLiteral("Digitado e nao gravado"));
        info->closeWindow();
        QCoreApplication::processEvents();
        QVERIFY(sheet->isEnabled());
        // Deleted without a close (its parent goes, the program ends), it gives the sheet back too.
        QPointer<frmMovKQInvI> again = frmMovKQInvI::openFromSheet(sheet, Inv);
        QVERIFY(again);
        QVERIFY(!sheet->isEnabled());
        // Deleting directly skips closeWindow, so the sheet must be enabled again by the
        // destruction itself. The sheet has to be alive at that moment and is deleted last.
        delete again;
        QVERIFY(sheet->isEnabled());
        delete sheet;
    }

    void gridSort()
    {
        Info s;
        kqtest::addInformation(s.db, Inv);
        // Inventory 3 was registered on 10 January and concluded. Inventory 4 would be the newest,
        // from 10 May, but its status 77 is not in the status table.
        s.db.exec(QStringLiteral("INSERT INTO INFOKQINVE (EMPRESA, UNIDADE, INVENTARIO, REGISTRO, STATUS, RESPONSAVEL, OBJETIVO,"
                                 " HISTORICO, CONCLUIDO, DATACONC, DATAATUAL, MATRICULA) VALUES"
                                 " ('01', 'UNID01  ', '0000000003', '2025/01/10', '02', 'MARIA', 'A', 'B', 'S', '2025/02/01',"
                                 " '2025/02/01 10:00:00', 'TESTE'),"
                                 " ('01', 'UNID01  ', '0000000004', '2025/05/10', '77', 'MARIA', 'A', 'B', 'N', NULL,"
                                 " '2025/05/10 10:00:00', 'TESTE')"));
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.f("txtNumInventario")->setFocus();   // entering the number reloads the grid
        platform::FlexGrid *g = s.w->grid();
        // Newest registration first; a status missing from the table leaves its row out.
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(1, 0), Inv);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("01/03/2025"));
        QCOMPARE(g->TextMatrix(2, 8), QStringLiteral("01/02/2025"));
        QCOMPARE(g->TextMatrix(1, 8).trimmed(), QString());
        QCOMPARE(g->ColWidth(11), 0);
        // The titles are row 0 of the model, so a title is clicked at the centre of that cell in
        // the viewport.
        auto clickTitle = [&](int col) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, col)).center());
        };
        // The shown text would sort wrongly: descending, 10/01/2025 comes before 01/03/2025. By
        // date, March comes before January, so Inv stays first; the second click turns the order
        // round and moves it to row 2.
        clickTitle(1);   // by the date key, descending first
        QCOMPARE(g->TextMatrix(1, 0), Inv);
        clickTitle(1);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("0000000003"));
        // A double click brings the row into the fields.
        g->setRow(2);
        g->setCol(0);
        // After the ascending sort row 2 is Inv, so the fields must show its number and status
        // name.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 0)).center());
        QCOMPARE(s.f("txtNumInventario")->text(), Inv);
        QCOMPARE(s.w->statusName()->text(), QStringLiteral("EM CONTAGEM"));
    }
};

// The window needs a full QApplication, so the main without a GUI used for the comparisons would
// not do here.
QTEST_MAIN(TstInventoryInformation)
#include "tst_inventoryinformation.moc"
