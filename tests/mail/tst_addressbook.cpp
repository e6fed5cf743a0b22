// kq-test: odbc
#include "MailFixture.h"

#include "mail/frmMovEMLCx.h"
#include "mail/frmMovEMLEn.h"
#include "platform/FlexGrid.h"

#include <QLabel>

using mail::frmMovEMLCx;
using mail::frmMovEMLEn;
using Fixture = kqtest::MailFixture<frmMovEMLEn>;

namespace {

// Clicks the given button of the composition window and takes the book from addressBook(), which
// can be null; in that case the setup is skipped and null goes back to the caller. The button only
// opens the book: longListRefused opens it with cmdCCo and then fills the To list.
frmMovEMLCx *openBook(Fixture &f, const char *button = "cmdCC")
{
    f.click(button);
    frmMovEMLCx *book = f.w->addressBook();
    if (book) {
        book->setAttribute(Qt::WA_DeleteOnClose, false);
        // Kept after it closes, so that the test reads it; it goes with the composition window.
        QObject::connect(f.w.get(), &QObject::destroyed, [b = QPointer<frmMovEMLCx>(book)] { delete b.data(); });
        // Qt gives the keyboard focus only inside the active window, and listAndSort reads the
        // hint line after a setFocus() on the grid.
        QApplication::setActiveWindow(book);
        f.frame.child = book;
    }
    return book;
}

// Reads one column from row 1 down, because row 0 holds the titles and Rows() counts it. The texts
// are trimmed, so padding does not affect the comparisons.
QStringList column(platform::FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col).trimmed();
    return out;
}

void clickHeader(platform::FlexGrid *g, int col)
{
    // The titles are an ordinary row of the model, so the click goes to the viewport, at the
    // centre of cell (0, col), and not to a header view.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, col)).center());
}

// Makes the first row with this trimmed name the current one. The book's list buttons then add the
// address of that row, although the column set here is the name's.
void selectRow(platform::FlexGrid *g, const QString &name)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0).trimmed() == name) {
            g->setRow(r);
            g->setCol(0);
            return;
        }
    QFAIL(qPrintable("no row " + name));
}

} // namespace

// The address book and its round trip with the composition window.
class TstAddressBook : public QObject
{
    Q_OBJECT

private slots:
    // It lists the users with an address (inactive ones too), sorts by a title click (ascending
    // first, then alternating) and opens with the lists typed in the composition window.
    void listAndSort()
    {
        Fixture f;
        f.open();
        f.type("txtPara", "x@kq.com.br  ");
        f.type("txtCCo", "y@kq.com.br");
        frmMovEMLCx *book = openBook(f);
        QVERIFY(book);
        QVERIFY(!f.w->isEnabled());
        QCOMPARE(book->windowTitle(), QStringLiteral("Catalogo de Endereços"));
        QCOMPARE(book->txtPara->toPlainText(), QStringLiteral("x@kq.com.br"));
        QCOMPARE(book->txtCCo->toPlainText(), QStringLiteral("y@kq.com.br"));
        platform::FlexGrid *g = book->grdconsulta;
        QCOMPARE(g->TextMatrix(0, 0), QStringLiteral("Nome"));
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("Endereço"));
        // Sorted here because the order before the first title click is not part of the test.
        QStringList names = column(g, 0);
        names.sort();
        QCOMPARE(names, (QStringList{"ANA PAULA", "CARLA INATIVA", "JOANA DARC", "TESTE DA SILVA SAURO DE OLIVEIRA E SOUZA PEREIRA"}));
        QVERIFY(g->ColWidth(0) + g->ColWidth(1) >= 3265);
        QVERIFY(book->cmdPara->isEnabled() && book->cmdCC->isEnabled() && book->cmdCCo->isEnabled());
        clickHeader(g, 1);
        QCOMPARE(column(g, 1), (QStringList{"ana@kq.com.br", "carla@kq.com.br", "joana@kq.com.br", kqtest::TesteAddress}));
        // The direction alternates across columns: the click on column 1 sorted ascending, so this
        // first click on column 0 sorts descending and the last name comes first.
        clickHeader(g, 0);
        QCOMPARE(column(g, 0).first(), QStringLiteral("TESTE DA SILVA SAURO DE OLIVEIRA E SOUZA PEREIRA"));
        book->grdconsulta->setFocus();
        QCOMPARE(book->hintLine()->text(), QStringLiteral("E-mails de usuários, selecione a coluna para ordenação. F2-Copia seleção"));
        QTest::mouseClick(book->cmdVoltar, Qt::LeftButton);
    }

    // Picks append with ";" (twice is twice); closing replaces the three lists of the
    // composition window, which is enabled again with the focus on "&Enviar".
    void roundTrip()
    {
        Fixture f;
        f.open();
        f.type("txtCC", "chefe@kq.com.br");
        frmMovEMLCx *book = openBook(f, "cmdPara");
        selectRow(book->grdconsulta, "ANA PAULA");
        QTest::mouseClick(book->cmdCC, Qt::LeftButton);
        QTest::mouseClick(book->cmdCC, Qt::LeftButton);
        selectRow(book->grdconsulta, "JOANA DARC");
        QTest::mouseClick(book->cmdPara, Qt::LeftButton);
        QTest::mouseClick(book->cmdCCo, Qt::LeftButton);
        // The typed address stays in front and the picks follow it in click order. A pick into an
        // empty list gets no leading ";", as the To list shows below.
        QCOMPARE(book->txtCC->toPlainText(), QStringLiteral("chefe@kq.com.br;ana@kq.com.br;ana@kq.com.br"));
        QTest::mouseClick(book->cmdVoltar, Qt::LeftButton);
        QVERIFY(f.w->isEnabled());
        // After closing, addressBook() may give null or the hidden window; both count as closed.
        QVERIFY(!f.w->addressBook() || !f.w->addressBook()->isVisible());
        QCOMPARE(f.w->txtPara->text(), QStringLiteral("joana@kq.com.br"));
        QCOMPARE(f.w->txtCC->text(), QStringLiteral("chefe@kq.com.br;ana@kq.com.br;ana@kq.com.br"));
        QCOMPARE(f.w->txtCCo->text(), QStringLiteral("joana@kq.com.br"));
        // Asks the window for its own focus widget, which Qt keeps even while the window is not
        // the active one.
        QCOMPARE(f.w->focusWidget()->objectName(), QStringLiteral("cmdAlterar"));

        // "&Limpar" there and closing empties the lists here.
        book = openBook(f);
        QTest::mouseClick(book->cmdLimpar, Qt::LeftButton);
        QVERIFY(book->txtCC->toPlainText().isEmpty());
        // Closes the window directly instead of clicking cmdVoltar; the lists must be written back
        // this way too.
        book->close();
        QVERIFY(f.w->txtPara->text().isEmpty() && f.w->txtCC->text().isEmpty() && f.w->txtCCo->text().isEmpty());
    }

    // A list built past 250 characters comes back whole and is refused by "&Enviar".
    void longListRefused()
    {
        Fixture f;
        f.open();
        frmMovEMLCx *book = openBook(f, "cmdCCo");
        selectRow(book->grdconsulta, "JOANA DARC");
        // The address has 15 characters, so 17 picks give 17 * 15 + 16 separators = 271
        // characters, past the limit of 250.
        for (int i = 0; i < 17; ++i)
            QTest::mouseClick(book->cmdPara, Qt::LeftButton);
        const QString built = book->txtPara->toPlainText();
        QVERIFY(built.size() > 250);
        QTest::mouseClick(book->cmdVoltar, Qt::LeftButton);
        // openBook made the book the active window; the focus check below needs the composition
        // window active again.
        QApplication::setActiveWindow(f.w.get());
        QCOMPARE(f.w->txtPara->text(), built);
        // With a subject and a body present, only the length of the list is left to stop the mail.
        f.type("txtAssunto", "A");
        f.type("txtMensagem", "B");
        f.click("cmdAlterar");
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Lista de e-mails com mais de 250 caracteres. Corrija e tente novamente."));
        QCOMPARE(f.focus(), QStringLiteral("txtPara"));
        QCOMPARE(f.w->txtPara->text(), built);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM GRLAEVML"), QStringLiteral("0"));
    }

    // Nobody with an address: the single row "Sem Contatos" and nothing to pick.
    void noContacts()
    {
        Fixture f([](Fixture &x) {
            // Covers both forms of a missing address, NULL and all blanks; the book must leave out
            // both.
            x.db.exec("UPDATE GRLAMATR SET AMATR_EMAIL = NULL WHERE AMATR_MATRICULA <> 'TESTE';"
                      "UPDATE GRLAMATR SET AMATR_EMAIL = '" + QString(50, ' ') + "' WHERE AMATR_MATRICULA = 'TESTE'");
        });
        f.open();
        // A sender without an address has the list buttons disabled, so the book could not be
        // opened. TESTE gets an address just long enough for loadMailSender() to enable them, and
        // loses it again before the book reads the users.
        f.db.exec("UPDATE GRLAMATR SET AMATR_EMAIL = 'teste@kq.com.br' WHERE AMATR_MATRICULA = 'TESTE'");
        f.w->txtPara->setFocus();
        f.w->loadMailSender();
        f.db.exec("UPDATE GRLAMATR SET AMATR_EMAIL = '" + QString(50, ' ') + "' WHERE AMATR_MATRICULA = 'TESTE'");
        frmMovEMLCx *book = openBook(f);
        // The title row plus the placeholder row.
        QCOMPARE(book->grdconsulta->Rows(), 2);
        QCOMPARE(book->grdconsulta->TextMatrix(1, 0), QStringLiteral("Sem Contatos"));
        QCOMPARE(book->grdconsulta->TextMatrix(1, 1), QString());
        QVERIFY(!book->cmdPara->isEnabled() && !book->cmdCC->isEnabled() && !book->cmdCCo->isEnabled());
        book->close();
    }
};

// Runs each private slot as a test. The moc file is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(TstAddressBook)
#include "tst_addressbook.moc"
