#pragma once

// A user of the reconciliation in a process of its own (kqtest::startThisProgram): it queries
// count 1 of inventory 7, prints "queried", waits for the line "confirm" on its input, confirms
// and prints the messages it was shown, on one line.

#include "inventory/frmMovKQIvC.h"
#include "services/Session.h"
#include "tests/fixtures/TestProcess.h"
#include "tests/inventory/InventoryFixture.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <cstdio>

namespace kqtest {

// The confirmer's exit code: 0 when it confirmed and the program was not closed.
inline int runConfirmer(const QString &connect, const QString &user)
{
    ProcessSession session(connect, user);
    services::session().CurrentCompanyShortName = QStringLiteral("EMP TESTE");
    ScriptedPrompter prompts;
    TestMainFrame frame;
    auto *w = new inventory::frmMovKQIvC;
    frame.child = w;
    w->show();
    QApplication::setActiveWindow(w);
    typeEnter(w->field(QStringLiteral("txtNumInventario"))->edit(), QStringLiteral("7"));
    typeEnter(w->field(QStringLiteral("txtContagem1"))->edit(), QStringLiteral("1"));
    QTest::mouseClick(w->button(QStringLiteral("cmdConsultar")), Qt::LeftButton);
    if (!w->cmdAlterar->isEnabled())
        return 4;
    // The differences are on screen: the test says when to confirm.
    std::fputs("queried\n", stdout);
    std::fflush(stdout);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "confirm")
        return 6;
    QTest::mouseClick(w->cmdAlterar, Qt::LeftButton);
    std::fputs(qPrintable(prompts.messages().join(u'|') + u'\n'), stdout);
    std::fflush(stdout);
    delete w;
    QCoreApplication::processEvents();
    return frame.closeCount == 0 ? 0 : 5;
}

} // namespace kqtest
