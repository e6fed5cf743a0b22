// kq-test: odbc
#include "FrameFixture.h"

#include "frame/ChildWindows.h"
#include "frame/mdiMain.h"
#include "platform/FlexGrid.h"
#include "services/ChildWindow.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

using frame::mdiMain;

// Every window of the menu opens inside the main window of a 1366 x 768 screen at a size that
// shows all of it: its frame inside the main window's area, its whole title, its fields, every
// hint of its hint line and every row of its totals grid.
class TstWindowSizes : public QObject
{
    Q_OBJECT

    static constexpr QSize Screen{1366, 768};

    static void seed(kqtest::TestDb &t)
    {
        t.addClockRow();
        t.exec(QStringLiteral(
            "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3, DATA_FECHAMENTO) "
            "VALUES ('01', 'UNID01', 'REAL', 'DOLAR', 'UFIR', '20230131');"
            "INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '01', 'MAT');"
            // The user's e-mail address: the mail composition opens without a warning.
            "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_EMAIL) "
            "VALUES ('TESTE          ', 'USUARIO DE TESTE', 'S', 'teste@kq.com.br')"));
    }

    // The width the title bar's label needs over the width it has (> 0: the title is elided).
    // The sub-window elides its title to the label in the title bar's font; the style paints it
    // in bold inside a margin of its own (7 pixels a side).
    static int titleShortfall(QMdiSubWindow *sub)
    {
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = sub->windowFlags();
        opt.titleBarState = sub->windowState();
        opt.text = sub->windowTitle();
        const int border = 4;
        const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
        opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
        const int label = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, sub).width();
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(sub->windowTitle()) + 14 - label;
    }

    // The controls of a window that the user must see whole.
    static QString hiddenControl(QWidget *w)
    {
        const QRect inside = w->rect();
        const auto controls = w->findChildren<QWidget *>();
        for (QWidget *c : controls) {
            if (!c->isVisibleTo(w) || c->objectName().isEmpty())
                continue;
            const bool field = qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c)
                               || qobject_cast<QAbstractButton *>(c) || qobject_cast<platform::FlexGrid *>(c);
            auto *label = qobject_cast<QLabel *>(c);
            if (!field && !label)
                continue;
            const QRect r(c->mapTo(w, QPoint()), c->size());
            if (!inside.contains(r))
                return c->objectName() + QStringLiteral(" outside the window");
            if (label && !label->wordWrap() && label->objectName() != QLatin1String("lblComentário")
                && !label->text().isEmpty() && label->contentsRect().width() < label->sizeHint().width()
                                                                                 - 2 * label->frameWidth())
                return c->objectName() + QStringLiteral(" cut: ") + label->text();
            if (auto *b = qobject_cast<QAbstractButton *>(c); b && b->width() < b->minimumSizeHint().width())
                return c->objectName() + QStringLiteral(" cut: ") + b->text();
        }
        return {};
    }

    // The hint of a control that its window's hint line cannot show whole.
    static QString cutHint(services::ChildWindow *w)
    {
        QLabel *line = w->hintLine();
        if (!line)
            return {};
        const int room = line->contentsRect().width() - 2 * line->margin() - std::max(0, line->indent());
        const auto controls = w->findChildren<QWidget *>();
        for (QWidget *c : controls) {
            const QString hint = w->hintOf(c);
            if (!hint.isEmpty() && line->fontMetrics().horizontalAdvance(hint) > room)
                return c->objectName() + QStringLiteral(": ") + hint;
        }
        return {};
    }

    // The first row of a totals grid that is not wholly in its view.
    static int hiddenTotalsRow(platform::FlexGrid *g)
    {
        const int view = g->viewport()->height();
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            if (g->isRowHidden(r))
                continue;
            if (g->rowViewportPosition(r) < 0 || g->rowViewportPosition(r) + g->rowHeight(r) > view)
                return r;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste"));
    }

    void everyWindowFitsTheScreen_data()
    {
        QTest::addColumn<QString>("item");
        for (const frame::ChildWindowInfo &info : frame::childWindows())
            QTest::newRow(qPrintable(info.windowName)) << info.menuItem;
    }

    void everyWindowFitsTheScreen()
    {
        QFETCH(QString, item);
        kqtest::TestDb t;
        seed(t);
        kqtest::ScriptedPrompter prompter;
        services::session().ArrangeWindows = QStringLiteral("N");
        mdiMain main;
        main.setGeometry(QRect(QPoint(0, 0), Screen));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.menuItem(item)->trigger();
        QWidget *w = main.openWindow(item);
        QVERIFY(w);
        QApplication::processEvents();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);

        const QRect area = main.area()->viewport()->rect();
        QVERIFY2(area.contains(sub->geometry()),
                 qPrintable(QStringLiteral("frame %1x%2 at %3,%4 in an area of %5x%6")
                                .arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y())
                                .arg(area.width()).arg(area.height())));
        QVERIFY2(titleShortfall(sub) <= 0, qPrintable(QStringLiteral("title short by %1 pixels: %2")
                                                         .arg(titleShortfall(sub)).arg(sub->windowTitle())));
        QVERIFY2(hiddenControl(w).isEmpty(), qPrintable(hiddenControl(w)));
        if (auto *child = qobject_cast<services::ChildWindow *>(w))
            QVERIFY2(cutHint(child).isEmpty(), qPrintable(cutHint(child)));
        if (auto *totals = w->findChild<platform::FlexGrid *>(QStringLiteral("grdConsultaT")))
            QVERIFY2(hiddenTotalsRow(totals) < 0,
                     qPrintable(QStringLiteral("totals row %1 of %2 hidden").arg(hiddenTotalsRow(totals))
                                    .arg(totals->model()->rowCount())));
        QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.messages().join('\n')));
    }
};

QTEST_MAIN(TstWindowSizes)
#include "tst_windowsizes.moc"
