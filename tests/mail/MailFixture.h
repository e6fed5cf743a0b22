#pragma once

// The mail windows under test: a fresh database with users (the session's user TESTE has an
// address), the attachment folders and a few files in a temporary folder, the scripted
// prompter and the stand-in main frame.

#include "platform/Database.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace kqtest {

inline const QString TesteAddress = QStringLiteral("teste@kq.com.br");

// TESTE (the session's user) and ANA, JOANA with addresses; SEMMAIL without; CARLA inactive.
inline void seedMailUsers(TestDb &t, const QString &testeAddress = TesteAddress)
{
    t.exec(QStringLiteral(
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_EMAIL) VALUES "
               "('TESTE', 'TESTE DA SILVA SAURO DE OLIVEIRA E SOUZA PEREIRA', 'S', %1);"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_EMAIL) VALUES "
               "('ANA', 'ANA PAULA', 'S', 'ana@kq.com.br');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_EMAIL) VALUES "
               "('JOANA', 'JOANA DARC', 'S', 'joana@kq.com.br');"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_EMAIL) VALUES "
               "('SEMMAIL', 'SEM ENDERECO', 'S', NULL);"
               "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA, AMATR_EMAIL) VALUES "
               "('CARLA', 'CARLA INATIVA', 'N', 'carla@kq.com.br')")
               .arg(testeAddress.isNull() ? QStringLiteral("NULL") : platform::sqlLiteral(testeAddress)));
}

template <class Window>
struct MailFixture
{
    TestDb db;
    ScriptedPrompter prompts;
    TestMainFrame frame;
    QTemporaryDir files;
    std::unique_ptr<Window> w;

    // `setup` runs on the database before the window opens (users are seeded first unless
    // `seedUsers` is false).
    explicit MailFixture(const std::function<void(MailFixture &)> &setup = {}, bool seedUsers = true)
    {
        if (seedUsers)
            seedMailUsers(db);
        QDir(files.path()).mkpath(QStringLiteral("primeiro"));
        QDir(files.path()).mkpath(QStringLiteral("segundo"));
        writeFile(QStringLiteral("primeiro/relatorio.txt"));
        if (setup)
            setup(*this);
    }
    void open()
    {
        w = std::make_unique<Window>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        frame.child = w.get();
    }
    QString path(const QString &name) const { return files.path() + QLatin1Char('/') + name; }
    QString writeFile(const QString &name, const QByteArray &content = "conteudo\n")
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path(name);
    }
    void folders(const QString &first, const QString &second)
    {
        db.exec(QStringLiteral("INSERT INTO PARAMKQIMPEMAIL (LOCALEMAIL, LOCALANEXO) VALUES (%1, %2)")
                    .arg(platform::sqlLiteral(first), platform::sqlLiteral(second)));
    }
    template <class T = QWidget> T *find(const QString &name) const { return w->template findChild<T *>(name); }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    void type(const QString &name, const QString &text)
    {
        kqtest::typeInto(find<QWidget>(name), text);
    }
    // Types the digits of a date box from its first position, its old text deleted.
    void typeDate(const QString &name, const QString &digits)
    {
        auto *e = edit(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->home(false);
        QTest::keyClicks(e, digits);
    }
    // Types `text` at the caret one whole character per key event, as an input method delivers
    // a character outside the basic plane (QTest::keyClicks sends Latin-1 only).
    void typeChars(const QString &name, const QString &text)
    {
        QWidget *e = find<QWidget>(name);
        e->setFocus();
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
            QApplication::sendEvent(e, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
            QApplication::sendEvent(e, &release);
            i += n;
        }
    }
    void enter(const QString &name) { QTest::keyClick(find<QWidget>(name), Qt::Key_Return); }
    void click(const QString &name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    bool enabled(const QString &name) const { return find<QWidget>(name)->isEnabled(); }
    QString focus() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    QString scalar(const QString &sql) { return db.firstValue(sql); }
};

// onModal (WindowDriver.h) that fails the test when the dialog does not show.
template <class D>
void expectModal(const std::function<void(D *)> &act, const std::function<void()> &trigger)
{
    QVERIFY2(kqtest::onModal<D>(act, trigger), "the dialog did not show");
}

// A mail row: DE, PARA, COPIA, COPIAESC, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, DATAENVIO, DATAEFE (NULL when "").
inline QString mailRow(const QString &de, const QString &para, const QString &copia, const QString &copiaEsc, const QString &assunto,
                const QString &mensagem, const QString &anexo1, const QString &anexo2, const QString &envio, const QString &efe,
                const QString &documento = {}, const QString &numero = {})
{
    auto l = [](const QString &s) { return platform::sqlLiteral(s); };
    return "INSERT INTO GRLAEVML (DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, COPIA, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, "
           "DOCUMENTO, NUMERO, DATAEFE) VALUES ("
        + QStringList{l(pad(de, 50)), l(pad("NOME DE " + de.section('@', 0, 0).toUpper(), 40)), l(pad(para, 250)), l(QString(40, ' ')),
                      l(envio), l(pad(copiaEsc, 250)), l(pad(copia, 250)), l(pad(assunto, 80)), l(mensagem), l(pad(anexo1, 150)),
                      l(pad(anexo2, 150)), l(pad(documento, 10)), l(pad(numero, 10)), efe.isEmpty() ? "NULL" : l(efe)}
              .join(", ")
        + ")";
}

inline const QString Me = TesteAddress;

// The mails of the suite, as the query of TESTE sees them:
//   sent and dispatched, sent and queued, received (in the Cc list, other case) and dispatched,
//   received through the Bcc list and queued, one to the user's own address (listed twice), and
//   one for somebody else.
template <class F>
void seedMails(F &f)
{
    for (const QString &row : {mailRow(Me, "ana@kq.com.br", "joana@kq.com.br", "", "Enviado e despachado", "corpo 1\nsegunda linha",
                      "\"" + f.path("primeiro/relatorio.txt") + "\"", "", "2024/05/06 09:00:00", "2024/05/06 09:05:17.250", "NF", "123"),
              mailRow(Me, "ana@kq.com.br", "", "chefe@kq.com.br", "Na fila", "corpo 2", "", f.path("primeiro/sumiu.txt"),
                        "2024/05/07 10:00:00", ""),
              mailRow("ana@kq.com.br", "joana@kq.com.br", "chefe@kq.com.br;TESTE@KQ.COM.BR", "", "Recebido despachado",
                        "corpo 3", "", "", "2024/05/05 07:59:00", "2024/05/05 08:00:00"),
              mailRow("joana@kq.com.br", "ana@kq.com.br", "", Me, "Recebido na fila", "corpo 4", "", "", "2024/05/08 11:00:00", ""),
              mailRow(Me, Me, "", "", "Para mim", "corpo 5", "", "", "2024/05/04 12:00:00", "2024/05/04 12:30:00"),
              mailRow("ana@kq.com.br", "joana@kq.com.br", "", "", "De outros", "corpo 6", "", "", "2024/05/09 12:00:00", "")})
        f.db.db().execute(row);
}

} // namespace kqtest
