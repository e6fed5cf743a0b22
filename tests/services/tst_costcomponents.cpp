// kq-test: odbc
#include "services/CostComponents.h"
#include "tests/fixtures/TestDb.h"

#include <QtTest>

using kqtest::pad;

// The one list of the cost components and the one reader of their names.
class TestCostComponents : public QObject
{
    Q_OBJECT

private slots:
    // The two-argument forms count component and value from 1. The single index counts from 0, so
    // 23 is the last of 8 x 3 = 24 columns: component 8, value 3.
    void columnNames()
    {
        QCOMPARE(services::componentCode(services::CostComponent::MAP), QStringLiteral("MAP"));
        QCOMPARE(services::valueAlias(1, 1), QStringLiteral("MAP_01"));
        QCOMPARE(services::valueAlias(8, 3), QStringLiteral("DBD_03"));
        QCOMPARE(services::valueColumnName(4, 2), QStringLiteral("ATRNS_VALOR_BEN_02"));
        QCOMPARE(services::valueColumnName(23), QStringLiteral("ATRNS_VALOR_DBD_03"));
    }

    // Rows of GRLACMPC as "code=abbreviation" of company 01 and unit UNID01, and the names read.
    void componentNames_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("fewer than eight, in code order")
            << QStringList{"03=CIF", "01=MAT", "02=MOD"} << QStringList{"MAT", "MOD", "CIF"};
        QTest::newRow("trimmed on the right only")
            << QStringList{"01=  MAT  ", "02=MAO DE OBRA"} << QStringList{"  MAT", "MAO DE OBRA"};
        // An empty name is stored as 20 blanks and must read back as an empty entry; dropping it
        // would shift the later names to the wrong component.
        QTest::newRow("a blank name keeps its place")
            << QStringList{"01=MAT", "02=", "03=CIF"} << QStringList{"MAT", "", "CIF"};
        QTest::newRow("more than eight: every row")
            << QStringList{"01=A", "02=B", "03=C", "04=D", "05=E", "06=F", "07=G", "08=H", "09=I", "10=J"}
            << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    }

    // The two foreign rows have code 00, so they would come first in the result if the filter on
    // company or unit let them through. The rows go in as listed, not sorted, so the order of the
    // result has to come from the code.
    void componentNames()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        kqtest::TestDb t;
        // Another unit and another company are left out.
        t.exec(QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID02  ', '00   ', 'OUTRA UNIDADE');"
                              "INSERT INTO GRLACMPC VALUES ('02', 'UNID01  ', '00   ', 'OUTRA EMPRESA')"));
        for (const QString &row : rows) {
            const QString code = row.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first equals sign without trimming, so leading blanks
            // reach the table and "02=" gives an empty name. pad then fills the code to 5 and the
            // name to 20 characters.
            const QString name = row.section(QLatin1Char('='), 1);
            t.exec(QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID01  ', '%1', '%2')")
                       .arg(pad(code, 5), pad(name, 20)));
        }
        QCOMPARE(services::readComponentNames(QStringLiteral("01"), QStringLiteral("UNID01  ")), expected);
    }
};

QTEST_MAIN(TestCostComponents)
#include "tst_costcomponents.moc"
