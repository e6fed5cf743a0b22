// kq-test: odbc
#include "FrameFixture.h"

#include "frame/ChildWindows.h"
#include "frame/mdiMain.h"
#include "services/QueryWindow.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using frame::mdiMain;

// Every built window opens at its own size inside the main window, and its controls never
// overlap, before and after a query.
class TstWindowLayout : public QObject
{
    Q_OBJECT

    static void seed(kqtest::TestDb &t)
    {
        t.addClockRow();
        t.exec(QStringLiteral(
            "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3, DATA_FECHAMENTO) "
            "VALUES ('01', 'UNID01', 'REAL', 'DOLAR', 'UFIR', '20230131');"
            "INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '01', 'MAT')"));
    }

    // The visible widgets laid out directly by the window's layouts must not overlap.
    static QString overlaps(QWidget *w)
    {
        QList<QWidget *> items;
        // A std::function, because a lambda held in an auto variable cannot call itself by name.
        // Spacers are neither widget nor layout and are passed over. A container widget counts as
        // one rectangle; what lies inside it is not compared.
        std::function<void(QLayout *)> walk = [&](QLayout *l) {
            for (int i = 0; i < l->count(); ++i) {
                QLayoutItem *it = l->itemAt(i);
                if (QWidget *c = it->widget()) {
                    // Hidden widgets may keep an old geometry, and one without height covers
                    // nothing, so neither can count as an overlap.
                    if (c->isVisible() && c->height() > 0)
                        items << c;
                } else if (QLayout *sub = it->layout()) {
                    walk(sub);
                }
            }
        };
        walk(w->layout());
        for (int i = 0; i < items.size(); ++i)
            for (int j = i + 1; j < items.size(); ++j) {
                // Widgets may have different parents, so both positions are converted to the
                // coordinates of the window before they are compared.
                const QRect a(items[i]->mapTo(w, QPoint()), items[i]->size());
                const QRect b(items[j]->mapTo(w, QPoint()), items[j]->size());
                // Touching edges are allowed: a widget 100 wide at x = 0 covers pixels 0 to 99, so
                // a neighbour at x = 100 does not intersect it, but one at x = 99 does.
                if (a.intersects(b))
                    return items[i]->objectName() + QStringLiteral(" over ") + items[j]->objectName();
            }
        return {};
    }

private slots:
    void windowsOpenAtTheirOwnSize_data()
    {
        QTest::addColumn<bool>("cascade");
        QTest::newRow("placed") << false;
        QTest::newRow("cascaded") << true;   // the arrangement resizes the windows
    }

    void windowsOpenAtTheirOwnSize()
    {
        QFETCH(bool, cascade);
        kqtest::TestDb t;
        seed(t);
        kqtest::ScriptedPrompter prompter;
        mdiMain main;
        // This must be set before the first window opens, because the arrangement is applied to
        // windows as they open.
        services::session().ArrangeWindows = cascade ? QStringLiteral("S") : QStringLiteral("N");
        main.resize(900, 560);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The windows are not closed between rounds, so each one opens beside those already there.
        for (const frame::ChildWindowInfo &info : frame::childWindows()) {
            // An entry without a create function has no window built for it, so there is nothing
            // to measure.
            if (!info.create)
                continue;
            main.menuItem(info.menuItem)->trigger();
            QWidget *w = main.openWindow(info.menuItem);
            QVERIFY2(w, qPrintable(info.menuItem));
            // Layouts are worked out through posted events; sizes read before these are handled
            // could still be the old ones.
            QApplication::processEvents();
            // Below this size the layout can no longer give each control its minimum, and controls
            // get cut or pushed together.
            const QSize min = w->minimumSizeHint();
            QVERIFY2(w->width() >= min.width() && w->height() >= min.height(),
                     qPrintable(info.windowName + QStringLiteral(" %1x%2 below %3x%4").arg(w->width()).arg(w->height())
                                .arg(min.width()).arg(min.height())));
            QVERIFY2(overlaps(w).isEmpty(), qPrintable(info.windowName + QLatin1Char(' ') + overlaps(w)));
            if (auto *query = w->findChild<QPushButton *>(QStringLiteral("cmdConsultar"))) {
                // The button may be disabled in a freshly opened window, and then there is no
                // state after a query to check.
                if (query->isEnabled()) {
                    query->click();
                    QApplication::processEvents();
                    QVERIFY2(overlaps(w).isEmpty(), qPrintable(info.windowName + QStringLiteral(" after the query: ") + overlaps(w)));
                }
            }
        }
    }

    // The export window: whole labels and hint, no minimise or maximise button, its own size
    // even over a maximised query window, and the focus back to its opener when it closes.
    void exportWindowOverAMaximisedQuery()
    {
        kqtest::TestDb t;
        seed(t);
        kqtest::ScriptedPrompter prompter;
        mdiMain main;
        services::session().ArrangeWindows = QStringLiteral("N");
        main.resize(1200, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.menuItem(QStringLiteral("mnuConKQCaq"))->trigger();
        QWidget *variation = main.openWindow(QStringLiteral("mnuConKQCaq"));
        // Opened after the first window and thus the active one. It is there so that the last
        // check can tell a return to the opener from a return to just any query window.
        main.menuItem(QStringLiteral("mnuConKQCtr"))->trigger();   // another query window, opened later
        QWidget *other = main.openWindow(QStringLiteral("mnuConKQCtr"));
        QVERIFY(variation && other);
        auto *variationSub = qobject_cast<QMdiSubWindow *>(variation->parentWidget());
        main.area()->setActiveSubWindow(variationSub);
        // By default QMdiArea also maximises the next window activated while the current one is
        // maximised. The export window has to escape that, which the checks on isMaximized and on
        // its width cover.
        variationSub->showMaximized();
        QApplication::processEvents();

        services::GridExportWindow *w = services::OpenGridExport(variation, qobject_cast<services::QueryWindow *>(variation)->grid(), 0);
        QVERIFY(w);
        QApplication::processEvents();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        QVERIFY(!sub->isMaximized());
        QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->width() < main.area()->width());
        const auto labels = w->findChildren<QLabel *>();
        // The hint line is left out because its text changes with the focus; it is measured on its
        // own below.
        for (QLabel *l : labels)
            QVERIFY2(l->width() >= l->sizeHint().width() || l->objectName() == QLatin1String("lblComentário"),
                     qPrintable(l->text()));
        const auto boxes = w->findChildren<QCheckBox *>();
        for (QCheckBox *b : boxes)
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        // The longest hint fits the hint line.
        w->txtArqLog->setFocus();
        QApplication::processEvents();
        QVERIFY(!w->lblComentario->text().isEmpty());
        QVERIFY(w->lblComentario->width() >= w->lblComentario->fontMetrics().horizontalAdvance(w->lblComentario->text()));

        w->cmdFim->click();
        // Activation may arrive after the click has returned, so the condition is polled until it
        // holds or the time runs out.
        QTRY_VERIFY(main.area()->activeSubWindow() == variationSub);
    }
};

QTEST_MAIN(TstWindowLayout)
#include "tst_windowlayout.moc"
