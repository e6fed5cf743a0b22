// kq-test: odbc
#include "inventory/frmMovKQInv.h"
#include "inventory/frmMovKQInvI.h"
#include "frame/mdiMain.h"
#include "platform/FlexGrid.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/inventory/InventoryFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using inventory::frmMovKQInv;
using inventory::frmMovKQInvI;
using kqtest::Inv;
using kqtest::pad;
using platform::Prompter;

namespace {

// Fixture behind the tests of the inventory sheet: it stores one open inventory, opens the sheet
// on it and gives short names to fields, buttons, labels and the grid. A test types into fields
// and presses Enter, which makes the window run that field's check, then compares prompts, focus,
// enabled buttons and stored rows. Database, scripted prompts and frame come from the base, so a
// test can also change rows behind the window's back and see how it reacts.
struct Sheet : kqtest::OpenWindow<frmMovKQInv>
{
    // With the default, the inventory has one header at ALMOX01 that states 2 items and a sum of
    // 20, against entries of 10 and 2.5 in count 1 and 3 in count 2. The stated sum and the
    // entries differ on purpose: the difference labels need a nonzero result. Changing these rows
    // changes the figures expected in many tests below.
    explicit Sheet(bool withInventory = true)
    {
        // The reference rows go in even without an inventory, and everything is stored before the
        // window is created.
        kqtest::addInventoryReferences(db);
        if (withInventory) {
            kqtest::addInformation(db, Inv);
            kqtest::addHeader(db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("00000000"), QStringLiteral("00002"),
                              QStringLiteral("20"));
            kqtest::addEntry(db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "10");
            kqtest::addEntry(db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), QStringLiteral("L1"),
                             QStringLiteral("1"), "2.5");
            kqtest::addEntry(db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), QStringLiteral("L1"),
                             QStringLiteral("2"), "3");
        }
        show(new frmMovKQInv);
    }
    // Runs before the inherited members are destroyed, so the windows are gone while the database
    // and the frame still exist.
    ~Sheet()
    {
        // The information window is a top-level widget of its own and need not go with the sheet.
        // topLevelWidgets() returns a list by value, so deleting while walking it does not disturb
        // the loop.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<frmMovKQInvI *>(top))
                delete top;
        delete w;
        settle();
    }
    // Lets a closed window really disappear. With no event loop running, processEvents() leaves
    // deleteLater() requests pending, so they are sent explicitly; the second pass handles what
    // the deletions themselves posted.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The names are converted as UTF-8 because some of them hold accented letters, such as
    // txtLocalização.
    QLineEdit *f(const char *name) { return w->field(QString::fromUtf8(name)); }
    QPushButton *b(const char *name) { return w->button(QString::fromUtf8(name)); }
    QLabel *l(const char *name) { return w->label(QString::fromUtf8(name)); }
    // Unlike typeEnter, this leaves the text without pressing Enter, so the field's Enter handling
    // does not run.
    void type(const char *name, const QString &text) { kqtest::typeInto(f(name), text); }
    void enter(const char *name) { QTest::keyClick(f(name), Qt::Key_Return); }
    void typeEnter(const char *name, const QString &text) { kqtest::typeEnter(f(name), text); }
    void click(const char *name) { QTest::mouseClick(b(name), Qt::LeftButton); }
    // Number, count, location, typed totals, item and lot, each with Enter.
    void key(const QString &count, const QString &location, const QString &item, const QString &lot,
             const QString &number = QStringLiteral("7"))
    {
        // The order follows the sheet from the number down to the lot, each Enter running a check
        // that the later fields build on. The two totals get a bare Enter, which keeps the values
        // the location check loaded. Afterwards the sheet stands in insert or change mode,
        // depending on whether the entry is stored.
        typeEnter("txtNumInventario", number);
        typeEnter("txtContagem", count);
        typeEnter("txtLocalização", location);
        enter("txtItensLoc");
        enter("txtQtdLoc");
        typeEnter("txtCódigoItem", item);
        typeEnter("txtLote", lot);
    }
    // A red label marks a value that the window has accepted and found stored; the tests use it to
    // tell acceptance from refusal.
    bool red(const char *label) { return l(label)->palette().color(QPalette::WindowText) == QColor(Qt::red); }
    // Lists the enabled ones among the five action buttons in the fixed order of the loop, so
    // expected lists must keep that order too. cmdLimpar and cmdFim are left out.
    QStringList buttonsOn()
    {
        QStringList out;
        for (const char *n : {"cmdIncluir", "cmdAlterar", "cmdExcluir", "cmdDadosInventario", "cmdExcluirInventario"})
            if (b(n)->isEnabled())
                out << QString::fromUtf8(n);
        return out;
    }
    QStringList gridColumn(int col)
    {
        QStringList out;
        // Row 0 holds the column titles, so the entries start at row 1. The texts are trimmed
        // because stored codes are padded with blanks.
        for (int r = 1; r < w->grid()->Rows(); ++r)
            out << w->grid()->TextMatrix(r, col).trimmed();
        return out;
    }
    // Returns the information window only while it is visible, so null means that none is open to
    // the user, even if a hidden one still exists.
    frmMovKQInvI *information()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *i = qobject_cast<frmMovKQInvI *>(top); i && i->isVisible())
                return i;
        return nullptr;
    }
};

} // namespace

class TstInventorySheet : public QObject
{
    Q_OBJECT

private slots:
    // A blank number proposes the next one and opens the information window for it.
    void numberProposal()
    {
        Sheet s;
        // The proposal is one above the highest stored number: 41 and the fixture's 7 give 42,
        // filled with zeros to ten digits.
        kqtest::addHeader(s.db, QStringLiteral("0000000041"), QStringLiteral("ALMOX01"));
        s.typeEnter("txtNumInventario", {});
        QCOMPARE(s.f("txtNumInventario")->text(), QStringLiteral("0000000042"));
        frmMovKQInvI *info = s.information();
        QVERIFY(info);
        QCOMPARE(info->numberField()->text(), QStringLiteral("0000000042"));
        // The sheet stays disabled as long as the information window is open. Closing gives it
        // back, but the test must run the pending events before it can see that.
        QVERIFY(!s.w->isEnabled());
        info->closeWindow();
        Sheet::settle();
        QVERIFY(s.w->isEnabled());
    }

    void numberChecks()
    {
        Sheet s;
        // A number with a letter is refused with a warning; the focus stays in the field and the
        // label keeps its normal colour.
        s.typeEnter("txtNumInventario", QStringLiteral("7a"));
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Número inválido. Verique e corrija"));
        QCOMPARE(s.prompts.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(s.focus(), s.f("txtNumInventario"));
        QVERIFY(!s.red("lblNumInventario"));

        s.prompts.clear();
        // Blanks around the digits do not matter: " 7" is accepted and rewritten as the ten-digit
        // number.
        s.typeEnter("txtNumInventario", QStringLiteral(" 7"));
        QCOMPARE(s.f("txtNumInventario")->text(), Inv);
        QVERIFY(s.prompts.shown.isEmpty());
        QVERIFY(s.red("lblNumInventario"));
        QCOMPARE(s.focus(), s.f("txtContagem"));
        // With the number alone, just the two actions on the whole inventory are on; insert,
        // change and delete wait for an item and a lot.
        QCOMPARE(s.buttonsOn(), (QStringList{"cmdDadosInventario", "cmdExcluirInventario"}));
        // The inventory's totals: two headers' worth of typed totals against the count in the field.
        QCOMPARE(s.f("txtItensInv")->text(), QStringLiteral("2"));
        QCOMPARE(s.f("txtQtdInv")->text(), QStringLiteral("20"));

        // Closed: a warning, the number accepted, the inventory's deletion off.
        s.db.exec(QStringLiteral("UPDATE ADMAINVH SET AINVH_DATA_ENC = '20250320'"));
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Inventário encerrado."));
        QCOMPARE(s.buttonsOn(), QStringList{"cmdDadosInventario"});
        QCOMPARE(s.focus(), s.f("txtContagem"));

        // Entries without an information row: the information window opens for the number.
        s.db.exec(QStringLiteral("DELETE FROM INFOKQINVE"));
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        QVERIFY(s.information());
        QCOMPARE(s.information()->numberField()->text(), Inv);
    }

    // Covers the proposal for a blank count, the refusal of a letter and the totals that follow a
    // typed count.
    void countChecks()
    {
        Sheet s;
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        // A blank count proposes the one after the highest stored: counts 1 and 2 give 3. No entry
        // has count 3 yet, and the label stays uncoloured.
        s.typeEnter("txtContagem", {});
        QCOMPARE(s.f("txtContagem")->text(), QStringLiteral("3"));
        QCOMPARE(s.focus(), s.f("txtLocalização"));
        QVERIFY(!s.red("lblContagem"));
        s.typeEnter("txtContagem", QStringLiteral("x"));
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Número inválido. Verique e corrija"));
        QCOMPARE(s.focus(), s.f("txtContagem"));
        // The count is a single digit, so after a stored 9 the proposal is 0 and not 10.
        kqtest::addEntry(s.db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("9"), "1");
        s.typeEnter("txtContagem", {});
        QCOMPARE(s.f("txtContagem")->text(), QStringLiteral("0"));
        // A typed count reloads the grid with that count's entries.
        s.typeEnter("txtContagem", QStringLiteral("1"));
        QVERIFY(s.red("lblContagem"));
        // The grid shows count 1 ordered by item, although PARAFUSO-10 was stored first. The
        // entries of counts 2 and 9 stay out of it.
        QCOMPARE(s.gridColumn(1), (QStringList{"CHAPA-AC", "PARAFUSO-10"}));
        QCOMPARE(s.w->label(QStringLiteral("txtItensDigitadosInv"))->text(), QStringLiteral("2"));
        // Count 1 adds up to 10 + 2.5 = 12.5. Less the 20 stated in the header, that leaves -7.5,
        // shown with three decimals.
        QCOMPARE(s.w->label(QStringLiteral("txtSomaDigitadaInv"))->text(), QStringLiteral("12,5"));
        QCOMPARE(s.w->label(QStringLiteral("txtDiferençaSomaInv"))->text(), QStringLiteral("-7,500"));
    }

    void locationChecks()
    {
        Sheet s;
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.typeEnter("txtContagem", QStringLiteral("1"));
        // Blanks alone count as an empty location and get their own message, apart from the one
        // for a code that is not accepted.
        s.typeEnter("txtLocalização", QStringLiteral("  "));
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Código de Localização inválido, não pode estar em branco."));
        // EXPEDICAO is refused with the general message, and the focus stays so that the code can
        // be corrected at once.
        s.typeEnter("txtLocalização", QStringLiteral("EXPEDICAO"));
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Código de Localização inválido, verifique e corrija."));
        QCOMPARE(s.focus(), s.f("txtLocalização"));
        s.typeEnter("txtLocalização", QStringLiteral("ALMOX01"));
        QVERIFY(s.red("lblLocalização"));
        QCOMPARE(s.focus(), s.f("txtItensLoc"));
        // The first field shows what the header states, the label what the entries of this
        // location and count add up to. Here both are 2, so the item difference is 0 and not red,
        // while the sum falls short by 7.5.
        QCOMPARE(s.f("txtItensLoc")->text(), QStringLiteral("2"));
        QCOMPARE(s.w->label(QStringLiteral("txtItensDigitadosLoc"))->text(), QStringLiteral("2"));
        // Counted minus typed below zero shows red.
        const QColor red(Qt::red);
        QCOMPARE(s.w->label(QStringLiteral("txtDiferençaSomaLoc"))->palette().color(QPalette::WindowText), red);
        QVERIFY(s.w->label(QStringLiteral("txtDiferençaItensLoc"))->palette().color(QPalette::WindowText) != red);
        // A location without a header shows zeros.
        s.typeEnter("txtLocalização", QStringLiteral("ALMOX02"));
        QCOMPARE(s.f("txtItensLoc")->text(), QStringLiteral("0"));
        QCOMPARE(s.w->label(QStringLiteral("txtItensDigitadosLoc"))->text(), QStringLiteral("0"));
    }

    // QtTest runs this before typedTotals and calls the test once for each row. The last two
    // columns give the texts the fields hold after Enter: accepted values are reformatted, refused
    // ones stay as typed.
    void typedTotals_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("itemsAfter");
        QTest::addColumn<QString>("sumAfter");
        // Accepted items are filled with zeros to five digits. The sum takes a decimal comma and
        // comes back with points between thousands and three decimals, so 1234,5 becomes
        // 1.234,500.
        QTest::newRow("accepted") << "12" << "1234,5" << "" << "00012" << "1.234,500";
        QTest::newRow("items with a fraction") << "1,5" << "1" << "Número de itens inválido, verifique e corrija." << "1,5" << "1";
        QTest::newRow("items negative") << "-3" << "1" << "Número de itens inválido, verifique e corrija." << "-3" << "1";
        QTest::newRow("items with letters") << "ab" << "1" << "Número de itens inválido, informação deverá ser númerica."
                                            << "ab" << "1";
        // Letters in the sum raise no message: the field falls back to 0. Letters in the item
        // count, by contrast, are refused.
        QTest::newRow("sum with letters") << "1" << "abc" << "" << "00001" << "0";
        QTest::newRow("sum negative") << "1" << "-1" << "Quantidade inválida, verifique e corrija" << "00001" << "-1";
    }
    void typedTotals()
    {
        QFETCH(QString, items);
        QFETCH(QString, sum);
        QFETCH(QString, message);
        QFETCH(QString, itemsAfter);
        QFETCH(QString, sumAfter);
        Sheet s;
        s.typeEnter("txtItensLoc", items);
        // The sum is typed only if the item count was accepted. The text alone cannot tell, since
        // a refused value such as 1,5 also equals its expected text; what shows acceptance is that
        // the focus has moved on.
        if (s.f("txtItensLoc")->text() == itemsAfter && s.focus() != s.f("txtItensLoc"))
            s.typeEnter("txtQtdLoc", sum);
        QCOMPARE(s.prompts.lastMessage(), message);
        QCOMPARE(s.f("txtItensLoc")->text(), itemsAfter);
        // The message for a bad quantity comes without an icon, unlike the warnings of the other
        // checks.
        if (message.startsWith(QLatin1String("Quantidade")))
            QCOMPARE(s.prompts.shown.last().icon, Prompter::Icon::None);
        // An expected item count that starts with 0 is one of the padded, accepted ones, so these
        // are the rows in which the sum was typed and can be compared.
        if (itemsAfter.startsWith(u'0'))
            QCOMPARE(s.f("txtQtdLoc")->text(), sumAfter);
    }

    void itemAndLotModes()
    {
        Sheet s;
        // Three states side by side: ALMOX02 has a closed header with a closed entry, while
        // ALMOX01 has an open header with one closed entry added to its open ones. The lot check
        // must tell them apart.
        kqtest::addHeader(s.db, Inv, QStringLiteral("ALMOX02"), QStringLiteral("20250320"));
        kqtest::addEntry(s.db, Inv, QStringLiteral("ALMOX02"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"), "1",
                         QStringLiteral("20250320"));
        kqtest::addEntry(s.db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"), "1",
                         QStringLiteral("20250320"));
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        // Typing the number already warned that the inventory is closed, as one of its headers is.
        // That prompt is dropped here so that the later checks start from an empty list.
        s.prompts.clear();
        s.typeEnter("txtContagem", QStringLiteral("1"));
        s.typeEnter("txtLocalização", QStringLiteral("ALMOX01"));
        s.enter("txtItensLoc");
        s.enter("txtQtdLoc");
        // An item that the check does not find is refused; typing a known one fills the
        // description, origin and unit labels and moves on to the lot.
        s.typeEnter("txtCódigoItem", QStringLiteral("SEMPARAM"));
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Código do Item não cadastrado. Verifique e corrija"));
        s.typeEnter("txtCódigoItem", QStringLiteral("TINTA-AZ"));
        QCOMPARE(s.l("lblDescProduto")->text(), QStringLiteral("TINTA AZUL"));
        QCOMPARE(s.l("lblDescProcedencia")->text(), QStringLiteral("F"));
        QCOMPARE(s.l("lblDescUnidMedida")->text(), QStringLiteral("L"));
        QCOMPARE(s.focus(), s.f("txtLote"));

        // A closed entry is refused at the lot; the focus goes back to the item.
        s.typeEnter("txtLote", {});
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Registro do Inventário encerrado. Verique e corrija"));
        QCOMPARE(s.focus(), s.f("txtCódigoItem"));
        // After the refusal insert must stay off, or the closed entry could be stored a second
        // time.
        QVERIFY(s.buttonsOn().filter(QStringLiteral("cmdIncluir")).isEmpty());
        // A new lot: insert mode.
        s.typeEnter("txtLote", QStringLiteral("L9"));
        QVERIFY(s.red("lblLote"));
        QCOMPARE(s.focus(), s.f("txtQuantidade"));
        // The inventory counts as closed (one header is): its deletion stays off.
        QCOMPARE(s.buttonsOn(), (QStringList{"cmdIncluir", "cmdDadosInventario"}));
        // A stored open entry: change mode with its quantity.
        s.typeEnter("txtCódigoItem", QStringLiteral("CHAPA-AC"));
        s.typeEnter("txtLote", QStringLiteral("L1"));
        QCOMPARE(s.f("txtQuantidade")->text(), QStringLiteral("2,500"));
        QCOMPARE(s.buttonsOn(), (QStringList{"cmdAlterar", "cmdExcluir", "cmdDadosInventario"}));
        // An entry under a closed header: refused, the focus goes to the number.
        s.typeEnter("txtLocalização", QStringLiteral("ALMOX02"));
        s.typeEnter("txtCódigoItem", QStringLiteral("TINTA-AZ"));
        s.typeEnter("txtLote", {});
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Inventário encerrado. Verique e corrija"));
        QCOMPARE(s.focus(), s.f("txtNumInventario"));
    }

    void quantities_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty expected text stands for a refusal; otherwise it is the reformatted quantity.
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("letters") << "x" << "";
        // Fourteen digits before the comma are the limit: 99999999999999 is accepted and one more,
        // with its fifteen digits, is refused.
        QTest::newRow("widest") << "99999999999999" << "99.999.999.999.999,000";
        QTest::newRow("too wide") << "100000000000000" << "";
        // The text has 16 characters and the field takes 15, so the last 5 is dropped and
        // 1234567890,1234 is rounded to three decimals.
        QTest::newRow("typing stops at 15") << "1234567890,12345" << "1.234.567.890,123";
        // The third decimal is rounded and not cut: 1,23456 becomes 1,235.
        QTest::newRow("decimals") << "1,23456" << "1,235";
    }
    void quantities()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Sheet s;
        // TINTA-AZ is not stored at ALMOX01, so the sheet is in insert mode. That is why an
        // accepted quantity moves the focus to cmdIncluir.
        s.key(QStringLiteral("1"), QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {});
        s.prompts.clear();
        s.typeEnter("txtQuantidade", typed);
        if (shown.isEmpty()) {
            QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Quantidade inválida, verifique e corrija"));
            QCOMPARE(s.prompts.shown.last().icon, Prompter::Icon::None);
            QCOMPARE(s.focus(), s.f("txtQuantidade"));
        } else {
            QVERIFY(s.prompts.shown.isEmpty());
            QCOMPARE(s.f("txtQuantidade")->text(), shown);
            QCOMPARE(s.focus(), s.b("cmdIncluir"));
        }
    }

    // Insert, change and delete as a user does them, with the header and the information row.
    void insertChangeDelete()
    {
        Sheet s;
        s.key(QStringLiteral("1"), QStringLiteral("ALMOX02"), QStringLiteral("TINTA-AZ"), QStringLiteral("L5"));
        // The totals are typed without Enter, so they are still unpadded when insert is clicked.
        // The header must nevertheless be stored with 00003 and 40.
        s.type("txtItensLoc", QStringLiteral("3"));
        s.type("txtQtdLoc", QStringLiteral("40"));
        s.typeEnter("txtQuantidade", QStringLiteral("7,25"));
        s.click("cmdIncluir");
        // ALMOX02 had no header before; the first entry there creates it along with itself.
        QCOMPARE(kqtest::headers(s.db, Inv), (QStringList{"ALMOX01", "ALMOX02"}));
        QVERIFY(kqtest::entries(s.db, Inv).contains(QStringLiteral("ALMOX02/TINTA-AZ/L5/1=7.250")));
        QCOMPARE(kqtest::countRows(s.db, QStringLiteral("SELECT COUNT(*) FROM ADMAINVH WHERE AINVH_LOCALIZACAO = 'ALMOX02'"
                                                        " AND AINVH_QTD_ITEN_INF = '00003' AND AINVH_SOMA_QTD_INF = 40")),
                 1);
        // After an insert the focus goes to the item, ready for the next entry at the same count
        // and location.
        QCOMPARE(s.focus(), s.f("txtCódigoItem"));
        QCOMPARE(s.w->label(QStringLiteral("txtItensDigitadosLoc"))->text(), QStringLiteral("1"));
        // One entry stored against 3 items stated gives -2.
        QCOMPARE(s.w->label(QStringLiteral("txtDiferençaItensLoc"))->text(), QStringLiteral("-2"));
        // The grid holds count 1 of the whole inventory, ordered by item: CHAPA-AC with L1,
        // PARAFUSO-10 without a lot and the new TINTA-AZ with L5.
        QCOMPARE(s.gridColumn(3), (QStringList{"L1", "", "L5"}));
        QVERIFY(s.prompts.shown.isEmpty());

        // Change it.
        s.typeEnter("txtCódigoItem", QStringLiteral("TINTA-AZ"));
        s.typeEnter("txtLote", QStringLiteral("L5"));
        s.typeEnter("txtQuantidade", QStringLiteral("8"));
        s.click("cmdAlterar");
        QVERIFY(kqtest::entries(s.db, Inv).contains(QStringLiteral("ALMOX02/TINTA-AZ/L5/1=8.000")));
        // The header's counted totals are those of the location's entries after the change.
        QCOMPARE(kqtest::countRows(s.db, QStringLiteral("SELECT COUNT(*) FROM ADMAINVH WHERE AINVH_LOCALIZACAO = 'ALMOX02'"
                                                        " AND AINVH_QTD_ITENS_LT = '1' AND AINVH_SOMA_QTD_LT = 8")),
                 1);

        // Delete it: the location's header goes with its last entry.
        s.typeEnter("txtCódigoItem", QStringLiteral("TINTA-AZ"));
        s.typeEnter("txtLote", QStringLiteral("L5"));
        s.click("cmdExcluir");
        QCOMPARE(kqtest::headers(s.db, Inv), QStringList{"ALMOX01"});
        QVERIFY(s.prompts.shown.isEmpty());

        // The last entries of the last location take the information row with them.
        for (const auto &[count, item, lot] : {std::tuple{"1", "PARAFUSO-10", ""}, std::tuple{"1", "CHAPA-AC", "L1"},
                                                std::tuple{"2", "CHAPA-AC", "L1"}}) {
            s.key(QString::fromLatin1(count), QStringLiteral("ALMOX01"), QString::fromLatin1(item), QString::fromLatin1(lot));
            s.click("cmdExcluir");
        }
        QVERIFY(kqtest::headers(s.db, Inv).isEmpty());
        QCOMPARE(kqtest::countRows(s.db, QStringLiteral("SELECT COUNT(*) FROM INFOKQINVE")), 0);
        // The number stays in its field although nothing is stored under it any more.
        QCOMPARE(s.f("txtNumInventario")->text(), Inv);
    }

    // Another user stored the same entry between the lot check and the click: the sheet shows
    // the stored entry in change mode and says so.
    void insertTakenMeanwhile()
    {
        Sheet s;
        s.key(QStringLiteral("1"), QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {});
        s.typeEnter("txtQuantidade", QStringLiteral("5"));
        // This row goes straight into the database, so the window still believes the entry is new.
        // The stored 4 must win over the typed 5.
        kqtest::addEntry(s.db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"), "4");
        s.click("cmdIncluir");
        QCOMPARE(s.prompts.lastMessage(),
                 QStringLiteral("Registro já incluído por outro usuário. Verifique a quantidade e altere se necessário"));
        QVERIFY(kqtest::entries(s.db, Inv).contains(QStringLiteral("ALMOX01/TINTA-AZ//1=4.000")));
        QVERIFY(s.b("cmdAlterar")->isEnabled());
        QVERIFY(!s.b("cmdIncluir")->isEnabled());
        QCOMPARE(s.f("txtQuantidade")->text(), QStringLiteral("4,000"));
        QVERIFY(s.w->isVisible());
    }

    // Between the lot's check and the click, the reconciliation took the inventory or closed
    // it: "&Incluir", "&Alterar" and "&Excluir" write nothing and say why. The entry deleted is
    // the last of its location, whose header would go with it.
    void writesRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // The lock row stands for another program holding the inventory. Its key joins '01', the
        // unit padded to eight characters and the ten-digit number, so it has to match exactly.
        // The holder's name is padded in the row but appears without blanks in the message.
        const QString held = QStringLiteral(
            "INSERT INTO GRLALOCK VALUES ('ADMAINVH', '01UNID01  0000000007', 'MARIA          ', 'ZUVKQINVC')");
        // Without a WHERE clause this closes both headers of the test.
        const QString closed = QStringLiteral("UPDATE ADMAINVH SET AINVH_DATA_ENC = '20250320', AINVH_MATR_ENC = 'ADMIN'");
        const QString heldMessage = QStringLiteral("Inventário em conciliação por MARIA. Tente mais tarde.");
        const QString closedMessage = QStringLiteral("Inventário encerrado. Verique e corrija");
        for (const char *action : {"cmdIncluir", "cmdAlterar", "cmdExcluir"}) {
            // Three actions with two states each give six rows, and the row name tells which pair
            // failed.
            QTest::addRow("%s, reconciling", action) << action << held << heldMessage;
            QTest::addRow("%s, closed", action) << action << closed << closedMessage;
        }
    }

    void writesRefused()
    {
        QFETCH(QString, action);
        QFETCH(QString, change);
        QFETCH(QString, message);
        const bool held = change.startsWith(QLatin1String("INSERT"));
        Sheet s;
        kqtest::addHeader(s.db, Inv, QStringLiteral("ALMOX02"));
        kqtest::addEntry(s.db, Inv, QStringLiteral("ALMOX02"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"), "4");
        const bool insert = action == QLatin1String("cmdIncluir");
        // Insert needs an entry that is not stored, so it takes CHAPA-AC without a lot at ALMOX02;
        // change and delete take the stored TINTA-AZ with quantity 4.
        s.key(QStringLiteral("1"), QStringLiteral("ALMOX02"), insert ? QStringLiteral("CHAPA-AC") : QStringLiteral("TINTA-AZ"), {});
        s.typeEnter("txtQuantidade", QStringLiteral("9"));
        // The button must be on before the change, which proves that the later refusal comes from
        // the write itself and not from an earlier check.
        QVERIFY(s.b(qPrintable(action))->isEnabled());
        // The entries are noted before the change and compared after the click: a stored 9 in
        // place of the 4 would show here, just as a missing or an added row would.
        const QStringList entries = kqtest::entries(s.db, Inv);
        s.prompts.clear();
        s.db.exec(change);
        s.click(qPrintable(action));
        // A closed inventory is already refused by the checks that run again before a write
        // ("Inventário encerrado." first); the deletion runs no such checks.
        QCOMPARE(s.prompts.lastMessage(), message);
        if (held || action == QLatin1String("cmdExcluir"))
            QCOMPARE(s.prompts.shown.size(), 1);
        QCOMPARE(s.prompts.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(kqtest::entries(s.db, Inv), entries);
        // Deleting the last entry of ALMOX02 would normally take its header along, so the refusal
        // has to protect both.
        QCOMPARE(kqtest::headers(s.db, Inv), (QStringList {"ALMOX01", "ALMOX02"}));
        QCOMPARE(kqtest::countRows(s.db, QStringLiteral("SELECT COUNT(*) FROM INFOKQINVE")), 1);
        // After a refusal the window must stay usable: it is still open, and the user can clear it
        // or leave.
        QVERIFY(s.b("cmdLimpar")->isEnabled());
        QVERIFY(s.b("cmdFim")->isEnabled());
        QVERIFY(s.w->isVisible());
    }

    void removeInventory()
    {
        Sheet s;
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        // The No answers the first click, which must leave all three entries in place. The two
        // later clicks both have a Yes ready, so what stops the second one is the closing and not
        // the answer.
        s.prompts.answers = {Prompter::Answer::No, Prompter::Answer::Yes, Prompter::Answer::Yes};
        s.click("cmdExcluirInventario");
        QCOMPARE(s.prompts.shown.last().kind, QStringLiteral("question"));
        QCOMPARE(s.prompts.shown.last().title, QStringLiteral("ATENÇÃO!"));
        QCOMPARE(s.prompts.shown.last().text,
                 QStringLiteral("Todas as informações referentes ao inventário serão excluídas.\n\rDeseja prosseguir?"));
        QCOMPARE(kqtest::entries(s.db, Inv).size(), 3);

        // Closed by the reconciliation meanwhile: nothing goes.
        s.db.exec(QStringLiteral("UPDATE ADMAINVH SET AINVH_DATA_ENC = '20250320'"));
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.b("cmdExcluirInventario")->setEnabled(true);   // as the window stood before the closing
        s.click("cmdExcluirInventario");
        QCOMPARE(s.prompts.lastMessage(), QStringLiteral("Inventário encerrado."));
        QCOMPARE(kqtest::entries(s.db, Inv).size(), 3);

        // Eight zeros open the header again, and typing the number makes the window read it and
        // turn the deletion back on.
        s.db.exec(QStringLiteral("UPDATE ADMAINVH SET AINVH_DATA_ENC = '00000000'"));
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.click("cmdExcluirInventario");
        QVERIFY(kqtest::entries(s.db, Inv).isEmpty());
        QVERIFY(kqtest::headers(s.db, Inv).isEmpty());
        QCOMPARE(kqtest::countRows(s.db, QStringLiteral("SELECT COUNT(*) FROM INFOKQINVE")), 0);
        // With the inventory gone, the focus goes to cmdFim and not back to the number.
        QCOMPARE(s.focus(), s.b("cmdFim"));
    }

    void gridSortAndDoubleClick()
    {
        Sheet s;
        // Quantities 2.5, 10 and 9 are chosen so that the kind of sorting shows: as texts, 10,000
        // would come before 2,500 and 9,000.
        kqtest::addEntry(s.db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {}, QStringLiteral("1"), "9");
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.typeEnter("txtContagem", QStringLiteral("1"));
        platform::FlexGrid *g = s.w->grid();
        QCOMPARE(s.gridColumn(4), (QStringList{"2,500", "10,000", "9,000"}));
        // Puts the grid's current cell on the title and then clicks in its middle. Titles are row
        // 0 of the grid's own model, not a separate header widget, so the position comes from that
        // model index.
        auto clickTitle = [&](int col) {
            g->setRow(0);
            g->setCol(col);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, col)).center());
        };
        clickTitle(4);   // quantities as numbers, ascending first
        QCOMPARE(s.gridColumn(4), (QStringList{"2,500", "9,000", "10,000"}));
        clickTitle(1);   // the flag has flipped: texts now ascending
        QCOMPARE(s.gridColumn(1), (QStringList{"CHAPA-AC", "PARAFUSO-10", "TINTA-AZ"}));
        // The direction belongs to one flag for the whole grid and turns with each click, so a
        // second click on the same title reverses the order.
        clickTitle(1);
        QCOMPARE(s.gridColumn(1), (QStringList{"TINTA-AZ", "PARAFUSO-10", "CHAPA-AC"}));

        // After the descending sort CHAPA-AC is in row 3, the last one. The signal is sent
        // directly, and the sheet takes the entry from the current row, not from a mouse position.
        g->setRow(3);
        g->setCol(0);
        emit g->DblClick();
        QCOMPARE(s.f("txtCódigoItem")->text().trimmed(), QStringLiteral("CHAPA-AC"));
        QCOMPARE(s.f("txtLote")->text().trimmed(), QStringLiteral("L1"));
        QCOMPARE(s.f("txtQuantidade")->text(), QStringLiteral("2,500"));
        QCOMPARE(s.l("lblDescProduto")->text(), QStringLiteral("CHAPA DE ACO"));
        // A double click does the work of typing item and lot: it loads the entry, turns change
        // mode on and leaves the focus on the quantity.
        QVERIFY(s.b("cmdAlterar")->isEnabled());
        QCOMPARE(s.focus(), s.f("txtQuantidade"));
    }

    // The information window takes the sheet's number and gives the sheet back when it closes.
    void handOverToInformation()
    {
        Sheet s;
        s.typeEnter("txtNumInventario", QStringLiteral("7"));
        s.click("cmdDadosInventario");
        frmMovKQInvI *info = s.information();
        QVERIFY(info);
        // Makes the window active as it would be on a real desktop and lets its events run before
        // its fields are read.
        QApplication::setActiveWindow(info);
        Sheet::settle();
        QCOMPARE(info->numberField()->text(), Inv);
        QVERIFY(!s.w->isEnabled());
        // Inventory 7 has an information row, so the window opens ready to change it.
        QVERIFY(info->button(QStringLiteral("cmdAlterar"))->isEnabled());
        info->closeWindow();
        Sheet::settle();
        QVERIFY(s.w->isEnabled());
        // The information window's own menu item must be available again once the window has
        // closed.
        QVERIFY(!s.frame.disabledMenuItems.contains(QStringLiteral("mnuMovKQInvI")));
    }

    // The sheet opens in a frame that does not resize, before its grid shows: the frame is as
    // large as the whole window with its grid, so that once the grid shows every field and
    // button keeps the room it needs, inside the frame, and nothing overlaps.
    void fixedFrameHoldsTheGrid()
    {
        // This test needs the real main window with its MDI area, so it builds its data without
        // the Sheet fixture. The database is declared first and therefore destroyed last, after
        // the windows that use it.
        kqtest::TestDb db;
        kqtest::addInventoryReferences(db);
        kqtest::addInformation(db, Inv);
        kqtest::addHeader(db, Inv, QStringLiteral("ALMOX01"));
        kqtest::addEntry(db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "10");
        kqtest::ScriptedPrompter prompts;
        frame::mdiMain main;
        services::session().ArrangeWindows = QStringLiteral("N");
        main.resize(1400, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.menuItem(QStringLiteral("mnuMovKQInv"))->trigger();
        auto *w = qobject_cast<frmMovKQInv *>(main.openWindow(QStringLiteral("mnuMovKQInv")));
        QVERIFY(w);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->minimumSize(), sub->maximumSize());   // a frame that does not resize
        QApplication::processEvents();
        QVERIFY(!w->grid()->isVisible());
        // The size is noted while the grid is still hidden. Typing the count shows the grid, and
        // the frame must then hold it without having grown.
        const QSize opened = sub->size();

        kqtest::typeEnter(w->field(QStringLiteral("txtNumInventario")), QStringLiteral("7"));
        kqtest::typeEnter(w->field(QStringLiteral("txtContagem")), QStringLiteral("1"));
        QApplication::processEvents();
        QVERIFY(w->grid()->isVisible());
        QCOMPARE(sub->size(), opened);
        QVERIFY(w->grid()->height() >= w->grid()->minimumSizeHint().height());
        const QRect inside = w->rect();
        // Labels and fields count only if they are visible, and labels without text are skipped,
        // as they have nothing to cut off. The buttons are all taken.
        QList<QWidget *> controls;
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (e->isVisible())
                controls << e;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            controls << b;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty())
                controls << l;
        for (QWidget *c : controls) {
            // Controls may sit in nested containers, so their positions are converted to the
            // window's coordinates before they are compared with its area and with the grid.
            const QRect at(c->mapTo(w, QPoint()), c->size());
            QVERIFY2(inside.contains(at), qPrintable(c->objectName()));
            QVERIFY2(c->height() >= c->minimumSizeHint().height() && c->width() >= c->minimumSizeHint().width(),
                     qPrintable(c->objectName() + QStringLiteral(" %1x%2").arg(c->width()).arg(c->height())));
            // Overlap with the grid is tested for buttons and fields; labels are only checked for
            // room and for lying inside the window.
            if (qobject_cast<QPushButton *>(c) || qobject_cast<QLineEdit *>(c))
                QVERIFY2(!at.intersects(QRect(w->grid()->mapTo(w, QPoint()), w->grid()->size())),
                         qPrintable(c->objectName()));
        }
        const QStringList buttons {"cmdIncluir", "cmdExcluir", "cmdAlterar", "cmdDadosInventario", "cmdExcluirInventario",
                                   "cmdLimpar", "cmdFim"};
        for (int i = 0; i + 1 < buttons.size(); ++i) {
            QPushButton *left = w->button(buttons.at(i));
            QPushButton *right = w->button(buttons.at(i + 1));
            // QRect::right() is the last pixel inside the button, so buttons that just touch still
            // pass: one covering 0 to 99 and the next starting at 100.
            QVERIFY2(left->geometry().right() < right->geometry().left(), qPrintable(buttons.at(i)));
        }
        // No Sheet destructor runs here, so information windows that were opened are deleted by
        // hand.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<frmMovKQInvI *>(top))
                delete top;
    }

    void clearWindow()
    {
        Sheet s;
        // A complete stored entry is loaded first, so that every field checked below has held a
        // value and the change buttons have been on.
        s.key(QStringLiteral("1"), QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), QStringLiteral("L1"));
        s.click("cmdLimpar");
        for (const char *n : {"txtNumInventario", "txtContagem", "txtLocalização", "txtCódigoItem", "txtLote", "txtQuantidade"})
            QVERIFY2(s.f(n)->text().isEmpty(), n);
        QVERIFY(s.buttonsOn().isEmpty());
        QCOMPARE(s.w->label(QStringLiteral("txtItensDigitadosInv"))->text(), QStringLiteral("0"));
        QCOMPARE(s.focus(), s.f("txtNumInventario"));
        QVERIFY(!s.red("lblNumInventario"));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included at
// the end.
QTEST_MAIN(TstInventorySheet)
#include "tst_inventorysheet.moc"
