// kq-test: odbc
#include "inventory/frmConKQIvC.h"
#include "inventory/frmConKQIxE.h"
#include "inventory/frmMovKQInv.h"
#include "inventory/frmMovKQInvI.h"
#include "platform/FlexGrid.h"
#include "services/ItemSearch.h"
#include "services/LookupDialog.h"
#include "services/modCode.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"
#include "tests/inventory/InventoryFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using inventory::frmConKQIvC;
using inventory::frmConKQIxE;
using inventory::frmMovKQInv;
using inventory::frmMovKQInvI;
using kqtest::Inv;
using kqtest::pad;
using platform::FlexGrid;

// The F2, F3 and F4 lists of the inventory windows: which rows a list shows for the keys typed,
// and that the row chosen is written into the field that asked, which then checks it as typed.
namespace {

// What a list showed: its title and its codes, trimmed.
struct Listed
{
    // Held exactly as the dialog sets it, so the expected titles must match letter for letter: the
    // sheet's list is "Selecione um Inventario", that of the comparison windows "Selecione um
    // Inventário".
    QString title;
    QStringList codes;
};

// Answers the modal dialog of type Dialog once it shows: `act` drives it; still open afterwards,
// it is cancelled. The answer is given up when `key` ends without such a dialog.
template <class Dialog>
void pressKey(QWidget *field, Qt::Key key, const std::function<void(Dialog *)> &act)
{
    // The helper takes the action before the key, the reverse of this function's own order. The
    // key press returns once the dialog has been dealt with, so an action may capture the caller's
    // locals by reference.
    kqtest::pressForModal<Dialog>(field, act, key);
    // The window is the active one again once the list has gone.
    QApplication::setActiveWindow(field->window());
}

// Gives the point in viewport coordinates, which is why the callers click on g.viewport() and not
// on the grid itself. The model's row numbers are the grid's own, so the row found through
// TextMatrix can be passed on unchanged.
QPoint cellCentre(const FlexGrid &g, int row, int col)
{
    return g.visualRect(g.model()->index(row, col)).center();
}

// Presses `key` in `field`, reads the lookup list it opens and double-clicks the row whose code
// is `choose` (none: the list is cancelled).
Listed lookup(QWidget *field, Qt::Key key, const QString &choose)
{
    // Filled while the list is open. If the key opens no list, it stays empty and the caller's
    // comparison of the title fails.
    Listed out;
    pressKey<services::LookupDialog>(field, key, [&](services::LookupDialog *d) {
        out.title = d->windowTitle();
        FlexGrid *g = d->grid();
        // Stays -1 when no code matches, which row 0 could not express as clearly since it is a
        // row of the grid too.
        int row = -1;
        // Row 0 is passed over, so a grid with nothing below it gives an empty list of codes. The
        // loop runs to the end even after a match, because the caller compares the whole list and
        // its order.
        for (int r = 1; r < g->Rows(); ++r) {
            // Codes are trimmed before they are compared, so `choose` has to be given without
            // padding. Should a code stand twice in the list, the later row is the one clicked.
            out.codes << g->TextMatrix(r, 0).trimmed();
            if (out.codes.last() == choose)
                row = r;
        }
        // The click comes last, after the title and codes are read, because choosing a row may
        // close the list. With no match nothing is clicked and pressKey cancels the list.
        if (row > 0)
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(*g, row, 0));
    });
    return out;
}

// The counting sheet over inventory 7: count 1 at ALMOX01, counts 2 and 3 at ALMOX01 and ALMOX02,
// an inventory 8, and stock lots of the plate at both locations.
struct Sheet : kqtest::OpenWindow<frmMovKQInv>
{
    // All rows are stored before the window opens. They are spread so that a list that ignored the
    // inventory, the count, the location or the item would show a code too many.
    Sheet()
    {
        // The items and locations come from here. QUARENTENA, for one, is named by no header or
        // entry below and is still expected in the F2 list of locations.
        kqtest::addInventoryReferences(db);
        kqtest::addInformation(db, Inv);
        kqtest::addInformation(db, QStringLiteral("0000000008"));
        kqtest::addHeader(db, Inv, QStringLiteral("ALMOX01"));
        kqtest::addHeader(db, Inv, QStringLiteral("ALMOX02"));
        kqtest::addHeader(db, QStringLiteral("0000000008"), QStringLiteral("ALMOX01"));
        // Count 4 exists in inventory 8 alone. The F2 list of counts for inventory 7 must
        // therefore be 1, 2, 3 without a 4.
        kqtest::addEntry(db, QStringLiteral("0000000008"), QStringLiteral("ALMOX01"), QStringLiteral("TINTA-AZ"), {},
                         QStringLiteral("4"), "1");
        const QString a1 = QStringLiteral("ALMOX01"), a2 = QStringLiteral("ALMOX02");
        const QString screw = QStringLiteral("PARAFUSO-10"), plate = QStringLiteral("CHAPA-AC"),
                      paint = QStringLiteral("TINTA-AZ");
        // The screw is counted in count 1 only, so it belongs to the item list of count 1 and must
        // be missing from those of count 2.
        kqtest::addEntry(db, Inv, a1, screw, {}, QStringLiteral("1"), "10");
        kqtest::addEntry(db, Inv, a1, plate, QStringLiteral("L1"), QStringLiteral("1"), "2.5");
        // In count 2 the plate is the one item at ALMOX01. The paint of that count lies at
        // ALMOX02, which is what tells F4 from F3 in the item field.
        kqtest::addEntry(db, Inv, a1, plate, QStringLiteral("L1"), QStringLiteral("2"), "3");
        // Lot L2 is counted but has no stock balance: F3 in the lot field lists it, F2 does not.
        // As it lies at ALMOX02, F4 at ALMOX01 leaves it out as well.
        kqtest::addEntry(db, Inv, a2, plate, QStringLiteral("L2"), QStringLiteral("2"), "4");
        kqtest::addEntry(db, Inv, a2, paint, {}, QStringLiteral("2"), "1");
        // Lot L4 appears in count 3 only and must stay out of the lot lists asked for with count
        // 2.
        kqtest::addEntry(db, Inv, a2, plate, QStringLiteral("L4"), QStringLiteral("3"), "1");
        kqtest::addBalance(db, plate, a1, QStringLiteral("L1"), QStringLiteral("5"));
        // Lot L3 is the opposite of L2: in stock but never counted, so only F2 lists it. It also
        // lies away from ALMOX01, so F2 is seen not to narrow by the location typed.
        kqtest::addBalance(db, plate, a2, QStringLiteral("L3"), QStringLiteral("1"));
        kqtest::addBalance(db, screw, a1, {}, QStringLiteral("10"));
        // A stock movement of the plate: the item search lists the items that have one.
        db.exec(QStringLiteral("INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO,"
                               " ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE) VALUES ('01', 'UNID01  ',"
                               " 'CHAPA-AC        ', 'NF   ', '0000000001', 'ALMOX01   ', 'L1             ')"));
        // The window opens last, over rows that are already there.
        show(new frmMovKQInv);
    }
    // Closes any information window still open as a top-level widget. This body runs before the
    // base class is destroyed, so such a window goes while the base's database still exists.
    ~Sheet()
    {
        // topLevelWidgets returns a list by value, so deleting a window does not change the list
        // being walked.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<frmMovKQInvI *>(top))
                delete top;
    }
    QLineEdit *f(const QString &name) { return w->field(name); }
    // Field names such as txtLocalização hold accented letters, and the narrow literal carries
    // them as UTF-8. Decoded any other way the name would not match the field.
    void typeEnter(const char *name, const QString &text) { kqtest::typeEnter(f(QString::fromUtf8(name)), text); }
    // Types the key up to the field: the number, the count, the location with its typed totals
    // and the item, as far as `field` needs.
    void reach(const QString &field, const QString &count, const QString &location, const QString &item)
    {
        const QStringList order = {QStringLiteral("txtNumInventario"), QStringLiteral("txtContagem"),
                                   QStringLiteral("txtLocalização"), QStringLiteral("txtCódigoItem"),
                                   QStringLiteral("txtLote")};
        // The position in the list says how much to type. For txtCódigoItem it is 3, so the
        // number, the count and the location are typed and the item is not. A name outside the
        // list gives -1: nothing is typed and the focus check below decides.
        const int stage = int(order.indexOf(field));
        if (stage >= 1)
            typeEnter("txtNumInventario", QStringLiteral("7"));
        if (stage >= 2)
            typeEnter("txtContagem", count);
        if (stage >= 3) {
            // The location is followed by two fields for the typed totals. Enter alone passes them
            // with what they hold, and the focus reaches the item only after both.
            typeEnter("txtLocalização", location);
            QTest::keyClick(f(QStringLiteral("txtItensLoc")), Qt::Key_Return);
            QTest::keyClick(f(QStringLiteral("txtQtdLoc")), Qt::Key_Return);
        }
        if (stage >= 4)
            typeEnter("txtCódigoItem", item);
        // A failing QCOMPARE returns from this helper only. The test is marked as failed, yet the
        // caller goes on with its next statement.
        QCOMPARE(focus(), f(field));
    }
};

} // namespace

// The three table-driven tests take the same course: type the fields before the one that asks,
// press the key, pick a row, then compare the title, the codes, the text written and the field
// that has the focus. Each table row builds its own fixture and window.
class TstInventoryLookups : public QObject
{
    Q_OBJECT

private slots:
    // Every list of the sheet: its rows for the key typed so far; the row chosen lands in the
    // field, whose check then runs as if typed (the focus moves on).
    void sheetLists_data()
    {
        QTest::addColumn<QString>("field");
        // The key travels as an int and is cast back to Qt::Key when it is used.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("choose");
        // What the field holds after the choice. Locations, items and lots come back padded to
        // their width: ALMOX02 is 7 letters and gets 3 blanks to make 10.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("next");
        // These are names of fields, for the columns "field" and "next". The count, location and
        // item to type are given as literals or as `plate`.
        const QString number = QStringLiteral("txtNumInventario"), count = QStringLiteral("txtContagem"),
                      location = QStringLiteral("txtLocalização"), item = QStringLiteral("txtCódigoItem"),
                      lot = QStringLiteral("txtLote");
        const QString plate = QStringLiteral("CHAPA-AC");
        QTest::newRow("F2 number: the inventories") << number << int(Qt::Key_F2) << "" << "" << ""
                                                    << "Selecione um Inventario" << QStringList{Inv, "0000000008"}
                                                    << Inv << Inv << count;
        // The count column is empty because reach types a count only for the fields after it.
        QTest::newRow("F2 count: the inventory's counts") << count << int(Qt::Key_F2) << "" << "" << ""
                                                          << "Selecione uma Contagem para o Inventário"
                                                          << QStringList{"1", "2", "3"} << "2" << "2" << location;
        QTest::newRow("F2 location: all but the expedition ones")
            << location << int(Qt::Key_F2) << "1" << "" << "" << "Selecione uma Localização"
            << QStringList{"ALMOX01", "ALMOX02", "QUARENTENA"} << "ALMOX02" << pad("ALMOX02", 10)
            << "txtItensLoc";
        QTest::newRow("F3 location: those the count holds, count 1")
            << location << int(Qt::Key_F3) << "1" << "" << "" << "Selecione uma Localização" << QStringList{"ALMOX01"}
            << "ALMOX01" << pad("ALMOX01", 10) << "txtItensLoc";
        // With count 2 the same key adds ALMOX02, where that count has the plate and the paint.
        // Count 1 above has entries at ALMOX01 alone.
        QTest::newRow("F3 location: those the count holds, count 2")
            << location << int(Qt::Key_F3) << "2" << "" << "" << "Selecione uma Localização"
            << QStringList{"ALMOX01", "ALMOX02"} << "ALMOX02" << pad("ALMOX02", 10) << "txtItensLoc";
        // ALMOX01 is typed, yet the paint counted only at ALMOX02 is listed and can be chosen: F3
        // takes the count and not the location.
        QTest::newRow("F3 item: the count's items anywhere")
            << item << int(Qt::Key_F3) << "2" << "ALMOX01" << "" << "Selecione uma Código de Item"
            << QStringList{plate, "TINTA-AZ"} << "TINTA-AZ" << pad("TINTA-AZ", 16) << lot;
        QTest::newRow("F4 item: the count's items at the location")
            << item << int(Qt::Key_F4) << "2" << "ALMOX01" << "" << "Selecione uma Código de Item" << QStringList{plate}
            << plate << pad(plate, 16) << lot;
        // The list is in code order. The plate precedes the screw although the screw was stored
        // first.
        QTest::newRow("F4 item: another count at the location")
            << item << int(Qt::Key_F4) << "1" << "ALMOX01" << "" << "Selecione uma Código de Item"
            << QStringList{plate, "PARAFUSO-10"} << "PARAFUSO-10" << pad("PARAFUSO-10", 16) << lot;
        QTest::newRow("F2 lot: the item's stock lots") << lot << int(Qt::Key_F2) << "2" << "ALMOX01" << plate
                                                       << "Selecione um Lote" << QStringList{"L1", "L3"} << "L1"
                                                       << pad("L1", 15) << "txtQuantidade";
        QTest::newRow("F3 lot: the item's lots in the count")
            << lot << int(Qt::Key_F3) << "2" << "ALMOX01" << plate << "Selecione um Lote" << QStringList{"L1", "L2"}
            << "L1" << pad("L1", 15) << "txtQuantidade";
        QTest::newRow("F4 lot: the item's lots in the count at the location")
            << lot << int(Qt::Key_F4) << "2" << "ALMOX01" << plate << "Selecione um Lote" << QStringList{"L1"} << "L1"
            << pad("L1", 15) << "txtQuantidade";
    }
    void sheetLists()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, count);
        QFETCH(QString, location);
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QStringList, codes);
        QFETCH(QString, choose);
        QFETCH(QString, written);
        QFETCH(QString, next);
        // A new sheet for each table row, so the text typed for one row cannot reach the next.
        Sheet s;
        s.reach(field, count, location, item);
        const Listed listed = lookup(s.f(field), Qt::Key(key), choose);
        QCOMPARE(listed.title, title);
        QCOMPARE(listed.codes, codes);
        // Polled instead of compared once, because the text and the focus may change only after
        // the list has closed and further events have run.
        QTRY_COMPARE(s.f(field)->text(), written);
        QTRY_COMPARE(s.focus(), s.f(next));
    }

    // F2 in the sheet's item field: the item search, whose choice goes into the item field and is
    // checked there (its description shown, the lot next).
    void sheetItemSearch()
    {
        Sheet s;
        // Count 1 at ALMOX01 is typed and the item left empty, so the focus stands in the item
        // field when F2 is pressed.
        s.reach(QStringLiteral("txtCódigoItem"), QStringLiteral("1"), QStringLiteral("ALMOX01"), {});
        QStringList listed;
        pressKey<services::ItemSearch>(s.f(QStringLiteral("txtCódigoItem")), Qt::Key_F2, [&](services::ItemSearch *d) {
            // The query button is clicked before the grid is read, so the rows compared below are
            // those of a finished search with no filter typed.
            QTest::mouseClick(d->cmdConsultar, Qt::LeftButton);
            for (int r = 1; r < d->grid()->Rows(); ++r)
                listed << d->grid()->TextMatrix(r, 0).trimmed();
            // Row 1 is clicked whatever it holds. The comparison after the dialog tells whether it
            // was the plate.
            QTest::mouseDClick(d->grid()->viewport(), Qt::LeftButton, {}, cellCentre(*d->grid(), 1, 0));
        });
        // Compared out here because a failing QCOMPARE returns from the function it stands in,
        // which inside the action would be the lambda and not the test. One code is expected, as
        // only the plate has a stock movement.
        QCOMPARE(listed, QStringList{"CHAPA-AC"});
        QTRY_COMPARE(s.f(QStringLiteral("txtCódigoItem"))->text(), pad("CHAPA-AC", 16));
        QTRY_COMPARE(s.focus(), s.f(QStringLiteral("txtLote")));
        // The description was never typed or clicked. It shows that the item was looked up after
        // the choice.
        QCOMPARE(s.w->label(QStringLiteral("lblDescProduto"))->text(), QStringLiteral("CHAPA DE ACO"));
        // The other fields keep what they held.
        QCOMPARE(s.f(QStringLiteral("txtLocalização"))->text(), pad("ALMOX01", 10));
        QCOMPARE(s.f(QStringLiteral("txtLote"))->text(), QString());
    }

    // The information window: the inventories, the active users by name and every status; the
    // choice is checked as typed.
    void informationLists_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("next");
        // The test stores headers for both numbers but no information row, so this list must not
        // depend on one.
        QTest::newRow("number") << "txtNumInventario" << "Selecione um Inventario" << QStringList{Inv, "0000000008"}
                                << Inv << Inv << "txtDataIni";
        QTest::newRow("responsible") << "txtResponsavel" << "Selecione uma Matrícula" << QStringList{"MARIA", "TESTE"}
                                     << "MARIA" << pad("MARIA", 15) << "txtStatus";
        QTest::newRow("status") << "txtStatus" << "Selecione um Status" << QStringList{"01", "02", "09"} << "02" << "02"
                                << "txtObjetivo";
    }
    void informationLists()
    {
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QStringList, codes);
        QFETCH(QString, choose);
        QFETCH(QString, written);
        QFETCH(QString, next);
        // The plain window fixture is used here instead of Sheet, so the test stores its own rows
        // before the window is shown.
        kqtest::OpenWindow<frmMovKQInvI> s;
        kqtest::addInventoryReferences(s.db);
        kqtest::addHeader(s.db, Inv, QStringLiteral("ALMOX01"));
        kqtest::addHeader(s.db, QStringLiteral("0000000008"), QStringLiteral("ALMOX02"));
        kqtest::addEntry(s.db, Inv, QStringLiteral("ALMOX01"), QStringLiteral("PARAFUSO-10"), {}, QStringLiteral("1"), "1");
        s.show(new frmMovKQInvI);
        // Lets the events of the window being shown run before the first key is sent.
        QCoreApplication::processEvents();
        const auto f = [&](const QString &name) { return s.w->findChild<QLineEdit *>(name); };
        // The date is taken from the server's clock and typed as day, month and year without
        // separators: 15 March 2025 is typed as 15032025.
        const QString today = modCode::ServerNow().date().toString(QStringLiteral("ddMMyyyy"));
        // The key and the fields before the one that asks, each with Enter.
        const QStringList before = {QStringLiteral("txtNumInventario"), QStringLiteral("txtDataIni"),
                                    QStringLiteral("txtResponsavel")};
        // Read side by side with `before`: the text at a position is typed into the field at that
        // position, so both lists need the same order and length.
        const QStringList typed = {QStringLiteral("7"), today, QStringLiteral("TESTE")};
        // Stops at the field that asks. txtStatus is not in the list, so for it all three fields
        // are typed.
        for (int i = 0; i < before.size() && before.at(i) != field; ++i)
            kqtest::typeEnter(f(before.at(i)), typed.at(i));
        QCOMPARE(s.focus(), f(field));
        const Listed listed = lookup(f(field), Qt::Key_F2, choose);
        QCOMPARE(listed.title, title);
        QCOMPARE(listed.codes, codes);
        QTRY_COMPARE(f(field)->text(), written);
        QTRY_COMPARE(s.focus(), f(next));
        // Only the status has a name shown beside it to compare, here that of the chosen code 02.
        if (field == QLatin1String("txtStatus"))
            QCOMPARE(s.w->statusName()->text(), QStringLiteral("EM CONCILIACAO"));
    }

    // The comparisons: the inventories, the inventory's counts, and the locations and items
    // that the counts typed hold (a range keeps its code trimmed).
    void comparisonLists_data()
    {
        QTest::addColumn<bool>("counts");   // against another count (else against the stock)
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");    // the counts typed before
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("next");
        const QString number = QStringLiteral("txtNumInventario");
        const QString locationFrom = QStringLiteral("txtLocalInicial"), locationTo = QStringLiteral("txtLocalFinal");
        const QString itemFrom = QStringLiteral("txtProdutoInicial"), itemTo = QStringLiteral("txtProdutoFinal");
        const QString inventory = QStringLiteral("Selecione um Inventário"),
                      count = QStringLiteral("Selecione uma Contagem para o Inventário"),
                      location = QStringLiteral("Selecione uma Localização"), item = QStringLiteral("Selecione um Código de Item");
        const QString screw = QStringLiteral("PARAFUSO-10"), plate = QStringLiteral("CHAPA-AC"),
                      paint = QStringLiteral("TINTA-AZ"), noData = QStringLiteral("SEMDADOS");
        // Both windows get the same six cases, with a prefix that keeps the row names apart. The
        // cases that fit one window only follow the loop.
        for (const bool counts : {false, true}) {
            const char *const w = counts ? "count x count, " : "count x stock, ";
            // Only the count x count window has a second count. In the other the focus goes from
            // the first count straight to the initial location.
            const QString afterCount = counts ? QStringLiteral("txtContagem2") : locationFrom;
            QTest::addRow("%sinventory", w) << counts << number << "" << "" << inventory << QStringList{Inv, "0000000008"}
                                            << Inv << Inv << "txtContagem1";
            QTest::addRow("%sfirst count", w) << counts << "txtContagem1" << "" << "" << count << QStringList{"1", "2", "3"}
                                              << "3" << "3" << afterCount;
            QTest::addRow("%slocations of count 2", w) << counts << locationFrom << "2" << "1" << location
                                                       << QStringList{"ALMOX01", "ALMOX02"} << "ALMOX02"
                                                       << "ALMOX02" << locationTo;
            QTest::addRow("%sfinal location", w) << counts << locationTo << "1" << "2" << location
                                                 << QStringList{"ALMOX01", "ALMOX02"} << "ALMOX01" << "ALMOX01"
                                                 << itemFrom;
            // Against another count the items of both counts are joined. Count 1 holds the plate,
            // the screw and SEMDADOS, and count 3 holds the screw and the paint, which gives four
            // codes with the screw once. Against the stock count 3 is never typed, so the paint is
            // missing.
            QTest::addRow("%sitems of count 1", w) << counts << itemFrom << "1" << "3" << item
                                                   << (counts ? QStringList{plate, screw, noData, paint}
                                                              : QStringList{plate, screw, noData})
                                                   << screw << screw << itemTo;
            // Joining count 3 adds nothing here, as count 2 already holds the screw and the paint.
            // The field is the last one, so no next field is named.
            QTest::addRow("%sitems of count 2", w) << counts << itemTo << "2" << "3" << item
                                                   << (counts ? QStringList{screw, noData, paint}
                                                              : QStringList{screw, noData, paint})
                                                   << noData << noData << "";
        }
        QTest::newRow("count x count, second count") << true << "txtContagem2" << "1" << "" << count
                                                     << QStringList{"1", "2", "3"} << "2" << "2" << locationFrom;
        QTest::newRow("count x count, items of counts 1 and 2") << true << itemFrom << "1" << "2" << item
                                                                << QStringList{plate, screw, noData, paint} << paint
                                                                << paint << itemTo;
        QTest::newRow("count x stock, items of count 3") << false << itemFrom << "3" << "" << item
                                                         << QStringList{screw, paint} << paint << paint << itemTo;
    }
    void comparisonLists()
    {
        QFETCH(bool, counts);
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, title);
        QFETCH(QStringList, codes);
        QFETCH(QString, choose);
        QFETCH(QString, written);
        QFETCH(QString, next);
        // Opened through the base class of both windows, so one test body drives either.
        kqtest::OpenWindow<services::QueryWindow> s;
        kqtest::addComparisonCounts(s.db, Inv);
        kqtest::addHeader(s.db, QStringLiteral("0000000008"), QStringLiteral("ALMOX01"));
        // An entry of another inventory, in a count that inventory 7 lacks, so a list that ignored
        // the number would show a 4.
        kqtest::addEntry(s.db, QStringLiteral("0000000008"), QStringLiteral("ALMOX01"), QStringLiteral("CHAPA-AC"), {},
                         QStringLiteral("4"), "1");
        if (counts)
            s.show(new frmConKQIvC);
        else
            s.show(new frmConKQIxE);
        const auto f = [&](const QString &name) { return s.w->field(name)->edit(); };
        // The fields before the one that asks, in their order, each with Enter.
        QStringList order = {QStringLiteral("txtNumInventario"), QStringLiteral("txtContagem1")};
        // Grows in step with `order`: whatever is added to one must be added to the other at the
        // same place.
        QStringList typed = {QStringLiteral("7"), first};
        if (counts) {
            order << QStringLiteral("txtContagem2");
            typed << second;
        }
        order << QStringLiteral("txtLocalInicial") << QStringLiteral("txtLocalFinal") << QStringLiteral("txtProdutoInicial");
        // The initial location and item are left blank and the final location is ten Z, which
        // sorts after the ALMOX codes. The location range thus leaves out none of them when the
        // items are listed.
        typed << QString() << QStringLiteral("ZZZZZZZZZZ") << QString();
        for (int i = 0; i < order.size() && order.at(i) != field; ++i)
            kqtest::typeEnter(f(order.at(i)), typed.at(i));
        const Listed listed = lookup(f(field), Qt::Key_F2, choose);
        QCOMPARE(listed.title, title);
        QCOMPARE(listed.codes, codes);
        QTRY_COMPARE(f(field)->text(), written);
        // An empty name means that the table row makes no claim about the focus.
        if (!next.isEmpty())
            QTRY_COMPARE(s.focus(), f(next));
        // None of the typing, listing or choosing may have raised a message.
        QVERIFY(s.prompts.shown.isEmpty());
    }
};

// These tests show windows, so they need the QApplication that this macro creates.
QTEST_MAIN(TstInventoryLookups)
#include "tst_inventorylookups.moc"
