#pragma once

// Shared set-up of the login tests: a program folder with connection files and the password
// settings of the tests, the suite rows a login needs, and the login window driven by keys.

#include "FrameFixture.h"

#include "frame/MDIMainLog.h"
#include "frame/ModConecPassword.h"
#include "frame/Startup.h"
#include "services/Session.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

namespace kqtest {

// The password settings of the tests: the alphabet in reverse order, so that a wrong order shows.
inline ModConec::PasswordSettings testPasswordSettings()
{
    return {QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA9876543210"), QStringLiteral("ABCDEFGH")};
}

inline QString stored(const QString &password)
{
    return ModConec::ScramblePassword(password, QStringLiteral("1"), testPasswordSettings());
}

inline QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// A test database with the suite rows, a program folder, the prompter and the start-up object;
// the login window is made by open().
struct LoginRig
{
    TestDb t;
    ProgramFolder folder;
    ScriptedPrompter prompter;
    frame::Startup startup;
    std::unique_ptr<frame::MDIMainLog> w;

    // `connectionString`: that of KQTEST.INI (the test database when null).
    explicit LoginRig(const QString &connectionString = QString())
        : folder((seedSuite(t), t), connectionString), startup(folder.path(), folder.lockFile())
    {
        if (!ModConec::writePasswordSettings(folder.path(), testPasswordSettings()))
            qFatal("cannot write the password settings");
        t.exec(QStringLiteral("UPDATE GRLAMATR SET AMATR_SENHA = '%1', AMATR_RENOVA = '%2'")
                   .arg(stored(QStringLiteral("SENHA1")), today()));
    }

    ~LoginRig()
    {
        w.reset();
        services::session().CurrentDatabase = nullptr;
    }

    QString file(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }

    // The login window of a start without a command line (or, with `commandLineFile`, of a start
    // from a command line whose file named no database).
    frame::MDIMainLog &open(const QString &commandLineFile = QString())
    {
        services::session() = services::Session();
        services::session().ConnectionFileName = commandLineFile;
        w = std::make_unique<frame::MDIMainLog>(startup);
        w->show();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the login window did not become active");
        QCoreApplication::processEvents();
        return *w;
    }

    template<class T = QWidget>
    T *find(const QString &name) const
    {
        T *found = w->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    QLineEdit *box(const QString &name) const { return find<QLineEdit>(name); }
    QWidget *focused() const { return QApplication::focusWidget(); }

    void type(const QString &name, const QString &text) { kqtest::typeInto(box(name), text); }
    void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    void enter(const QString &name) { enter(find(name)); }

    // User and password typed, each with Enter: the company list is loaded.
    void signOn(const QString &user, const QString &password)
    {
        type(QStringLiteral("txtNome"), user);
        enter(QStringLiteral("txtNome"));
        type(QStringLiteral("txtSenha"), password);
        enter(QStringLiteral("txtSenha"));
    }
    // Enter in the company box: the login check.
    void confirmCompany() { enter(QStringLiteral("cboEmpresa")); }
};

} // namespace kqtest
