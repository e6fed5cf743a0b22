#pragma once

// Shared driving of the administration windows: a fresh database with users and companies, the
// scripted prompter, the stand-in main frame and the window under test, with typing helpers.

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/PrintSurface.h"
#include "services/LookupDialog.h"
#include "services/ReportPage.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <tuple>

namespace kqtest {

// Users ANA and BETO active, CARLA inactive; companies 01 and 02. Values padded to their
// columns, as a server holds them.
inline void seedAdminSuite(TestDb &t)
{
    t.exec(QStringLiteral(
        "INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('01', 'EMPRESA DE TESTE LTDA', 'EMP TESTE');"
        "INSERT INTO VIEWEMPUNIDS (EMPRESA, NOME, NOMEABREV) VALUES ('02', 'OUTRA EMPRESA', 'OUTRA')"));
    for (const auto &[user, name, active] : {std::tuple{"ANA", "ANA PAULA", "S"}, std::tuple{"BETO", "BETO SILVA", "S"},
                                             std::tuple{"CARLA", "CARLA MENDES", "N"}})
        t.db().execute({QStringLiteral("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES (?, ?, ?)"),
                       {pad(QString::fromLatin1(user), 15), pad(QString::fromLatin1(name), 80), QString::fromLatin1(active)}});
}

template <class Window>
struct AdminFixture
{
    TestDb db;
    ScriptedPrompter prompts;
    TestMainFrame frame;
    std::unique_ptr<Window> w;

    explicit AdminFixture(const QString &rows = {}, const std::function<Window *()> &make = {})
    {
        seedAdminSuite(db);
        if (!rows.isEmpty())
            db.exec(rows);
        w.reset(make ? make() : new Window);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        QApplication::setActiveWindow(w.get());
        frame.child = w.get();
    }
    template <class T = QWidget> T *find(const QString &name) const { return w->template findChild<T *>(name); }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    QPushButton *button(const QString &name) const { return find<QPushButton>(name); }
    void type(const QString &name, const QString &text)
    {
        kqtest::typeInto(edit(name), text);
    }
    void paste(const QString &name, const QString &text) { kqtest::pasteInto(edit(name), text); }
    void enter(const QString &name) { QTest::keyClick(find<QWidget>(name), Qt::Key_Return); }
    void key(const QString &name, Qt::Key k) { QTest::keyClick(find<QWidget>(name), k); }
    void click(const QString &name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString focus() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    bool enabled(const QString &name) const { return button(name)->isEnabled(); }
    platform::FlexGrid *grid() const { return find<platform::FlexGrid>(QStringLiteral("grdconsulta")); }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < grid()->Rows(); ++r)
            out << grid()->TextMatrix(r, col);
        return out;
    }
    bool underlined(int row, int col) const
    {
        grid()->setRow(row);
        grid()->setCol(col);
        return grid()->CellFontUnderline();
    }
    QString scalar(const QString &sql, const QVariantList &params = {}) { return db.firstValue(sql, params); }
    // Presses a key in a field that opens a lookup list; `act` drives the list (it is cancelled
    // afterwards when still open); `rows` gets the list's codes.
    void lookup(const QString &field, Qt::Key k, const std::function<void(services::LookupDialog *)> &act = {},
                QStringList *rows = nullptr, QString *title = nullptr)
    {
        kqtest::onModal<services::LookupDialog>(
            [act, rows, title](services::LookupDialog *d) {
                if (rows)
                    for (int r = 1; r < d->grid()->Rows(); ++r)
                        rows->append(d->grid()->TextMatrix(r, 0));
                if (title)
                    *title = d->windowTitle();
                if (act)
                    act(d);
            },
            [&] { key(field, k); });
        // The window is the active one again once the list has gone.
        QApplication::setActiveWindow(w.get());
    }
    static void chooseRow(services::LookupDialog *d, int row)
    {
        platform::FlexGrid *g = d->grid();
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    }
    // Queries and prints on `printer`, the print dialog as it first opens.
    void printQuery(platform::PrintSurface &printer)
    {
        platform::setPrinter(&printer);
        services::printDialogSettings() = platform::PrintSettings();
        click(QStringLiteral("cmdConsultar"));
        click(QStringLiteral("cmdImprimir"));
        platform::setPrinter(nullptr);
    }
    void doubleClickRow(int row)
    {
        platform::FlexGrid *g = grid();
        g->setRow(row);
        g->setCol(0);
        const QRect r = g->visualRect(g->model()->index(row, 0));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace kqtest
