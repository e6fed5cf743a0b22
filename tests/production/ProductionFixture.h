#pragma once

#include "tests/fixtures/CostColumns.h"
#include "tests/fixtures/TestDb.h"

#include <QHash>
#include <QStringList>

namespace kqtest {

// One production order of company 01 (or `company`) with its cost row unless `costs` is null;
// `costs` gives "T_MAP_01=100,PG_MAP_01=40" (T total, PG paid), every other value 0.
inline void addOrder(TestDb &db, const QString &number, const QString &item, const QString &application,
                     const QString &start, const QString &effective, const QString &closing, const QString &toMake,
                     const QString &made, const char *costs, const QString &company = QStringLiteral("01"))
{
    db.exec(QStringLiteral("INSERT INTO CPRAOPSF VALUES ('%1', 'UNID01  ', '%2', '%3', '%4', '%5', '%6', '%7', %8, %9)")
                .arg(company, pad(number, 10), pad(item, 16), pad(application, 15), start, effective, closing, toMake, made));
    if (!costs)
        return;
    const QHash<QString, QString> given = givenValues(QString::fromLatin1(costs));
    QStringList cols, vals;
    addCostColumns(cols, vals, given, QStringLiteral("ACOPS_TOT_"), QStringLiteral("T_"));
    addCostColumns(cols, vals, given, QStringLiteral("ACOPS_VALOR_"), QStringLiteral("PG_"));
    db.exec(QStringLiteral("INSERT INTO CSTACOPS (ACOPS_EMPRESA, ACOPS_UNIDADE, ACOPS_NUM_OP, %1) VALUES ('%2', 'UNID01  ', '%3', %4)")
                .arg(cols.join(QLatin1Char(',')), company, pad(number, 10), vals.join(QLatin1Char(','))));
}

// Production orders, one of each state, over two families, two items and two applications:
//  1  P1 APL1  not effective                         to make 10, made 0
//  2  P1 APL1  effective 11/01/2024, open            10 / 4    T MAP 100, MOD 20, MAP(2) 30; paid MAP 40
//  3  P2 APL2  effective, closed 01/03/2024          40 / 40   T MAP 100, paid 100
//  4  P2 APL1  closed 10/03/2024, never effective    5 / 5     T MAP 50, paid 50
//  5  P1 APL2  effective, open, no cost row
//  6  P3       effective, open, item not in the item master
//  company 02 has an open order that company 01 never sees.
inline void addProductionData(TestDb &db)
{
    db.addClockRow();
    addCostParameters(db);
    QStringList sql;
    sql << QStringLiteral("INSERT INTO GRLACOMC VALUES ('FAM1      ', 'MOVEIS')")
        << QStringLiteral("INSERT INTO GRLACOMC VALUES ('FAM2      ', 'ASSENTOS')")
        << QStringLiteral("INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_ABREVIADA) VALUES ('APL1           ', 'LINHA UM', 'L1')")
        << QStringLiteral("INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_ABREVIADA) VALUES ('APL2           ', 'LINHA DOIS', 'L2')")
        << QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID01  ', '01   ', 'MAT')")
        << QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID01  ', '02   ', 'MOD')")
        << QStringLiteral("INSERT INTO ENGAITCD VALUES ('P1              ', 'MESA', 'PC  ', 'FAM1      ', 'AT')")
        << QStringLiteral("INSERT INTO ENGAITCD VALUES ('P2              ', 'CADEIRA', 'KG  ', 'FAM2      ', 'AT')");
    for (const QString &s : sql)
        db.exec(s);
    addOrder(db, QStringLiteral("0000000001"), QStringLiteral("P1"), QStringLiteral("APL1"), QStringLiteral("20240105"),
             QStringLiteral("00000000"), QStringLiteral("00000000"), QStringLiteral("10"), QStringLiteral("0"), "T_MAP_01=70");
    addOrder(db, QStringLiteral("0000000002"), QStringLiteral("P1"), QStringLiteral("APL1"), QStringLiteral("20240110"),
             QStringLiteral("20240111"), QStringLiteral("00000000"), QStringLiteral("10"), QStringLiteral("4"),
             "T_MAP_01=100,T_MOD_01=20,T_MAP_02=30,PG_MAP_01=40");
    addOrder(db, QStringLiteral("0000000003"), QStringLiteral("P2"), QStringLiteral("APL2"), QStringLiteral("20240201"),
             QStringLiteral("20240202"), QStringLiteral("20240301"), QStringLiteral("40"), QStringLiteral("40"),
             "T_MAP_01=100,PG_MAP_01=100");
    addOrder(db, QStringLiteral("0000000004"), QStringLiteral("P2"), QStringLiteral("APL1"), QStringLiteral("20240205"),
             QStringLiteral("00000000"), QStringLiteral("20240310"), QStringLiteral("5"), QStringLiteral("5"),
             "T_MAP_01=50,PG_MAP_01=50");
    addOrder(db, QStringLiteral("0000000005"), QStringLiteral("P1"), QStringLiteral("APL2"), QStringLiteral("20240301"),
             QStringLiteral("20240302"), QStringLiteral("00000000"), QStringLiteral("8"), QStringLiteral("1"), nullptr);
    addOrder(db, QStringLiteral("0000000006"), QStringLiteral("P3"), QStringLiteral("APL2"), QStringLiteral("20240301"),
             QStringLiteral("20240302"), QStringLiteral("00000000"), QStringLiteral("8"), QStringLiteral("1"), "T_MAP_01=9");
    addOrder(db, QStringLiteral("0000000007"), QStringLiteral("P1"), QStringLiteral("APL1"), QStringLiteral("20240301"),
             QStringLiteral("20240302"), QStringLiteral("00000000"), QStringLiteral("8"), QStringLiteral("1"), "T_MAP_01=9",
             QStringLiteral("02"));
}

} // namespace kqtest
