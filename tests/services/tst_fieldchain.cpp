// The field chain of the child windows, driven by real keys: the check of a field on Enter, the
// focus that follows it, the end of the chain, the check mode, F2 and the buttons.
#include "services/ChildWindow.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

services::WindowIdentity chainIdentity()
{
    services::WindowIdentity id;
    id.name = QStringLiteral("frmCadeia");
    return id;
}

// Two checked fields (txtA, then txtB at the end of the chain), a field whose Enter only acts
// (txtC) and the end of the chain: cmdDesligado (off), then cmdOk.
class ChainWindow : public services::ChildWindow
{
public:
    // The widgets are created first because the chain calls below take their pointers: next(b),
    // for one, needs txtB while txtA is being described.
    ChainWindow() : ChildWindow(chainIdentity())
    {
        auto *layout = new QVBoxLayout(this);
        auto edit = [&](const char *name) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            layout->addWidget(e);
            return e;
        };
        auto button = [&](const char *name) {
            auto *b = new QPushButton(QString::fromLatin1(name), this);
            b->setObjectName(QString::fromLatin1(name));
            layout->addWidget(b);
            return b;
        };
        QLineEdit *a = edit("txtA");
        QLineEdit *b = edit("txtB");
        QLineEdit *c = edit("txtC");
        QPushButton *off = button("cmdDesligado");
        QPushButton *ok = button("cmdOk");
        // Turned off so that the end of the chain has to pass over its first entry; with it on,
        // the row that expects cmdOk after txtB would prove nothing.
        off->setEnabled(false);
        connect(ok, &QPushButton::clicked, this, [this] { ++clicks; });
        // Builds the check of one field. The inner lambda holds the pointer by value because it
        // runs long after the constructor has returned. It counts before it looks at passes, so a
        // refused check counts as one run too.
        const auto check = [this](QLineEdit *field) {
            return [this, field] {
                ++checks;
                if (passes)
                    return true;
                refuse(field, QStringLiteral("Campo recusado"));
                return false;
            };
        };
        chain().add(a).check(check(a)).next(b).onF2([this] { ++f2s; });
        chain().add(b).check(check(b)).toEnd();
        chain().add(c).onEnter([this] { ++actions; });
        chain().setEnd({off, ok});
        watchControls();
    }

    // Read at the moment a check runs, so a test may set it after the window is built.
    bool passes = true;
    int checks = 0, f2s = 0, actions = 0, clicks = 0;
};

} // namespace

class TstFieldChain : public QObject
{
    Q_OBJECT
private slots:
    // Each row lists its values in the order of the columns added here, and their types have to
    // match the columns exactly.
    void keys_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<bool>("checkMode");
        QTest::addColumn<QString>("focus");
        // checks, F2 actions, Enter actions, clicks
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("message");

        // Held as int because the key column is int; a bare Qt::Key value in a row would be of
        // another type.
        const int enter = Qt::Key_Return, f2 = Qt::Key_F2;
        QTest::newRow("a refused check keeps the focus")
            << "txtA" << enter << false << false << "txtA" << QList<int>{1, 0, 0, 0} << "Campo recusado";
        QTest::newRow("a passing check moves to the next field")
            << "txtA" << enter << true << false << "txtB" << QList<int>{1, 0, 0, 0} << "";
        QTest::newRow("the end of the chain: the first action that is on")
            << "txtB" << enter << true << false << "cmdOk" << QList<int>{1, 0, 0, 0} << "";
        QTest::newRow("the check mode runs the check and moves nothing")
            << "txtA" << enter << true << true << "txtA" << QList<int>{1, 0, 0, 0} << "";
        QTest::newRow("an Enter that only acts keeps the focus")
            << "txtC" << enter << true << false << "txtC" << QList<int>{0, 0, 1, 0} << "";
        QTest::newRow("F2 runs the field's action")
            << "txtA" << f2 << true << false << "txtA" << QList<int>{0, 1, 0, 0} << "";
        QTest::newRow("F2 on a field without an action does nothing")
            << "txtB" << f2 << true << false << "txtB" << QList<int>{0, 0, 0, 0} << "";
        QTest::newRow("Enter on a button outside the chain clicks it")
            << "cmdOk" << enter << true << false << "cmdOk" << QList<int>{0, 0, 0, 1} << "";
    }

    // Gives one control the focus, sends it one key and compares three results: where the focus
    // ends, what ran and what was said.
    void keys()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, passes);
        QFETCH(bool, checkMode);
        QFETCH(QString, focus);
        QFETCH(QList<int>, counts);
        QFETCH(QString, message);

        kqtest::ScriptedPrompter prompter;
        ChainWindow w;
        w.show();
        // The focus moves only in a window that is shown and active. The comparison below ends the
        // test at once if it did not arrive, before a key could give a misleading result.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        auto *target = w.findChild<QWidget *>(control);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);

        w.passes = passes;
        // A lambda, so that the same key press can run plainly or inside inCheckMode.
        const auto press = [&] { QTest::keyClick(target, Qt::Key(key)); };
        if (checkMode)
            w.inCheckMode(press);
        else
            press();

        // Without a focus widget the name is empty, which fails the comparison instead of reading
        // through a null pointer.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // All four counters are compared at once, so an unwanted effect fails as well: F2 on txtA
        // expects {0, 1, 0, 0} and would fail if it also ran the check. The outer parentheses keep
        // the macro from splitting the list at its commas.
        QCOMPARE((QList<int>{w.checks, w.f2s, w.actions, w.clicks}), counts);
        QCOMPARE(prompter.lastMessage(), message);
    }
};

QTEST_MAIN(TstFieldChain)
#include "tst_fieldchain.moc"
