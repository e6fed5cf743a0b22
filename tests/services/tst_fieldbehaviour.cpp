/*
 * Checks what form fields and buttons do on focus, how groups of buttons are switched, the Enter
 * simulated for a calling field, and how a help document is found and opened. The helpers under
 * test find widgets by object name, so the fixtures have to use the exact names. ScriptedPrompter
 * records messages and opened documents, and TestMainFrame counts closings; both are created
 * before the call they observe. The help root is shared state, set at the start of a help test and
 * cleared at its end.
 */
#include "services/FieldBehaviour.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestMainFrame.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QColor darkBlue(0, 0, 192);

// A window with the hint line, three text boxes (tab stops 0, 1, 2), a masked date box and a
// check box.
struct Window
{
    // Owns the other widgets as their parent, so the raw pointers below are valid as long as the
    // Window is.
    QWidget w;
    QLabel *hint;
    QLineEdit *first, *second, *third, *date;
    QCheckBox *check;
    Window()
    {
        w.setObjectName("frmTeste");
        // The order of creation gives the text boxes tab stops 0, 1 and 2, on which the trimming
        // test depends.
        first = new QLineEdit(&w);
        second = new QLineEdit(&w);
        third = new QLineEdit(&w);
        date = new QLineEdit(&w);
        date->setInputMask("99/99/9999");
        check = new QCheckBox(&w);
        hint = new QLabel("anterior", &w);
        // The hint line is looked up by this name, accent included.
        hint->setObjectName("lblComentário");
    }
};

void touch(const QString &path)
{
    // Opening for writing is enough to create an empty file. A failed QVERIFY leaves only this
    // function and not the calling test.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Records the keys a field receives.
struct KeyLog : QObject
{
    QList<QPair<int, QEvent::Type>> keys;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            keys.append({static_cast<QKeyEvent *>(e)->key(), e->type()});
        // Returning false lets the event go on to the field, so logging doesn't change its
        // behaviour.
        return false;
    }
};

} // namespace

class TstFieldBehaviour : public QObject
{
    Q_OBJECT

private slots:
    void focusReceived_data()
    {
        QTest::addColumn<int>("field");   // 0 first, 2 third, 3 masked
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Trailing blanks are removed at tab stop 2 but kept at tab stop 0, so the trimming
        // depends on the field's position.
        QTest::newRow("tab stop 2 loses trailing blanks") << 2 << "ABC   " << "ABC";
        QTest::newRow("tab stop 0 keeps them") << 0 << "ABC   " << "ABC   ";
        QTest::newRow("masked box keeps its mask") << 3 << "25122023" << "25/12/2023";
    }

    void focusReceived()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        Window win;
        QLineEdit *edit = field == 0 ? win.first : field == 2 ? win.third : win.date;
        edit->setText(text);
        ModCMDFoc::FieldGotFocus(edit, "Informe o item");
        QTEST(edit->text(), "shown");
        // The whole text is selected, so typing replaces it. The comparison comes after any
        // trimming.
        QCOMPARE(edit->selectedText(), edit->text());
        QCOMPARE(edit->palette().color(QPalette::Text), darkBlue);
        QCOMPARE(win.hint->text(), QStringLiteral("Informe o item"));
    }

    void otherControlsAndLeaving()
    {
        Window win;
        ModCMDFoc::FieldGotFocus(win.check, QString());
        // A check box draws its label with the WindowText role, whereas the text boxes are checked
        // through Text.
        QCOMPARE(win.check->palette().color(QPalette::WindowText), darkBlue);
        QCOMPARE(win.hint->text(), QString());   // an empty hint clears the line
        ModCMDFoc::FieldGotFocus(win.second, "Informe a data");
        ModCMDFoc::FieldLostFocus(win.second);
        QCOMPARE(win.second->palette().color(QPalette::Text), QColor(Qt::black));
        // Leaving resets the colour only; the hint stays until another field replaces it.
        QCOMPARE(win.hint->text(), QStringLiteral("Informe a data"));
        // The variants leave the line alone for a blank hint.
        ModCMDFoc::TextGotFocusHint(win.third, "  ");
        QCOMPARE(win.hint->text(), QStringLiteral("Informe a data"));
    }

    void missingHintLineIsUnexpected()
    {
        kqtest::ScriptedPrompter prompter;
        kqtest::TestMainFrame frame;
        QWidget w;
        auto *edit = new QLineEdit(&w);
        // This window has no hint label. The call must report the missing name and close the main
        // window once, not pass over it in silence.
        ModCMDFoc::FieldGotFocus(edit, "x");
        QVERIFY(prompter.lastMessage().contains("lblComentário"));
        QCOMPARE(frame.closeCount, 1);
    }

    void buttonGroups()
    {
        QWidget w;
        QMap<QString, QPushButton *> b;
        for (const char *name : {"cmdConsultar", "cmdImprimir", "cmdGeraArq", "cmdLimpar", "cmdFim", "cmdAnterior",
                                 "cmdPróximo", "cmdIncluir", "cmdAlterar", "cmdExcluir"}) {
            auto *button = new QPushButton(&w);
            button->setObjectName(QString::fromUtf8(name));
            b.insert(button->objectName(), button);
        }
        // Starts disabled so that the "N" and "S" calls can be told apart: "N" leaves cmdAnterior
        // alone, and "S" enables it as well.
        b["cmdAnterior"]->setEnabled(false);
        ModCMDFoc::EnableNavButtons(&w, "N");
        QVERIFY(!b["cmdAnterior"]->isEnabled());
        ModCMDFoc::DisableNavButtons(&w, "N");
        QVERIFY(!b["cmdLimpar"]->isEnabled() && !b["cmdFim"]->isEnabled());
        // Disabling with "N" reaches cmdLimpar and cmdFim but not the buttons that move between
        // records.
        QVERIFY(b["cmdPróximo"]->isEnabled());
        ModCMDFoc::EnableNavButtons(&w, "S");
        QVERIFY(b["cmdLimpar"]->isEnabled() && b["cmdFim"]->isEnabled() && b["cmdAnterior"]->isEnabled());
        ModCMDFoc::DisableQueryButtons(&w);
        QVERIFY(!b["cmdConsultar"]->isEnabled() && !b["cmdImprimir"]->isEnabled() && !b["cmdGeraArq"]->isEnabled());
        ModCMDFoc::EnableQueryButtons(&w);
        QVERIFY(b["cmdConsultar"]->isEnabled() && b["cmdImprimir"]->isEnabled() && b["cmdGeraArq"]->isEnabled());
        ModCMDFoc::DisableEditButtons(&w);
        QVERIFY(!b["cmdIncluir"]->isEnabled() && !b["cmdAlterar"]->isEnabled() && !b["cmdExcluir"]->isEnabled());
        QVERIFY(b["cmdLimpar"]->isEnabled());

        kqtest::ScriptedPrompter prompter;
        kqtest::TestMainFrame frame;
        // Deleting the button also removes it from its parent, so the lookup fails as it would in
        // a window built without it. The pointer left in the map must not be used after this.
        delete b["cmdGeraArq"];
        ModCMDFoc::DisableQueryButtons(&w);
        QVERIFY(prompter.lastMessage().contains("cmdGeraArq"));
        QCOMPARE(frame.closeCount, 1);
    }

    // The dialogs' Enter reaches the calling field once, after the caller has returned.
    void simulatedEnter()
    {
        kqtest::TestMainFrame frame;
        QLineEdit field;
        KeyLog log;
        field.installEventFilter(&log);
        // Names the field that is to receive the key.
        frame.control = &field;
        ModKey::PressKey(ModKey::VkReturn, true);
        // Nothing may have arrived yet: the key is delivered through the event loop, not inside
        // the call.
        QVERIFY(log.keys.isEmpty());
        QTRY_COMPARE(log.keys.size(), 1);
        QCOMPARE(log.keys[0].first, int(Qt::Key_Return));
        QCOMPARE(log.keys[0].second, QEvent::KeyPress);
        // A release and a key other than Enter are both ignored, so the log still holds one entry
        // after the pause.
        ModKey::PressKey(ModKey::VkReturn, false);
        ModKey::PressKey(65, true);
        QTest::qWait(20);
        QCOMPARE(log.keys.size(), 1);
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opened");
        // The extension decides, not the order of the files. The next row also has blanks around
        // the name, which are trimmed.
        QTest::newRow("DOC before CHM") << QStringList{"311.CHM", "311.DOC"} << "311" << "311.DOC";
        QTest::newRow("TXT before PDF") << QStringList{"12.PDF", "12.TXT"} << " 12 " << "12.TXT";
        QTest::newRow("letter case of the file") << QStringList{"211.pdf"} << "211" << "211.pdf";
        // With the dot in the name the file would match exactly, but hidden files are left out.
        QTest::newRow("hidden file does not count") << QStringList{".311.DOC"} << ".311" << "";
        QTest::newRow("no document") << QStringList{"312.DOC"} << "311" << "";
        QTest::newRow("blank name") << QStringList{".DOC"} << "  " << "";
    }

    void help()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(QString, opened);
        QTemporaryDir root;
        QDir(root.path()).mkdir("HELP");
        for (const QString &f : files)
            touch(root.path() + "/HELP/" + f);
        ModHelp::setHelpRoot(root.path());
        kqtest::ScriptedPrompter prompter;
        ModHelp::OpenHelp(name);
        // Finding nothing is not an error: no document is opened, and no message appears in either
        // case.
        if (opened.isEmpty())
            QVERIFY(prompter.openedDocuments.isEmpty());
        else
            QCOMPARE(prompter.openedDocuments, QStringList{QDir::toNativeSeparators(root.path() + "/HELP/" + opened)});
        QVERIFY(prompter.messages().isEmpty());
        ModHelp::setHelpRoot({});
    }

    // F1 in a window opens the document of its function code; a failed start is reported and
    // the program goes on.
    void windowHelpAndFailure()
    {
        QTemporaryDir root;
        QDir(root.path()).mkdir("HELP");
        touch(root.path() + "/HELP/311.DOC");
        ModHelp::setHelpRoot(root.path());
        kqtest::ScriptedPrompter prompter;
        kqtest::TestMainFrame frame;
        QWidget window;
        ModHelp::OpenWindowHelp(&window);   // no function code: nothing
        QVERIFY(prompter.openedDocuments.isEmpty());
        window.setProperty("HelpContextID", 311);
        // Makes the start fail. The attempt is still recorded, so the path is counted as well as
        // the message, and the main window must stay open.
        prompter.openResult = false;
        ModHelp::OpenWindowHelp(&window);
        QCOMPARE(prompter.openedDocuments.size(), 1);
        QVERIFY(prompter.lastMessage().contains("Erro na Instalação do Aplicativo"));
        QCOMPARE(frame.closeCount, 0);
        ModHelp::setHelpRoot({});
        // Without a HELP folder nothing happens.
        QTemporaryDir empty;
        ModHelp::setHelpRoot(empty.path());
        ModHelp::OpenHelp("311");
        // The count is still the 1 from the failed start above, because the same prompter is in
        // use.
        QCOMPARE(prompter.openedDocuments.size(), 1);
        ModHelp::setHelpRoot({});
    }
};

QTEST_MAIN(TstFieldBehaviour)
#include "tst_fieldbehaviour.moc"
