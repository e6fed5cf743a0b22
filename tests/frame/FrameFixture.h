#pragma once

// Shared set-up of the frame tests: a program folder with a connection file to the test
// database, and the suite rows a start needs (company, users, permissions, clock).

#include "frame/ConnectionFile.h"
#include "services/ProgramSettings.h"
#include "tests/fixtures/TestDb.h"

#include <QTemporaryDir>
#include <QtTest>

namespace kqtest {

inline void seedSuite(TestDb &t)
{
    t.addClockRow();
    t.exec(QStringLiteral(
        "INSERT INTO VIEWEMPUNIDS VALUES ('01', 'EMPRESA DE TESTE LTDA  ', 'EMP TESTE ', 'R$', '01', '02', 'E', '00001');"
        "INSERT INTO VIEWEMPUNIDS VALUES ('02', 'OUTRA EMPRESA', 'OUTRA', 'US$', '03', '04', 'C', '00002');"
        "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('TESTE          ', 'USUARIO DE TESTE', 'S');"
        "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES ('INATIVO        ', 'USUARIO INATIVO', 'N');"
        "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'TESTE          ');"
        "INSERT INTO PERMISSAOKQ (CODIGOEMP, MATRICULA) VALUES ('01', 'INATIVO        ')"));
}

// A program folder holding "KQTEST.INI", which names the test database.
struct ProgramFolder
{
    QTemporaryDir dir;
    explicit ProgramFolder(const TestDb &t, const QString &connectionString = QString())
    {
        services::setScramblerKeyInMemory(QStringLiteral("chave-de-teste"));
        frame::ConnectionSettings s{QStringLiteral("SQLSERVER"),
                                    connectionString.isNull() ? t.connectString() : connectionString,
                                    QStringLiteral("."), QString()};
        QString error;
        if (!frame::writeConnectionFile(path() + QStringLiteral("/KQTEST.INI"), s, &error))
            qFatal("cannot write the connection file: %s", qPrintable(error));
    }
    QString path() const { return dir.path(); }
    QString lockFile() const { return dir.path() + QStringLiteral("/instance.lock"); }
};

// The command-line record: file (20), company (2), calling module (8), user (15).
inline QString record(const QString &file, const QString &company, const QString &module, const QString &user)
{
    return pad(file, 20) + pad(company, 2) + pad(module, 8) + user;
}

} // namespace kqtest
