// kq-test: odbc
// The new location and lot dialog of the balance correction: its three checks, the observation
// field, "&Incluir" (entry, new balance with the lot's date, observation lines), "&Limpar" and
// "&Voltar" back to the correction window, which queries again.
#include "inventory/StockAdjustment.h"
#include "inventory/frmMovKQInT.h"
#include "inventory/frmMovKQInTI.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"
#include "tests/inventory/InventoryFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace inventory;
using kqtest::pad;
using platform::Prompter;

namespace {

// Stores the rows that the dialog's checks tell apart. The lot dates are split between two tables:
// items of origin C are looked up in CGQARCRD and those of origin F in CGQAMDLC. Each table also
// holds a lot of the other item, L0 has no date, and PARAFUSO-10 has a balance of quantity 0 at
// ALMOX02.
void addData(kqtest::TestDb &t)
{
    kqtest::addInventoryReferences(t);
    kqtest::addPostingParameters(t);
    t.exec(QStringLiteral(
        "INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('C', 'C'), ('F', 'F');"
        "INSERT INTO CGQARCRD VALUES ('01', 'UNID01  ', 'PARAFUSO-10', 'L7', '20240102'),"
        " ('01', 'UNID01  ', 'PARAFUSO-10', 'L1', '20230501'), ('01', 'UNID01  ', 'PARAFUSO-10', 'L0', '00000000'),"
        " ('01', 'UNID01  ', 'TINTA-AZ', 'R1', '20240101');"
        "INSERT INTO CGQAMDLC VALUES ('01', 'UNID01  ', 'PARAFUSO-10', 'LM', '20240101'),"
        " ('01', 'UNID01  ', 'TINTA-AZ', 'T1', '20240305')"));
    kqtest::addBalance(t, QStringLiteral("PARAFUSO-10"), QStringLiteral("ALMOX02"), QStringLiteral("L1"), QStringLiteral("0"));
    kqtest::addBalance(t, QStringLiteral("TINTA-AZ"), QStringLiteral("ALMOX02"), QStringLiteral("L1"), QStringLiteral("3"));
}

// Reaches the dialog the way a user does: it opens the correction window, queries an item and
// clicks insert. The correction window stays in w and the dialog in d, so a test can check both
// sides.
struct Dialog : kqtest::OpenWindow<frmMovKQInT>
{
    frmMovKQInTI *d = nullptr;

    explicit Dialog(const QString &item = QStringLiteral("PARAFUSO-10"), const QString &setup = {})
    {
        // The extra statements run after the common rows, so they can update them, and before the
        // window opens, so the first query already sees them.
        addData(db);
        if (!setup.isEmpty())
            db.exec(setup);
        show(new frmMovKQInT);
        kqtest::typeEnter(w->field(QStringLiteral("txtCódigoItem"))->edit(), item);
        QTest::mouseClick(w->button(QStringLiteral("cmdConsultar")), Qt::LeftButton);
        QTest::mouseClick(w->cmdIncluir, Qt::LeftButton);
        d = qobject_cast<frmMovKQInTI *>(w->openedEditor());
        // If the dialog did not open, d stays null and the constructor still finishes; the opening
        // test checks for that. Registering it with the frame and activating it lets the focus
        // checks work on the dialog and not on the window behind it.
        if (d) {
            frame.child = d;
            QApplication::setActiveWindow(d);
        }
    }
    ~Dialog()
    {
        // A test whose dialog has already closed sets d to null first, and the delete then does
        // nothing.
        delete d;
    }
    void typeEnter(QLineEdit *e, const QString &text) { kqtest::typeEnter(e, text); }
    // Gives the entry date and the quantity of a balance as one text, such as 20240102/7.500, or a
    // dash if there is none. The codes are padded to the column widths of 10 and 15. The item is
    // not part of the query, so the pair of location and lot should belong to one item.
    QString balanceDate(const QString &location, const QString &lot)
    {
        auto rs = db.db().openRecordset({QStringLiteral("SELECT AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE FROM ADMAESTQ"
                                                       " WHERE AESTQ_LOCALIZACAO = ? AND AESTQ_LOTE = ?"),
                                        {pad(location, 10), pad(lot, 15)}});
        return rs.eof() ? QStringLiteral("-") : rs.text(0) + u'/' + quantityFromDb(rs.value(1)).toString(3);
    }
};

} // namespace

class TstNewLocation : public QObject
{
    Q_OBJECT

private slots:
    void opening()
    {
        Dialog t;
        QVERIFY(t.d);
        QCOMPARE(t.d->windowTitle(), QStringLiteral("Incluir Valor de Transação"));
        // The item comes from the correction window, padded to 16 characters, and cannot be
        // changed in the dialog.
        QCOMPARE(t.d->txtCodigoItem->text(), pad(QStringLiteral("PARAFUSO-10"), 16));
        QVERIFY(!t.d->txtCodigoItem->isEnabled());
        QCOMPARE(t.d->lblDescricao->text().trimmed(), QStringLiteral("PARAFUSO M10"));
        QCOMPARE(t.d->lblDescProcedencia->text(), QStringLiteral("C"));
        // While the dialog is open, both the correction window and its menu item are off, so it
        // cannot be used or opened a second time underneath.
        QVERIFY(!t.w->isEnabled());
        QVERIFY(t.frame.disabledMenuItems.contains(QStringLiteral("mnuMovKQInT")));
        QVERIFY(!t.d->cmdIncluir->isEnabled());
    }

    // An empty message marks the accepted case. The setup column holds SQL for the rows in which
    // the data, and not the typed code, causes the refusal.
    void locationCheck_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "" << " " << "Código de Localização inválido, não pode estar em branco.";
        QTest::newRow("expedition") << "" << "EXPEDICAO" << "Localização não cadastrada ou de Expedição. Verifique e corrija";
        QTest::newRow("unknown") << "" << "NADA" << "Localização não cadastrada ou de Expedição. Verifique e corrija";
        QTest::newRow("commodity not kept")
            << "UPDATE ENGAITCD SET AITCD_COMMC_CODE = 'C1'; INSERT INTO GRLALOCO VALUES ('01', 'UNID01  ', 'ALMOX01   ', 'C2')"
            << "ALMOX01" << "Sem permissão para Comc. Code do Item/Localização. Verifique e corrija";
        QTest::newRow("department may not bring in")
            << "UPDATE GRLAPADM SET CRIT_MATR_ENTLO = 'S'; UPDATE GRLAMATR SET AMATR_ORGAO = 'COMPRAS'" << "ALMOX01"
            << "Sem permissão para Orgão/Localização. Verifique e corrija";
        QTest::newRow("store") << "" << "ALMOX01" << "";
    }

    void locationCheck()
    {
        QFETCH(QString, setup);
        QFETCH(QString, location);
        QFETCH(QString, message);
        Dialog t(QStringLiteral("PARAFUSO-10"), setup);
        t.typeEnter(t.d->txtLocalizacao, location);
        // Comparing the whole list also proves that a refusal shows exactly one prompt and an
        // accepted location none.
        QCOMPARE(t.prompts.messages(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty()) {
            QCOMPARE(t.prompts.shown.at(0).icon, Prompter::Icon::Warning);
            QCOMPARE(t.focus(), t.d->txtLocalizacao);
            return;
        }
        // An accepted code is padded to ten characters, its description appears and the focus
        // moves on to the lot.
        QCOMPARE(t.d->txtLocalizacao->text(), pad(location, 10));
        QCOMPARE(t.d->lblDescLocal->text().trimmed(), QStringLiteral("ALMOXARIFADO UM"));
        QCOMPARE(t.focus(), t.d->txtLote);
    }

    void lotCheck_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("message");
        const QString exists = QStringLiteral("Localização/Lote informado já existem para o item no estoque. Verifique e corrija");
        const QString unknown = QStringLiteral("Não existe referência para o Lote informado. Verifique e corrija");
        QTest::newRow("blank") << "PARAFUSO-10" << "ALMOX01" << " " << "Informe o Lote para o item.";
        // A balance counts as existing even when its quantity is 0; what matters is the row and
        // not the stock. The next case takes the same lot to ALMOX01, where there is no such row,
        // and is accepted.
        QTest::newRow("balance of quantity 0 there") << "PARAFUSO-10" << "ALMOX02" << "L1" << exists;
        QTest::newRow("same lot elsewhere") << "PARAFUSO-10" << "ALMOX01" << "L1" << "";
        // LM exists, but only in the table for the other origin, so for this item it is as unknown
        // as L9. L0 is in the right table and still fails, because its date is all zeros.
        QTest::newRow("lot of the other kind's records") << "PARAFUSO-10" << "ALMOX01" << "LM" << unknown;
        QTest::newRow("lot without entry date") << "PARAFUSO-10" << "ALMOX01" << "L0" << unknown;
        QTest::newRow("unknown lot") << "PARAFUSO-10" << "ALMOX01" << "L9" << unknown;
        QTest::newRow("bought item, its records") << "TINTA-AZ" << "ALMOX01" << "T1" << "";
        QTest::newRow("bought item, other records") << "TINTA-AZ" << "ALMOX01" << "R1" << unknown;
    }

    void lotCheck()
    {
        QFETCH(QString, item);
        QFETCH(QString, location);
        QFETCH(QString, lot);
        QFETCH(QString, message);
        Dialog t(item);
        t.typeEnter(t.d->txtLocalizacao, location);
        t.typeEnter(t.d->txtLote, lot);
        QCOMPARE(t.prompts.messages(), message.isEmpty() ? QStringList() : QStringList {message});
        // Acceptance of the lot is what turns cmdIncluir on; no quantity has been typed at this
        // point.
        QCOMPARE(t.d->cmdIncluir->isEnabled(), message.isEmpty());
        QCOMPARE(t.focus(), message.isEmpty() ? static_cast<QWidget *>(t.d->txtQuantidade) : t.d->txtLote);
        if (message.isEmpty())
            QCOMPARE(t.d->entryDate(), lot == QLatin1String("T1") ? QStringLiteral("20240305") : QStringLiteral("20230501"));
    }

    void quantityCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("text") << "abc" << "";
        // Fifteen digits are too many. At the other end 0,001 is the smallest quantity that three
        // decimals can hold.
        QTest::newRow("too large") << "999999999999999" << "";
        QTest::newRow("smallest") << "0,001" << "0,001";
        QTest::newRow("grouped") << "1234,5" << "1.234,500";
    }

    void quantityCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Dialog t;
        // The quantity is checked on its own, without a location or a lot before it.
        t.typeEnter(t.d->txtQuantidade, typed);
        if (shown.isEmpty()) {
            QCOMPARE(t.prompts.messages(), QStringList {"Quantidade inválida, verifique e corrija"});
            QCOMPARE(t.prompts.shown.at(0).icon, Prompter::Icon::None);
            QCOMPARE(t.focus(), t.d->txtQuantidade);
        } else {
            QVERIFY(t.prompts.shown.isEmpty());
            QCOMPARE(t.d->txtQuantidade->text(), shown);
            QCOMPARE(t.focus(), t.d->txtObservacoes);
        }
    }

    // Enter in the observation starts the next 55-character line.
    void observationLines_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("padded");
        QTest::addColumn<int>("caret");
        // The text is filled up to the next multiple of 55 plus one character, and the caret
        // stands at that multiple, where the next line starts. So 10 characters become 56 with the
        // caret at 55, and 60 become 111 with the caret at 110.
        QTest::newRow("empty") << 0 << 56 << 55;
        QTest::newRow("short") << 10 << 56 << 55;
        QTest::newRow("past a line") << 60 << 111 << 110;
        // Exactly 55 characters are already a full line: nothing is added, and the caret lands on
        // the last character, at 54.
        QTest::newRow("a full line") << 55 << 55 << 54;
    }

    void observationLines()
    {
        QFETCH(int, length);
        QFETCH(int, padded);
        QFETCH(int, caret);
        Dialog t;
        t.d->txtObservacoes->setFocus();
        // setPlainText() puts the caret at the start, so the position checked below was set by the
        // Enter handling.
        t.d->txtObservacoes->setPlainText(QString(length, u'x'));
        QTest::keyClick(t.d->txtObservacoes, Qt::Key_Return);
        QCOMPARE(t.d->txtObservacoes->toPlainText().size(), padded);
        QCOMPARE(t.d->txtObservacoes->textCursor().position(), caret);
        // The lines exist only through their length. A real line break would shift the
        // 55-character steps by which the text is divided.
        QVERIFY(!t.d->txtObservacoes->toPlainText().contains(u'\n'));
    }

    // "&Incluir" posts the entry, creates the balance with the lot's date and writes the
    // observation lines; the dialog stays with "&Incluir" off, and the place is now taken.
    // "&Voltar" gives the correction window back, which shows the new balance.
    void includeAndBack()
    {
        Dialog t;
        t.typeEnter(t.d->txtLocalizacao, QStringLiteral("ALMOX01"));
        t.typeEnter(t.d->txtLote, QStringLiteral("L7"));
        t.typeEnter(t.d->txtQuantidade, QStringLiteral("7,5"));
        QCOMPARE(t.focus(), t.d->txtObservacoes);
        QTest::keyClicks(t.d->txtObservacoes, QStringLiteral("CONTAGEM DO ALMOXARIFADO"));
        // The first text has 24 characters; Enter fills the line, so the second text starts at
        // position 55 and becomes row 02.
        QTest::keyClick(t.d->txtObservacoes, Qt::Key_Return);
        QTest::keyClicks(t.d->txtObservacoes, QStringLiteral("LOTE D'ONTEM"));
        QTest::mouseClick(t.d->cmdIncluir, Qt::LeftButton);
        QVERIFY2(t.prompts.shown.isEmpty(), qPrintable(t.prompts.messages().join(u'|')));
        // The balance carries the lot's date from CGQARCRD and not the day of the posting.
        QCOMPARE(t.balanceDate(QStringLiteral("ALMOX01"), QStringLiteral("L7")), QStringLiteral("20240102/7.500"));
        QCOMPARE(kqtest::countRows(t.db, QStringLiteral("SELECT COUNT(*) FROM ADMATRNS WHERE ATRNS_DOCUMENTO = 'IVE'"
                                                        " AND ATRNS_NUM_DOCUM = '0000000002' AND ATRNS_SINAL = '+'"
                                                        " AND ATRNS_QTD_ESTOQUE = 7.5 AND ATRNS_LOTE = 'L7'")),
                 1);
        QStringList lines;
        auto rs = t.db.db().openRecordset(QStringLiteral("SELECT ATROB_LINHA, ATROB_OBSERVACAO FROM ADMATROB ORDER BY 1"));
        for (; !rs.eof(); rs.moveNext())
            lines << rs.text(0) + u'|' + rs.text(1).trimmed();
        // The apostrophe is stored as a blank, and the field shows the changed text as well.
        QCOMPARE(lines, (QStringList {"01|CONTAGEM DO ALMOXARIFADO", "02|LOTE D ONTEM"}));
        QCOMPARE(t.d->txtObservacoes->toPlainText().right(12), QStringLiteral("LOTE D ONTEM"));
        QVERIFY(!t.d->cmdIncluir->isEnabled());
        QCOMPARE(t.d->txtLote->text(), pad(QStringLiteral("L7"), 15));
        // The posting must not leave a lock row behind, or later postings could find it taken.
        QCOMPARE(kqtest::countRows(t.db, QStringLiteral("SELECT COUNT(*) FROM GRLALOCK")), 0);

        // The same lot was accepted a moment ago; now the balance just created makes the check
        // refuse it.
        t.typeEnter(t.d->txtLote, QStringLiteral("L7"));
        QCOMPARE(t.prompts.lastMessage(),
                 QStringLiteral("Localização/Lote informado já existem para o item no estoque. Verifique e corrija"));
        QVERIFY(!t.d->cmdIncluir->isEnabled());

        QTest::mouseClick(t.d->cmdFim, Qt::LeftButton);
        // The window is given back through pending events, hence the waiting form of the check.
        // The dialog is closed by then, so the pointer is dropped and the destructor does not
        // delete it again.
        QTRY_VERIFY(t.w->isEnabled());
        t.d = nullptr;
        QVERIFY(!t.frame.disabledMenuItems.contains(QStringLiteral("mnuMovKQInT")));
        // The correction window has queried again: the title row, the new balance of lot L7 and
        // the old one of lot L1 with quantity 0 make three rows.
        QTRY_COMPARE(t.w->grid()->Rows(), 3);
        QCOMPARE(t.w->grid()->TextMatrix(1, 1).trimmed(), QStringLiteral("L7"));
        QCOMPARE(t.w->grid()->TextMatrix(1, 2), QStringLiteral("7,500"));
    }

    void clearFields()
    {
        Dialog t;
        t.typeEnter(t.d->txtLocalizacao, QStringLiteral("ALMOX01"));
        t.typeEnter(t.d->txtLote, QStringLiteral("L7"));
        t.d->txtObservacoes->setPlainText(QStringLiteral("X"));
        QTest::mouseClick(t.d->cmdLimpar, Qt::LeftButton);
        QVERIFY(t.d->txtLocalizacao->text().isEmpty());
        QVERIFY(t.d->lblDescLocal->text().isEmpty());
        QVERIFY(t.d->txtLote->text().isEmpty());
        // The quantity returns to 0 while the other fields become empty. Insert goes off as well,
        // because the accepted lot is gone.
        QCOMPARE(t.d->txtQuantidade->text(), QStringLiteral("0"));
        QVERIFY(t.d->txtObservacoes->toPlainText().isEmpty());
        QVERIFY(!t.d->cmdIncluir->isEnabled());
        QCOMPARE(t.focus(), t.d->txtLocalizacao);
    }
};

QTEST_MAIN(TstNewLocation)
#include "tst_newlocation.moc"
