// kq-test: odbc
#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "services/LookupDialog.h"
#include "services/MaintenanceWindow.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using platform::FlexGrid;
using services::MaintenanceWindow;

namespace {

// A minimal maintenance window over the function catalogue: a key of 8, a description that may
// not be blank, a module, navigation, the reference check against the authorisations.
class FunctionTable : public MaintenanceWindow
{
public:
    // Static, because the constructor passes its result to the base class before any FunctionTable
    // member may be used.
    static Options opts()
    {
        Options o;
        o.name = QStringLiteral("frmTabKQFunTeste");
        o.title = QStringLiteral("Funções de Teste");
        o.longCompanyName = true;
        o.functionCode = 111;
        o.table = QStringLiteral("ZUVKQMENUSEL");
        o.keyColumn = QStringLiteral("FUNCAO");
        // The tests see this width as padding: a typed "9" comes back from key() as "9" followed
        // by seven blanks.
        o.keyWidth = 8;
        o.keyCaption = QStringLiteral("Código da Função");
        o.keyHint = QStringLiteral("Código de Função do Sistema. F2 - Consulta Funções");
        o.blankKeyMessage = QStringLiteral("Código de Função do Sistema inválido, verifique e corrija ");
        o.keyLookupCaption = QStringLiteral("Selecione um Código");
        o.keyLookupSql = QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM ZUVKQMENUSEL ORDER BY FUNCAO ");
        o.navigation = true;
        // openingAndKeyStates adds up the widths of the three grid columns and expects exactly
        // this number, so change both together.
        o.gridWidth = 10075;
        o.fillerColumn = 1;
        o.fixedCols = 1;
        // Table and column to search for the key before a delete. A row there refuses the delete
        // whatever its company, as deletions() shows with a row of company 02.
        o.references = {{QStringLiteral("AUTORIZAMATKQ"), QStringLiteral("FUNCAO")}};
        // NOME has no field on this window, so an insert takes its value from here: 80 blanks.
        o.insertExtras = {{QStringLiteral("NOME"), QString(80, QLatin1Char(' '))}};
        // This text and the next one differ on purpose: the first answers a hit in the reference
        // check, the second a delete that the database itself rejects. deletions() tells the two
        // paths apart by them.
        o.referenceMessage = QStringLiteral("Código de Função do Sistema não pode ser excluído, há registros associados a ele");
        o.refusedDeleteMessage = QStringLiteral("Código não pode ser excluído, há registros associados a ele.");
        o.hintIncluir = QStringLiteral("Incluir um Código de Função do Sistema");
        return o;
    }

    // Fields are registered in the order in which Enter visits them: txtDescrição, then txtModulo,
    // then the buttons. finishSetup() comes last, once the fields and grid columns are known.
    FunctionTable() : MaintenanceWindow(opts())
    {
        DataField d;
        d.name = QStringLiteral("txtDescrição");
        d.caption = QStringLiteral("Descrição");
        d.width = 80;
        d.column = QStringLiteral("DESCRICAO");
        d.hint = QStringLiteral("Descrição do menu");
        addDataField(d);
        DataField m;
        m.name = QStringLiteral("txtModulo");
        m.caption = QStringLiteral("Módulo");
        m.width = 80;
        m.column = QStringLiteral("MODULO");
        m.hint = QStringLiteral("Módulo da função");
        addDataField(m);
        // The column order is relied on by the tests: gridCodes() reads the code from column 0,
        // and the sort test reads the description from column 1.
        setGridColumns({{QStringLiteral("Função"), 1, QStringLiteral("FUNCAO"), {}},
                        {QStringLiteral("Descrição"), 1, QStringLiteral("DESCRICAO"), {}},
                        {QStringLiteral("Módulo"), 1, QStringLiteral("MODULO"), {}}});
        finishSetup();
    }

    // Returning false stops the write. The description is trimmed first because a field can hold
    // padding: a field emptied by the user may contain 80 blanks, which isEmpty() alone would
    // accept.
    bool dataRules() override
    {
        if (text(QStringLiteral("txtDescrição")).trimmed().isEmpty()) {
            // The refusal is tied to the key field and not to the description, so the focus ends
            // on txtCódigo; includeAndAlter checks this.
            refuse(keyField(), QStringLiteral("Descrição inválida, não pode estar em branco"));
            return false;
        }
        return true;
    }
};

// Opens a FunctionTable window over a test database and adds short helpers for its buttons, fields
// and grid. By default it starts with three rows; Fixture(false) leaves the table empty.
struct Fixture : kqtest::WindowDriver<FunctionTable>
{
    explicit Fixture(bool rows = true)
    {
        // The rows go in before open(), so the window's first load already shows them. Keys
        // compare as text and a blank sorts before a digit, which gives 11, 111, 21. The grid row
        // numbers and the navigation tests depend on that order.
        if (rows)
            db.exec(QStringLiteral(
                "INSERT INTO ZUVKQMENUSEL VALUES ('11      ', 'Tabelas', ' ', 'KQ');"
                "INSERT INTO ZUVKQMENUSEL VALUES ('111     ', 'Funções', ' ', 'KQ');"
                "INSERT INTO ZUVKQMENUSEL VALUES ('21      ', 'Movimentos', ' ', 'KQ')"));
        open();
        // Without this Qt would delete the window as soon as it closed, and w would dangle in the
        // checks that follow.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Some object names carry accents, such as cmdPróximo, so the bytes are decoded as UTF-8 and
    // not as Latin-1.
    QPushButton *button(const char *name) { return w->button(QString::fromUtf8(name)); }
    // findChild gives null for an unknown name, and the callers use the result without checking
    // it.
    QLineEdit *edit(const QString &name) { return w->findChild<QLineEdit *>(name); }
    // Compares all three buttons at once, in the order Incluir, Alterar, Excluir. A new key gives
    // (true, false, false), an existing one (false, true, true), and a key not yet confirmed gives
    // three times false.
    bool edits(bool inc, bool alt, bool exc)
    {
        return button("cmdIncluir")->isEnabled() == inc && button("cmdAlterar")->isEnabled() == alt
            && button("cmdExcluir")->isEnabled() == exc;
    }
    // Codes in the order displayed, so a test can check sorting and content together. Row 0 is the
    // header, hence the start at 1; an empty grid gives an empty list.
    QStringList gridCodes()
    {
        QStringList out;
        for (int r = 1; r < w->grid()->Rows(); ++r)
            out << w->grid()->TextMatrix(r, 0);
        return out;
    }
    QString stored(const QString &code, const QString &column)
    {
        return db.firstValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ZUVKQMENUSEL WHERE FUNCAO = ?"), {code});
    }
};

} // namespace

// Qt Test runs each private slot as a separate test. Each one builds its own Fixture and expects
// to find just the rows that Fixture inserts, so no test may rely on what another has written.
class TstMaintenanceWindow : public QObject
{
    Q_OBJECT

private slots:
    // Follows the key through its states: nothing entered, a new key, an existing key, a blank
    // key. The three edit buttons are checked at each stage.
    void openingAndKeyStates()
    {
        Fixture f;
        // Just the start of the title is compared; what follows the last dash is left open.
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Funções de Teste - TESTE (EMPRESA DE TEST) - ")));
        QVERIFY(f.edits(false, false, false));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QVERIFY(f.w->grid()->isVisible());
        QCOMPARE(f.gridCodes(), QStringList({QStringLiteral("11"), QStringLiteral("111"), QStringLiteral("21")}));
        QCOMPARE(f.w->grid()->FixedCols(), 1);
        // The three columns together must fill the gridWidth given in opts().
        int widths = 0;
        for (int c = 0; c < 3; ++c)
            widths += f.w->grid()->ColWidth(c);
        QCOMPARE(widths, 10075);
        QCOMPARE(f.w->hintLine()->text(), QStringLiteral("Código de Função do Sistema. F2 - Consulta Funções"));

        // A new key: only "&Incluir", the caption red, the focus on the first data field.
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("9"));
        // Typing alone does not look the key up. Enter runs the check that decides which buttons
        // are enabled.
        f.enter(QStringLiteral("txtCódigo"));
        QVERIFY(f.edits(true, false, false));
        QCOMPARE(f.w->keyState(), MaintenanceWindow::KeyState::NoRow);
        QCOMPARE(f.w->keyLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(f.w->key(), QStringLiteral("9       "));
        QCOMPARE(f.focus(), QStringLiteral("txtDescrição"));

        // An existing key shows its row.
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("111"));
        QVERIFY(f.edits(false, false, false));   // the key field took the focus
        f.enter(QStringLiteral("txtCódigo"));
        QVERIFY(f.edits(false, true, true));
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QStringLiteral("Funções"));
        QCOMPARE(f.w->text(QStringLiteral("txtModulo")), QStringLiteral("KQ"));

        // Enter moves along the data fields to the first enabled of Incluir, Alterar, Fim.
        f.enter(QStringLiteral("txtDescrição"));
        QCOMPARE(f.focus(), QStringLiteral("txtModulo"));
        f.enter(QStringLiteral("txtModulo"));
        // For an existing key Incluir is disabled, so the first enabled button in the sequence is
        // Alterar.
        QCOMPARE(f.focus(), QStringLiteral("cmdAlterar"));

        // A blank key is refused.
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("  "));
        f.enter(QStringLiteral("txtCódigo"));
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Código de Função do Sistema inválido, verifique e corrija "));
        QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::Warning);
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QVERIFY(f.edits(false, false, false));
    }

    // Another user included the key after its check: a warning, the window stays open.
    void duplicateKeyIsAWarning()
    {
        // The order of steps creates the collision. Enter checks 77 while it is still free and
        // enables Incluir; the other row arrives afterwards, so the conflict first shows when the
        // insert is attempted. Inserted earlier, the row would have been found by the check and
        // Incluir would stay disabled.
        Fixture f;
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("77"));
        f.enter(QStringLiteral("txtCódigo"));
        f.type(QStringLiteral("txtDescrição"), QStringLiteral("Minha"));
        f.db.exec(QStringLiteral("INSERT INTO ZUVKQMENUSEL VALUES ('77      ', 'Do outro', ' ', 'KQ')"));
        QTest::mouseClick(f.button("cmdIncluir"), Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Código já cadastrado por outro usuário. Verifique e tente novamente"));
        QCOMPARE(f.frame.closeCount, 0);
        // The row of the other user must survive unchanged: "Minha" was not written over it.
        QCOMPARE(f.stored(QStringLiteral("77      "), QStringLiteral("DESCRICAO")).trimmed(), QStringLiteral("Do outro"));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
    }

    void includeAndAlter()
    {
        Fixture f;
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("31"));
        f.enter(QStringLiteral("txtCódigo"));
        f.type(QStringLiteral("txtDescrição"), QStringLiteral("Consultas d'agua"));
        // Typing here also takes the focus away from txtDescrição, and that is what replaces its
        // apostrophe. The check below would fail if it came before this step.
        f.type(QStringLiteral("txtModulo"), QStringLiteral("KQ"));
        // Leaving a data field turns its apostrophes into blanks.
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QStringLiteral("Consultas d agua"));
        QTest::mouseClick(f.button("cmdIncluir"), Qt::LeftButton);
        QVERIFY(f.prompts.messages().isEmpty());
        // Compared without trimming, to prove the padding: 16 characters of text followed by 64
        // blanks make up the field width of 80.
        QCOMPARE(f.stored(QStringLiteral("31      "), QStringLiteral("DESCRICAO")),
                 QStringLiteral("Consultas d agua").leftJustified(80, QLatin1Char(' ')));
        QCOMPARE(f.stored(QStringLiteral("31      "), QStringLiteral("FUNCAO")), QStringLiteral("31      "));
        QVERIFY(f.gridCodes().contains(QStringLiteral("31")));
        // After a successful write the key counts as unconfirmed again, although txtCódigo still
        // holds it. That is why the next step can press Enter without typing 31 a second time.
        QVERIFY(f.edits(false, false, false));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QVERIFY(f.button("cmdLimpar")->isEnabled());
        QVERIFY(f.button("cmdAnterior")->isEnabled());

        // "&Alterar" after confirming the key again.
        f.enter(QStringLiteral("txtCódigo"));
        QVERIFY(f.edits(false, true, true));
        f.type(QStringLiteral("txtModulo"), QStringLiteral("ZZ"));
        QTest::mouseClick(f.button("cmdAlterar"), Qt::LeftButton);
        QCOMPARE(f.stored(QStringLiteral("31"), QStringLiteral("MODULO")).trimmed(), QStringLiteral("ZZ"));

        // A blank description refuses the write and puts the focus on the key.
        f.enter(QStringLiteral("txtCódigo"));
        // Typing an empty string clears the description, which makes dataRules() return false.
        f.type(QStringLiteral("txtDescrição"), QString());
        QTest::mouseClick(f.button("cmdAlterar"), Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Descrição inválida, não pode estar em branco"));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        // The earlier text is still stored, so the refusal came before anything was written.
        QCOMPARE(f.stored(QStringLiteral("31"), QStringLiteral("DESCRICAO")).trimmed(), QStringLiteral("Consultas d agua"));
        QVERIFY(f.button("cmdFim")->isEnabled());
    }

    // A value read into a field, or padded before a write, shows its beginning, also when it is
    // wider than its box.
    void valuesShowTheirBeginning()
    {
        Fixture f;
        // 60 characters, which fits the field's 80 but not the box once it has been narrowed.
        const QString wide = QStringLiteral("INVENTARIO GERAL DOS ALMOXARIFADOS E DO DEPOSITO DE ACABADOS");
        f.db.exec(QStringLiteral("UPDATE ZUVKQMENUSEL SET MODULO = '%1' WHERE FUNCAO = '111'").arg(wide));
        QLineEdit *modulo = f.edit(QStringLiteral("txtModulo"));
        // Half the width of the text guarantees that it cannot be shown whole, whatever font the
        // test machine uses.
        modulo->setFixedWidth(modulo->fontMetrics().horizontalAdvance(wide) / 2);
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("111"));
        f.enter(QStringLiteral("txtCódigo"));
        // With the focus elsewhere, the cursor position checked below comes from loading the value
        // and not from the user entering the field.
        QVERIFY(f.focus() != QStringLiteral("txtModulo"));
        QCOMPARE(modulo->text(), wide);
        // QLineEdit scrolls to keep its cursor visible, and setText() leaves the cursor at the
        // end. Position 0 therefore stands for "the beginning is shown"; without a reset it would
        // be 60.
        QCOMPARE(modulo->cursorPosition(), 0);

        // A refused write leaves the fields padded to their widths, each shown from its start.
        f.type(QStringLiteral("txtDescrição"), QString());
        f.type(QStringLiteral("txtModulo"), QStringLiteral("KQ"));
        QTest::mouseClick(f.button("cmdAlterar"), Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Descrição inválida, não pode estar em branco"));
        // Two characters and 78 blanks: the padding stays in the field even though the write was
        // refused.
        QCOMPARE(modulo->text(), kqtest::pad(QStringLiteral("KQ"), 80));
        QCOMPARE(modulo->cursorPosition(), 0);
    }

    // Three keys take three paths: 111 is stopped by the window's own check, 21 by the database,
    // and 11 is really deleted.
    void deletions()
    {
        Fixture f;
        // FILHO is not among the references in opts(), so the window's check finds nothing for 21
        // and the delete reaches the foreign key. The table must be created before its row is
        // inserted.
        f.db.exec(QStringLiteral("INSERT INTO AUTORIZAMATKQ (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO) "
                                 "VALUES ('02', 'OUTRO', '111', ' ');"
                                 "CREATE TABLE FILHO (F CHAR(8) REFERENCES ZUVKQMENUSEL(FUNCAO));"
                                 "INSERT INTO FILHO VALUES ('21      ')"));
        // Referenced by an authorisation of another company: refused by the check.
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("111"));
        f.enter(QStringLiteral("txtCódigo"));
        QTest::mouseClick(f.button("cmdExcluir"), Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(),
                 QStringLiteral("Código de Função do Sistema não pode ser excluído, há registros associados a ele"));
        QCOMPARE(f.stored(QStringLiteral("111"), QStringLiteral("FUNCAO")).trimmed(), QStringLiteral("111"));
        // Refused by the database.
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("21"));
        f.enter(QStringLiteral("txtCódigo"));
        QTest::mouseClick(f.button("cmdExcluir"), Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Código não pode ser excluído, há registros associados a ele."));
        QCOMPARE(f.stored(QStringLiteral("21"), QStringLiteral("FUNCAO")).trimmed(), QStringLiteral("21"));
        QCOMPARE(f.frame.closeCount, 0);
        // Deleted, without a question; the fields keep the values.
        f.prompts.clear();
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("11"));
        f.enter(QStringLiteral("txtCódigo"));
        QTest::mouseClick(f.button("cmdExcluir"), Qt::LeftButton);
        QVERIFY(f.prompts.shown.isEmpty());
        QCOMPARE(f.stored(QStringLiteral("11"), QStringLiteral("FUNCAO")), QStringLiteral("<none>"));
        // The grid is refreshed by the delete itself; nothing here asks for a reload.
        QCOMPARE(f.gridCodes(), QStringList({QStringLiteral("111"), QStringLiteral("21")}));
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QStringLiteral("Tabelas"));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QVERIFY(f.edits(false, false, false));
    }

    // Moves through the keys in text order, 11, 111, 21, and wraps at both ends.
    void navigationWraps()
    {
        Fixture f;
        // No Enter follows: navigation starts from the text in the key field, confirmed or not.
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("21"));
        QTest::mouseClick(f.button("cmdPróximo"), Qt::LeftButton);   // the highest: wraps to the lowest
        QCOMPARE(f.w->key(), QStringLiteral("11      "));
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QStringLiteral("Tabelas"));
        // Navigation displays the row but does not confirm its key, so Alterar and Excluir stay
        // disabled until Enter is pressed.
        QVERIFY(f.edits(false, false, false));
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QTest::mouseClick(f.button("cmdAnterior"), Qt::LeftButton);  // the lowest: wraps to the highest
        QCOMPARE(f.w->key(), QStringLiteral("21      "));
        QTest::mouseClick(f.button("cmdAnterior"), Qt::LeftButton);
        QCOMPARE(f.w->key(), QStringLiteral("111     "));
        QTest::mouseClick(f.button("cmdPróximo"), Qt::LeftButton);
        QCOMPARE(f.w->key(), QStringLiteral("21      "));
    }

    // Covers the limits of the wrap: with no row there is nothing to land on, and a single row is
    // its own neighbour in both directions.
    void emptyAndSingleRowTables()
    {
        Fixture f(false);
        QVERIFY(!f.w->grid()->isVisible());
        QTest::mouseClick(f.button("cmdAnterior"), Qt::LeftButton);
        // With no row to find, the key keeps an end value as wide as keyWidth: eight Z going back,
        // eight blanks going forward.
        QCOMPARE(f.w->key(), QStringLiteral("ZZZZZZZZ"));
        QTest::mouseClick(f.button("cmdPróximo"), Qt::LeftButton);
        QCOMPARE(f.w->key(), QString(8, QLatin1Char(' ')));
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QString());
        // Inserted behind the window's back. The next click finds it, so navigation asks the
        // database and does not walk the rows already loaded.
        f.db.exec(QStringLiteral("INSERT INTO ZUVKQMENUSEL VALUES ('5       ', 'Única', ' ', 'KQ')"));
        QTest::mouseClick(f.button("cmdPróximo"), Qt::LeftButton);
        QCOMPARE(f.w->key(), QStringLiteral("5       "));
        QTest::mouseClick(f.button("cmdPróximo"), Qt::LeftButton);
        QCOMPARE(f.w->key(), QStringLiteral("5       "));
        QTest::mouseClick(f.button("cmdAnterior"), Qt::LeftButton);
        QCOMPARE(f.w->key(), QStringLiteral("5       "));
        QVERIFY(f.w->grid()->isVisible());
    }

    void gridDoubleClickAndSort()
    {
        Fixture f;
        FlexGrid *g = f.w->grid();
        // Row 3 counts the header as row 0, so this hits the third data row, 21.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 1)).center());
        QCOMPARE(f.w->key(), QStringLiteral("21      "));
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QStringLiteral("Movimentos"));
        // Unlike the navigation buttons, a double click also confirms the key: Alterar and Excluir
        // are enabled and the focus moves on to the first data field.
        QVERIFY(f.edits(false, true, true));
        QCOMPARE(f.focus(), QStringLiteral("txtDescrição"));

        // Takes the horizontal centre from a data cell of the column and a height of 2 pixels from
        // the top, which falls in the header row.
        auto header = [g](int col) { return QPoint(g->visualRect(g->model()->index(1, col)).center().x(), 2); };
        // The first click sorts the descriptions upwards, Funções, Movimentos, Tabelas; the second
        // click on the same header reverses them.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, header(1));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("Funções"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, header(1));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("Tabelas"));
    }

    void limpar()
    {
        Fixture f;
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("111"));
        f.enter(QStringLiteral("txtCódigo"));
        QTest::mouseClick(f.button("cmdLimpar"), Qt::LeftButton);
        // After cmdLimpar the key is truly empty, not eight blanks as after moving forward in an
        // empty table.
        QCOMPARE(f.w->key(), QString());
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QString());
        QVERIFY(f.edits(false, false, false));
        QCOMPARE(f.w->keyState(), MaintenanceWindow::KeyState::NoKey);
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
    }

    void lookupOnTheKey()
    {
        Fixture f;
        // The callback runs while the dialog is open and must close it, here by choosing a row.
        // The lookup is ordered by FUNCAO, so row 3 is 21 again.
        kqtest::pressForModal<services::LookupDialog>(f.edit(QStringLiteral("txtCódigo")), [](services::LookupDialog *d) {
            FlexGrid *g = d->grid();
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 0)).center());
        });
        // Retries while events are processed, since the chosen key may be applied after the dialog
        // has gone.
        QTRY_VERIFY(f.edits(false, true, true));
        QCOMPARE(f.w->text(QStringLiteral("txtDescrição")), QStringLiteral("Movimentos"));
    }

    void lockedRecord()
    {
        Fixture f;
        // Set before the conflict arises. The click below and the rollback that frees the row run
        // one after the other in this thread, so an unlimited wait for the lock would hang the
        // test.
        kqtest::TestDb::setLockWait(f.db.db(), 300);
        auto other = f.db.openSecond();
        other->beginTrans();
        // Left uncommitted, this update keeps the row locked for the second connection until its
        // rollback.
        other->execute(QStringLiteral("UPDATE ZUVKQMENUSEL SET MODULO = 'XX' WHERE FUNCAO = '11'"));
        f.type(QStringLiteral("txtCódigo"), QStringLiteral("11"));
        f.enter(QStringLiteral("txtCódigo"));
        f.type(QStringLiteral("txtModulo"), QStringLiteral("YY"));
        QTest::mouseClick(f.button("cmdAlterar"), Qt::LeftButton);
        // Rolled back before the checks: a failing QCOMPARE leaves the function at once, and
        // stored() has to read the row after the lock is gone.
        other->rollback();
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"));
        QCOMPARE(f.frame.closeCount, 0);
        QCOMPARE(f.focus(), QStringLiteral("txtCódigo"));
        QVERIFY(f.button("cmdLimpar")->isEnabled());
        QVERIFY(f.button("cmdPróximo")->isEnabled());
        // Neither value got through: XX was rolled back and YY was refused.
        QCOMPARE(f.stored(QStringLiteral("11"), QStringLiteral("MODULO")).trimmed(), QStringLiteral("KQ"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstMaintenanceWindow)
#include "tst_maintenancewindow.moc"
