/*
 * Drives the modal date picker with simulated keys and mouse events and checks the date it hands
 * back, its place under the calling field and the Enter that field gets afterwards. A test that
 * opens the dialog first sets up a TestDb and a Caller, then passes an action to getDate, which
 * runs GetDate on a new Calendar and performs the action while it is up. Values needed after the
 * dialog is gone are copied out inside the action. The Enter arrives later through the event loop,
 * so the checks on it wait.
 */
#include "services/Calendar.h"
#include "services/Session.h"
#include "services/modCode.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include "tests/fixtures/EnterSpy.h"

#include <QtTest>

#include <functional>

using services::Calendar;

namespace {


// A calling window whose date field has the focus.
struct Caller : kqtest::CallingWindow
{
    Caller() : CallingWindow({}, {QStringLiteral("txtInicial")}, QStringLiteral("txtInicial"))
    {
        // The position check in mouseAndMonthLabels relies on these numbers: left 30, top 60,
        // height 20.
        field->setGeometry(30, 60, 100, 20);
    }
};

// Calls GetDate and drives the calendar once it is up.
bool getDate(QDate &date, std::function<void(Calendar *)> act, const QString &title = {})
{
    // The calendar lives only for this call, so an action must not keep the pointer it is given.
    // date goes in by reference, so a confirmed day shows up in the caller's variable.
    Calendar calendar;
    bool chosen = false;
    kqtest::onModal<Calendar>(act, [&] { chosen = calendar.GetDate(date, title); }, [](Calendar *c) { c->cancel(); });
    return chosen;
}

QWidget *monthArea(Calendar *c) { return c->findChild<QWidget *>(QStringLiteral("picMonth")); }

// The pixel centre of a cell of the month area.
QPoint cellPoint(Calendar *c, int col, int row)
{
    // Cell sizes are in twips, 15 to a pixel at 96 dpi. The half cell is added before dividing, so
    // the point falls in the middle: with a width of 600 twips, column 2 gives (1200 + 300) / 15 =
    // 100.
    return QPoint((col * c->cellWidthTwips() + c->cellWidthTwips() / 2) / 15,
                  (row * c->cellHeightTwips() + c->cellHeightTwips() / 2) / 15);
}

} // namespace

class TstCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Cells count from 0 in rows of seven starting on Sunday, so a day's cell is the weekday of
    // the 1st plus the day minus 1. March 2024 starts on a Friday (5), which puts the 31st at 5 +
    // 30 = 35, the first cell of the sixth row.
    void layoutOfAMonth_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("cell");
        QTest::newRow("Saturday first") << QDate(2023, 7, 1) << 6;
        QTest::newRow("31st on the sixth row") << QDate(2024, 3, 31) << 35;
        QTest::newRow("Sunday first") << QDate(2023, 10, 1) << 0;
    }
    void layoutOfAMonth()
    {
        QFETCH(QDate, day);
        QFETCH(int, cell);
        QCOMPARE(Calendar::cellOf(day), cell);
    }

    void keysMoveTheSelection_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("right over the year") << QDate(2023, 12, 31) << int(Qt::Key_Right) << QDate(2024, 1, 1);
        QTest::newRow("left") << QDate(2024, 3, 1) << int(Qt::Key_Left) << QDate(2024, 2, 29);
        QTest::newRow("up a week") << QDate(2024, 3, 5) << int(Qt::Key_Up) << QDate(2024, 2, 27);
        QTest::newRow("down a week") << QDate(2024, 3, 28) << int(Qt::Key_Down) << QDate(2024, 4, 4);
        // A move by a month falls back to the last day when the day number doesn't exist: 31
        // January becomes 29 February in leap year 2024.
        QTest::newRow("page down to a short month") << QDate(2024, 1, 31) << int(Qt::Key_PageDown) << QDate(2024, 2, 29);
        QTest::newRow("page up") << QDate(2024, 3, 31) << int(Qt::Key_PageUp) << QDate(2024, 2, 29);
        QTest::newRow("other keys ignored") << QDate(2024, 3, 5) << int(Qt::Key_A) << QDate(2024, 3, 5);
    }
    void keysMoveTheSelection()
    {
        QFETCH(QDate, start);
        QFETCH(int, key);
        QFETCH(QDate, expected);
        kqtest::TestDb db;
        Caller caller;
        QDate date = start;
        const bool ok = getDate(date, [&](Calendar *c) {
            QTest::keyClick(monthArea(c), Qt::Key(key));
            QCOMPARE(c->currentDate(), expected);
            QTest::keyClick(monthArea(c), Qt::Key_Return);
        });
        QVERIFY(ok);
        QCOMPARE(date, expected);
        QTRY_COMPARE(caller.spy.count, 1);
    }

    void escapeKeepsTheDateAndStillSendsEnter()
    {
        kqtest::TestDb db;
        Caller caller;
        QDate date(2024, 5, 10);
        const bool ok = getDate(date, [&](Calendar *c) {
            QTest::keyClick(monthArea(c), Qt::Key_Right);
            QTest::keyClick(monthArea(c), Qt::Key_Escape);
        });
        QVERIFY(!ok);
        // Right had moved the selection to 11 May, but Escape must leave the caller's variable as
        // it was.
        QCOMPARE(date, QDate(2024, 5, 10));
        // Zero here shows that the Enter is not delivered before GetDate returns. The next line
        // waits for it, and the pause after that gives a second one time to show up.
        QCOMPARE(caller.spy.count, 0);
        QTRY_COMPARE(caller.spy.count, 1);
        QTest::qWait(20);
        QCOMPARE(caller.spy.count, 1);
    }

    void mouseAndMonthLabels()
    {
        kqtest::TestDb db;
        Caller caller;
        QDate date(2024, 3, 10);   // March 2024 starts on a Friday
        QString title, month;
        QPoint pos;
        const bool ok = getDate(date, [&](Calendar *c) {
            title = c->windowTitle();
            month = c->findChild<QLabel *>(QStringLiteral("lblMonth"))->text();
            pos = c->pos();
            // An empty cell of the sixth row changes nothing; a day cell selects its day.
            QTest::mousePress(monthArea(c), Qt::LeftButton, {}, cellPoint(c, 5, 5));
            // Column 5 of row 5 is cell 40, which would be day 40 - 5 + 1 = 36, past the end of
            // March.
            QCOMPARE(c->currentDate(), QDate(2024, 3, 10));
            QTest::mousePress(monthArea(c), Qt::LeftButton, {}, cellPoint(c, 2, 2));   // cell 16: day 12
            QCOMPARE(c->currentDate(), QDate(2024, 3, 12));
            auto *prev = c->findChild<QLabel *>(QStringLiteral("lblPrev"));
            auto *next = c->findChild<QLabel *>(QStringLiteral("lblNext"));
            QTest::mouseClick(prev, Qt::LeftButton);
            QCOMPARE(c->currentDate(), QDate(2024, 2, 12));
            // A quick double click: press, release, double click, release moves two months.
            QTest::mouseClick(next, Qt::LeftButton);
            // Built by hand so the label gets a single double-click event after the first click.
            // sendEvent handles it at once and takes no ownership, so a local object will do. 12
            // February goes to 12 March, then to 12 April.
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), next->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(next, &dbl);
            QTest::mouseRelease(next, Qt::LeftButton);
            QCOMPARE(c->currentDate(), QDate(2024, 4, 12));
            // A double click (its first press selects 5 April, the double click confirms).
            QTest::mouseClick(monthArea(c), Qt::LeftButton, {}, cellPoint(c, 5, 0));
            QTest::mouseDClick(monthArea(c), Qt::LeftButton, {}, cellPoint(c, 5, 0));
        }, QStringLiteral("Data inicial"));
        QVERIFY(ok);
        QCOMPARE(date, QDate(2024, 4, 5));
        QCOMPARE(title, QStringLiteral("Data inicial"));
        // The label was read before the clicks changed the month, so it still names March.
        QCOMPARE(month, QStringLiteral("março 2024"));
        // Under the calling field: its left, its top plus its height plus 1000 twips.
        QCOMPARE(pos, QPoint(30, 60 + 20 + 1000 / 15));
        QTRY_COMPARE(caller.spy.count, 1);
    }

    void todayComesFromTheServer()
    {
        kqtest::TestDb db;
        db.addClockRow();
        Caller caller;
        QDate date(2020, 1, 1);
        QDate today;
        // The action chooses nothing, so the result is ignored and date must come back unchanged.
        getDate(date, [&](Calendar *c) { today = c->today(); });
        QCOMPARE(today, modCode::ServerNow().date());
        QCOMPARE(date, QDate(2020, 1, 1));
    }
};

QTEST_MAIN(TstCalendar)
#include "tst_calendar.moc"
