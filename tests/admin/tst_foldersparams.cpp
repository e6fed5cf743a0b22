// kq-test: odbc
#include "admin/frmTabKQImp.h"
#include "platform/Database.h"
#include "services/FolderParameters.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using admin::frmTabKQImp;
using kqtest::pad;

namespace {

struct Fixture
{
    kqtest::TestDb db;
    kqtest::ScriptedPrompter prompts;
    kqtest::TestMainFrame frame;
    QTemporaryDir folders;
    std::unique_ptr<frmTabKQImp> w;

    explicit Fixture(frmTabKQImp::Kind kind, const QString &rows = {})
    {
        if (!rows.isEmpty())
            db.exec(rows);
        QDir(folders.path()).mkpath(QStringLiteral("primeiro"));
        QDir(folders.path()).mkpath(QStringLiteral("segundo"));
        open(kind);
    }
    void open(frmTabKQImp::Kind kind)
    {
        w = std::make_unique<frmTabKQImp>(kind);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
    }
    QString dir(const char *name) const { return folders.path() + QLatin1Char('/') + QLatin1String(name); }
    QLineEdit *box(const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    void type(const char *name, const QString &text) { kqtest::typeInto(box(name), text); }
    void enter(const char *name) { QTest::keyClick(box(name), Qt::Key_Return); }
    QString focus() const { return w->focusWidget() ? w->focusWidget()->objectName() : QString(); }
    bool edits(bool inc, bool alt, bool exc) const
    {
        return w->cmdIncluir->isEnabled() == inc && w->cmdAlterar->isEnabled() == alt && w->cmdExcluir->isEnabled() == exc;
    }
    QString stored(const QString &sql) { return db.firstValue(sql); }
};

} // namespace

// The folder parameter windows: one-row tables without key or grid.
class TstFolderParams : public QObject
{
    Q_OBJECT

private slots:
    // The mail folders: only "&Incluir" on an empty table; each box accepts existing folders
    // only, with "Diretorio inválido" in a plain box; Enter runs along the boxes to the buttons.
    void mailFoldersFromEmpty()
    {
        Fixture f(frmTabKQImp::Kind::Mail);
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Parâmetros para anexos de Emails - TESTE (")));
        QVERIFY(f.edits(true, false, false));
        QCOMPARE(f.focus(), QStringLiteral("txtLocalEmails"));
        QCOMPARE(f.w->hintLine()->text(), QStringLiteral("Informe o caminho 'default' onde deverá ser guardado o anexo do email."));

        for (const QString &bad : {QStringLiteral("   "), f.dir("nenhum"), f.dir("primeiro") + "/../nada"}) {
            f.prompts.clear();
            f.type("txtLocalEmails", bad);
            f.enter("txtLocalEmails");
            QCOMPARE(f.prompts.messages(), QStringList{"Diretorio inválido"});
            QCOMPARE(f.prompts.shown.last().icon, platform::Prompter::Icon::None);
            QCOMPARE(f.focus(), QStringLiteral("txtLocalEmails"));
        }
        f.type("txtLocalEmails", f.dir("primeiro"));
        f.enter("txtLocalEmails");
        QCOMPARE(f.focus(), QStringLiteral("txtLocalAnexos"));

        // "&Incluir" checks both boxes silently and stops at the first that fails.
        f.type("txtLocalAnexos", f.dir("falta"));
        f.prompts.clear();
        QTest::mouseClick(f.w->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.messages(), QStringList{"Diretorio inválido"});
        QCOMPARE(f.focus(), QStringLiteral("txtLocalAnexos"));
        QCOMPARE(f.stored("SELECT COUNT(*) FROM PARAMKQIMPEMAIL"), QStringLiteral("0"));
        QVERIFY(f.w->cmdLimpar->isEnabled() && f.w->cmdFim->isEnabled());

        f.type("txtLocalAnexos", f.dir("segundo"));
        f.enter("txtLocalAnexos");
        QCOMPARE(f.focus(), QStringLiteral("cmdIncluir"));
        f.prompts.clear();
        QTest::mouseClick(f.w->cmdIncluir, Qt::LeftButton);
        QVERIFY(f.prompts.messages().isEmpty());
        QCOMPARE(f.db.rows("SELECT LOCALEMAIL, LOCALANEXO FROM PARAMKQIMPEMAIL"),
                 QStringList{pad(f.dir("primeiro"), 80) + '|' + pad(f.dir("segundo"), 80)});
        QVERIFY(f.edits(false, true, true));
        QCOMPARE(f.box("txtLocalEmails")->text(), pad(f.dir("primeiro"), 80));

        // "&Alterar" writes both; "&Limpar" after editing shows the stored row again.
        f.type("txtLocalAnexos", f.dir("primeiro"));
        QTest::mouseClick(f.w->cmdAlterar, Qt::LeftButton);
        QCOMPARE(f.stored("SELECT TRIM(LOCALANEXO) FROM PARAMKQIMPEMAIL"), f.dir("primeiro"));
        f.type("txtLocalEmails", QStringLiteral("/qualquer"));
        QTest::mouseClick(f.w->cmdLimpar, Qt::LeftButton);
        QCOMPARE(f.box("txtLocalEmails")->text(), pad(f.dir("primeiro"), 80));
        QCOMPARE(f.focus(), QStringLiteral("txtLocalEmails"));
        QVERIFY(f.edits(false, true, true));

        // "&Excluir" asks nothing and checks nothing.
        f.type("txtLocalEmails", QString());
        QTest::mouseClick(f.w->cmdExcluir, Qt::LeftButton);
        QCOMPARE(f.stored("SELECT COUNT(*) FROM PARAMKQIMPEMAIL"), QStringLiteral("0"));
        QVERIFY(f.edits(true, false, false));
        QVERIFY(f.box("txtLocalEmails")->text().isEmpty());
        QVERIFY(f.prompts.messages().isEmpty() || f.prompts.messages().last() != "Diretorio inválido");
    }

    // Two users who both opened the empty table: the second "&Incluir" adds no second row.
    void oneRowUnderTwoUsers()
    {
        Fixture f(frmTabKQImp::Kind::Print);
        QVERIFY(f.edits(true, false, false));
        f.db.exec(QStringLiteral("INSERT INTO PARAMKQIMP (LOCALANEXO) VALUES ('outro/anexos')"));   // the other user
        f.type("txtLocalAnexos", f.dir("primeiro"));
        QTest::mouseClick(f.w->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.prompts.lastMessage(), QStringLiteral("Os parâmetros já foram cadastrados por outro usuário. Verifique e tente novamente"));
        QCOMPARE(f.stored("SELECT COUNT(*) FROM PARAMKQIMP"), QStringLiteral("1"));
        QCOMPARE(f.box("txtLocalAnexos")->text().trimmed(), QStringLiteral("outro/anexos"));
        QVERIFY(f.edits(false, true, true));
    }

    // Stored paths read back: doubled backslashes become single, a network path keeps its two;
    // a typed path longer than 80 is stored cut.
    void storedPathsReadBack()
    {
        // Stored as the program stores them: padded to the column's 80.
        Fixture f(frmTabKQImp::Kind::Mail, QStringLiteral("INSERT INTO PARAMKQIMPEMAIL VALUES ('%1', '%2')")
                                                .arg(pad(QStringLiteral("\\\\SERVIDOR\\ANEXOS"), 80),
                                                     pad(QStringLiteral("C:\\\\KQ\\\\ANEXOS\\\\"), 80)));
        QCOMPARE(f.box("txtLocalEmails")->text(), pad(QStringLiteral("\\\\SERVIDOR\\ANEXOS"), 80));
        // Each doubled backslash made single; the stored blanks stay.
        QCOMPARE(f.box("txtLocalAnexos")->text(), QStringLiteral("C:\\KQ\\ANEXOS\\") + QString(64, ' '));
        QCOMPARE(services::MailFolderTable().read()->value(0).trimmed(), QStringLiteral("\\\\SERVIDOR\\ANEXOS"));

        QString deep = f.dir("primeiro");
        while (deep.size() <= 90)
            deep += QStringLiteral("/sub");
        QVERIFY(QDir().mkpath(deep));
        f.type("txtLocalEmails", deep);
        f.type("txtLocalAnexos", f.dir("segundo"));
        QTest::mouseClick(f.w->cmdAlterar, Qt::LeftButton);
        QCOMPARE(f.stored("SELECT LOCALEMAIL FROM PARAMKQIMPEMAIL"), deep.left(80));

    }

    // A folder whose name holds an apostrophe is a folder like any other: leaving its box keeps
    // the apostrophe, its check passes, and it is stored and read back as typed.
    void folderWithApostrophe()
    {
        Fixture f(frmTabKQImp::Kind::Mail);
        QVERIFY(QDir().mkpath(f.dir("d'agua")));
        f.type("txtLocalEmails", f.dir("d'agua"));
        f.box("txtLocalAnexos")->setFocus();
        QCOMPARE(f.box("txtLocalEmails")->text(), f.dir("d'agua"));
        f.type("txtLocalAnexos", f.dir("segundo"));
        f.enter("txtLocalEmails");
        QCOMPARE(f.focus(), QStringLiteral("txtLocalAnexos"));
        QTest::mouseClick(f.w->cmdIncluir, Qt::LeftButton);
        QVERIFY2(f.prompts.messages().isEmpty(), qPrintable(f.prompts.messages().join('|')));
        QCOMPARE(f.stored("SELECT LOCALEMAIL FROM PARAMKQIMPEMAIL"), pad(f.dir("d'agua"), 80));
        QCOMPARE(f.box("txtLocalEmails")->text().trimmed(), f.dir("d'agua"));
        QVERIFY(f.edits(false, true, true));
    }

    // The print folder: its box's check moves the focus to the first enabled button.
    void printFolder()
    {
        Fixture f(frmTabKQImp::Kind::Print);
        QVERIFY(f.w->windowTitle().startsWith(QStringLiteral("Parâmetros para Impressão - TESTE (")));
        f.type("txtLocalAnexos", f.dir("primeiro"));
        QTest::mouseClick(f.w->cmdIncluir, Qt::LeftButton);
        QCOMPARE(f.stored("SELECT TRIM(LOCALANEXO) FROM PARAMKQIMP"), f.dir("primeiro"));
        QVERIFY(f.edits(false, true, true));
        f.enter("txtLocalAnexos");
        QCOMPARE(f.focus(), QStringLiteral("cmdAlterar"));
    }
};

QTEST_MAIN(TstFolderParams)
#include "tst_foldersparams.moc"
