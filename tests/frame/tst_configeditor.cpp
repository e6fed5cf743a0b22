/*
 * Drives the connection-file editor with simulated mouse and keys and checks its boxes, focus,
 * messages and the bytes it leaves on disk. A test builds an EditorRig, which fills a temporary
 * folder, shows the editor on it and waits for the window to be active, since the focus checks
 * depend on that. From there the usual path is a double click that loads a file into the boxes,
 * typing, a click on cmdAltera that writes it, and a read back through readConnectionFile.
 * Messages do not block the run: they collect in the rig's prompter, where the tests compare them.
 */
#include "frame/ConnectionFile.h"
#include "frame/frmConfiguracao.h"
#include "services/ProgramSettings.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using frame::ConnectionSettings;
using platform::Prompter;

namespace {

QByteArray bytesOf(const QString &path)
{
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A folder of connection files and the editor standing on it.
struct EditorRig
{
    // Members are destroyed in reverse order, so the editor goes first, then the prompter, and the
    // folder is removed last, when no window stands on it any more.
    QTemporaryDir dir;
    kqtest::ScriptedPrompter prompter;
    std::unique_ptr<frame::frmConfiguracao> editor;

    EditorRig()
    {
        // The key has to be in place before the first write, because the connection string is
        // stored scrambled, and has to stay the same until the editor has read the files.
        services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste"));
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        // The four values go, in order, to txtServidor, txtConexão, txtIndicativo and txtRotEsp;
        // roundTrip checks this mapping. The mixed letter case of the extension is deliberate test
        // data: loadState expects both .INI and .ini in the list.
        write(QStringLiteral("conexao.INI"), {"SQLSERVER", "ODBC;DSN=KQ;UID=kq", ",", "ROT1"});
        write(QStringLiteral("outro.ini"), {"ORACLE", "ODBC;DSN=ORA", ".", ""});
        write(QStringLiteral("sub/sub.ini"), {"SQLBASE", "ODBC;DSN=SUB", ".", ""});
        QFile txt(path(QStringLiteral("nota.txt")));
        // Opening for writing is enough to create the file, which stays empty. It is there to be
        // left out of the file list.
        txt.open(QIODevice::WriteOnly);
        // Made after the files, so that its first listing already holds them; a test that adds a
        // file or folder later calls setFolder() to have the list read again.
        editor = std::make_unique<frame::frmConfiguracao>(dir.path());
        editor->show();
        if (!QTest::qWaitForWindowActive(editor.get()))
            qWarning("the editor did not become active");
    }
    // The key is shared by the whole process, so it is cleared here and does not carry over to the
    // next rig.
    ~EditorRig() { services::setScramblerKeyInMemory(QString()); }

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    void write(const QString &name, const ConnectionSettings &s)
    {
        // qFatal ends the whole test program: without its files no later check would mean
        // anything.
        if (!frame::writeConnectionFile(path(name), s))
            qFatal("cannot write %s", qPrintable(name));
    }

    template<class T = QWidget>
    T *find(const QString &name) const
    {
        // The search is by object name through all levels of child widgets. A missing control ends
        // the program, so callers use the result without a null check.
        T *found = editor->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit *box(const QString &name) const { return find<QLineEdit>(name); }
    QStringList files() const
    {
        QStringList names;
        auto *list = find<QListWidget>(QStringLiteral("FileLocal"));
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    void doubleClickFile(const QString &name)
    {
        auto *list = find<QListWidget>(QStringLiteral("FileLocal"));
        const auto found = list->findItems(name, Qt::MatchExactly);
        // Checked before first(), which needs a list that is not empty.
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        // The rectangle is in viewport coordinates, so the mouse events below go to the viewport
        // and not to the list itself.
        const QPoint at = list->visualItemRect(found.first()).center();
        // A plain click comes before the double click, as it does with a real mouse.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Replaces the text of the box: typing "ORACLE" over "SQLSERVER" leaves "ORACLE", and an empty
    // text clears it.
    void type(const QString &name, const QString &text) { kqtest::typeInto(box(name), text); }
    // Moves the folder list onto the entry that names `folder`, as the user does with Enter.
    void openFolder(const QString &folder)
    {
        auto *list = find<QListWidget>(QStringLiteral("DirLocal"));
        // Entries are matched by the full path kept in UserRole, not by the text shown. The path
        // must be spelt as the editor keeps it, which is why callers pass the temporary folder
        // through cleanPath. Without a match the current row stays, and Enter acts on that one.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == folder)
                list->setCurrentRow(i);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

} // namespace

// QTest runs the private slots in order; a slot whose name ends in _data supplies the rows for the
// slot without that ending.
class TstConfigEditor : public QObject
{
    Q_OBJECT

private slots:
    void loadState()
    {
        EditorRig r;
        QCOMPARE(r.editor->windowTitle(), QStringLiteral("Configurações"));
        QCOMPARE(r.editor->folder(), QDir::cleanPath(r.dir.path()));
        // nota.txt is missing for its extension and sub.ini because subfolders are not searched.
        QCOMPARE(r.files(), (QStringList{"conexao.INI", "outro.ini"}));
        QCOMPARE(r.find<QComboBox>("DriveLocal")->currentText(), QStringLiteral("/"));
        auto *dirs = r.find<QListWidget>("DirLocal");
        // The current entry is the open folder; its subfolders follow, so "sub" is the last entry.
        QCOMPARE(dirs->currentItem()->data(Qt::UserRole).toString(), QDir::cleanPath(r.dir.path()));
        QCOMPARE(dirs->item(dirs->count() - 1)->data(Qt::UserRole).toString(), r.path("sub"));
        // No file has been read yet, so there is nothing to write to.
        QVERIFY(!r.find("cmdAltera")->isEnabled());
        QVERIFY(r.find("cmdFim")->isEnabled());
    }

    // Read, change, write, read back equal; an empty "Rotinas Específicas" has nothing after "=".
    void roundTrip()
    {
        EditorRig r;
        r.doubleClickFile("conexao.INI");
        QCOMPARE(r.editor->fileRead(), r.path("conexao.INI"));
        QCOMPARE(r.box("txtServidor")->text(), QStringLiteral("SQLSERVER"));
        QCOMPARE(r.box("txtConexão")->text(), QStringLiteral("ODBC;DSN=KQ;UID=kq"));
        QCOMPARE(r.box("txtIndicativo")->text(), QStringLiteral(","));
        QCOMPARE(r.box("txtRotEsp")->text(), QStringLiteral("ROT1"));
        QVERIFY(r.find("cmdAltera")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), r.find("cmdAltera"));

        r.type("txtServidor", "ORACLE");
        // The comma and the quotes show that the string comes back whole and is not cut or
        // unquoted on the way.
        r.type("txtConexão", "ODBC;DSN=Prod,\"x\"");
        r.type("txtIndicativo", ".");
        r.type("txtRotEsp", "");
        QTest::mouseClick(r.find<QPushButton>("cmdAltera"), Qt::LeftButton);
        QVERIFY(r.prompter.shown.isEmpty());
        // A successful write disables the button that had the focus, so the focus has to move on
        // to cmdFim.
        QVERIFY(!r.find("cmdAltera")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), r.find("cmdFim"));

        ConnectionSettings back;
        QCOMPARE(frame::readConnectionFile(r.path("conexao.INI"), back), frame::ConnectionFileStatus::Read);
        QCOMPARE(back.serverType, QStringLiteral("ORACLE"));
        QCOMPARE(back.connectionString, QStringLiteral("ODBC;DSN=Prod,\"x\""));
        QCOMPARE(back.decimalSeparator, QStringLiteral("."));
        QCOMPARE(back.specificRoutines, QString());
        // Splitting at LF leaves the CR at the end of a line and gives an empty fifth piece after
        // the last LF, hence the size of 5 and the "\r" in the expected fourth line.
        const QList<QByteArray> lines = bytesOf(r.path("conexao.INI")).split('\n');
        QCOMPARE(lines.size(), 5);   // four lines, each ended by CR LF
        QCOMPARE(lines.at(3), QString("Rotinas Específicas=\r").toUtf8());
        QVERIFY(!lines.at(1).contains("Prod"));   // stored scrambled
    }

    // "&Altera" refuses blank server, connection and separator boxes, in that order.
    void checks_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        // A row names the one box to blank; the others keep the values of conexao.INI, so only
        // that box can cause the refusal.
        QTest::newRow("server") << "txtServidor" << "Informe o Nome Comercial do Banco de Dados.";
        QTest::newRow("connection") << "txtConexão" << "Informe o string de conexão para o Banco de Dados";
        QTest::newRow("separator") << "txtIndicativo" << "Informe o símbolo de separação decimal do Banco de Dados.";
    }

    void checks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        EditorRig r;
        // Taken before the editor touches the file, to prove at the end that a refused change
        // writes nothing.
        const QByteArray before = bytesOf(r.path("conexao.INI"));
        r.doubleClickFile("conexao.INI");
        // Two blanks and not an empty text: a box that holds only blanks counts as not filled in.
        r.type(blank, "  ");
        QTest::mouseClick(r.find<QPushButton>("cmdAltera"), Qt::LeftButton);
        QCOMPARE(r.prompter.messages(), QStringList{message});
        QCOMPARE(r.prompter.shown.first().icon, Prompter::Icon::None);
        QCOMPARE(QApplication::focusWidget(), r.find(blank));
        QVERIFY(r.find("cmdAltera")->isEnabled());
        QCOMPARE(bytesOf(r.path("conexao.INI")), before);
    }

    // Enter stays in a blank box and otherwise moves on; the last box moves to "&Altera".
    void enterChain()
    {
        EditorRig r;
        // This file has no specific routines, so txtRotEsp starts blank, as the last step of the
        // chain needs.
        r.doubleClickFile("outro.ini");
        r.type("txtServidor", " ");
        QTest::keyClick(r.box("txtServidor"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.find("txtServidor"));
        r.type("txtServidor", "ORACLE");
        QTest::keyClick(r.box("txtServidor"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.find("txtConexão"));
        QTest::keyClick(r.box("txtConexão"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.find("txtIndicativo"));
        QTest::keyClick(r.box("txtIndicativo"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.find("txtRotEsp"));
        QTest::keyClick(r.box("txtRotEsp"), Qt::Key_Return);   // blank, and still moves on
        QCOMPARE(QApplication::focusWidget(), r.find("cmdAltera"));
        // Enter on the button writes the file as a click does, which disables it and passes the
        // focus to cmdFim.
        QTest::keyClick(r.find("cmdAltera"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), r.find("cmdFim"));
        QVERIFY(r.prompter.shown.isEmpty());
    }

    // The file read last is the one written, even after the folder list has moved elsewhere.
    void writesFileReadLast()
    {
        EditorRig r;
        const QByteArray subBefore = bytesOf(r.path("sub/sub.ini"));
        r.doubleClickFile("conexao.INI");
        r.openFolder(r.path("sub"));
        QCOMPARE(r.editor->folder(), r.path("sub"));
        QCOMPARE(r.files(), QStringList{"sub.ini"});
        // The boxes still hold the texts of conexao.INI although the list now shows "sub"; opening
        // a folder does not load a file.
        r.type("txtRotEsp", "NOVA");
        QTest::mouseClick(r.find<QPushButton>("cmdAltera"), Qt::LeftButton);
        ConnectionSettings back;
        QCOMPARE(frame::readConnectionFile(r.path("conexao.INI"), back), frame::ConnectionFileStatus::Read);
        QCOMPARE(back.specificRoutines, QStringLiteral("NOVA"));
        QCOMPARE(bytesOf(r.path("sub/sub.ini")), subBefore);

        // Back up through the folder's ancestors.
        r.openFolder(QDir::cleanPath(r.dir.path()));
        QCOMPARE(r.files(), (QStringList{"conexao.INI", "outro.ini"}));
    }

    // A folder that is gone when it is chosen: the report and the list stays where it was.
    void folderGone()
    {
        EditorRig r;
        QVERIFY(QDir(r.dir.path()).mkdir("gone"));
        // Reads the folder again so that "gone" is listed; it is then deleted behind the editor's
        // back, which leaves an entry without a folder.
        QVERIFY(r.editor->setFolder(r.dir.path()));
        QVERIFY(QDir(r.dir.path()).rmdir("gone"));
        r.openFolder(r.path("gone"));
        QCOMPARE(r.prompter.messages().size(), 1);
        QVERIFY2(r.prompter.lastMessage().contains("Dispositivo não esta pronto: " + r.path("gone")),
                 qPrintable(r.prompter.lastMessage()));
        QCOMPARE(r.editor->folder(), QDir::cleanPath(r.dir.path()));
        // The failed attempt also refreshes the list, so the dead entry is no longer offered.
        QVERIFY(r.find<QListWidget>("DirLocal")->findItems("gone", Qt::MatchEndsWith).isEmpty());
    }

    // An empty file: "Arquivo inválido", the boxes keep their texts and the file can be written.
    void emptyFile()
    {
        EditorRig r;
        QFile empty(r.path("vazio.ini"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(r.editor->setFolder(r.dir.path()));
        // Fills the boxes with known texts first, so that the next step can show that the empty
        // file leaves them alone.
        r.doubleClickFile("outro.ini");
        r.doubleClickFile("vazio.ini");
        QCOMPARE(r.prompter.messages(), QStringList{"Arquivo inválido"});
        QCOMPARE(r.box("txtServidor")->text(), QStringLiteral("ORACLE"));
        // The empty file has become the target of the write even though it was reported, so the
        // texts of outro.ini end up in vazio.ini.
        QTest::mouseClick(r.find<QPushButton>("cmdAltera"), Qt::LeftButton);
        ConnectionSettings back;
        QCOMPARE(frame::readConnectionFile(r.path("vazio.ini"), back), frame::ConnectionFileStatus::Read);
        QCOMPARE(back.connectionString, QStringLiteral("ODBC;DSN=ORA"));
    }
};

// Supplies a main() with a QApplication, which widgets need. The .moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstConfigEditor)
#include "tst_configeditor.moc"
