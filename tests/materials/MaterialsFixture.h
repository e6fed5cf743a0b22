/*
 * Seeds the test database with the families, items and stock transactions that the materials tests
 * query. The rows are built as INSERT text and run through TestDb. Items and their lookup rows
 * come from one function and the transactions from another, which sends each of them through a
 * shared one-row helper. The transactions refer to items only by padded code, so the same code has
 * to be padded to the same width on both sides for a query to join them. Expected figures in the
 * tests are sums over these rows, so changing a quantity or value here shifts the results checked
 * there.
 */
#pragma once

#include "tests/fixtures/CostColumns.h"
#include "tests/fixtures/TestDb.h"

#include <QHash>
#include <QStringList>

namespace kqtest {

// Stock rows for the materials queries, every key padded to its column's width:
//  A1  family FAM1, procedência F, sales family V1: before 2024 +100 (1000) and -40 (-400); in
//      2024 a "+" of 10 (120), a blank-sign row that never counts, a "-" of -5 (-60); one entry
//      in 2025;
//  A2  family FAM1, procedência C, sales family V1: one entry in 2023 only;
//  B1  family FAM2, procedência F, no sales family: in 2024 +2 and -1 of the same document type;
//  C1  family FAM2, procedência C, sales family V2: no movement at all.
// Company 02 has a movement of A1 that company 01 never sees.
inline void addMaterialsData(TestDb &db)
{
    db.addClockRow();
    addCostParameters(db);
    // Statements are collected first and run in list order at the end, so the family and
    // procedência rows go in before the items that name them.
    QStringList sql;
    sql << QStringLiteral("INSERT INTO GRLACOMC VALUES ('FAM1      ', 'PARAFUSOS')")
        << QStringLiteral("INSERT INTO GRLACOMC VALUES ('FAM2      ', 'PORCAS')")
        << QStringLiteral("INSERT INTO GRLAFAVE VALUES ('V1        ', 'VENDAS UM', 'VND1')")
        << QStringLiteral("INSERT INTO GRLAFAVE VALUES ('V2        ', 'VENDAS DOIS', 'VND2')")
        << QStringLiteral("INSERT INTO GRLAPROC VALUES ('C', 'COMPRADO', 'COMPR', 'X')")
        << QStringLiteral("INSERT INTO GRLAPROC VALUES ('F', 'FABRICADO', 'FABR', 'F')")
        << QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID01  ', '01   ', 'MAT')")
        << QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID01  ', '02   ', 'MOD')");
    // A null sales code means the item gets no VNDADFIT row at all, rather than one with a blank
    // family. B1 is the case that uses it.
    struct ItemRow { const char *code, *desc, *unit, *family, *proc, *sales; };
    const ItemRow items[] = {{"A1", "PARAFUSO M6", "PC", "FAM1", "F", "V1"}, {"A2", "PARAFUSO M8", "KG", "FAM1", "C", "V1"},
                             {"B1", "PORCA M6", "PC", "FAM2", "F", nullptr}, {"C1", "PORCA M8", "PC", "FAM2", "C", "V2"}};
    for (const ItemRow &i : items) {
        // The multi-argument arg() fills all markers in one pass, so text inserted for one marker
        // is not scanned for another.
        sql << QStringLiteral("INSERT INTO ENGAITCD VALUES ('%1', '%2', '%3', '%4', 'AT')")
                   .arg(pad(QLatin1String(i.code), 16), pad(QLatin1String(i.desc), 55), pad(QLatin1String(i.unit), 4),
                        pad(QLatin1String(i.family), 10));
        sql << QStringLiteral("INSERT INTO ENGAITDT VALUES ('01', 'UNID01  ', '%1', '%2', '00')")
                   .arg(pad(QLatin1String(i.code), 16), QLatin1String(i.proc));
        if (i.sales)
            sql << QStringLiteral("INSERT INTO VNDADFIT VALUES ('%1', '%2')")
                       .arg(pad(QLatin1String(i.code), 16), pad(QLatin1String(i.sales), 10));
    }
    for (const QString &s : sql)
        db.exec(s);
}

// One stock transaction of company 01 (or `company`); `values` gives "MAP_01=100,MOD_02=3",
// every other value 0.
inline void addMovement(TestDb &db, const QString &item, const QString &doc, const QString &num, const QString &date,
                        const QString &qty, const QString &values, const QString &sign,
                        const QString &application = QString(), const QString &company = QStringLiteral("01"),
                        const QString &location = QStringLiteral("ALMOX01"))
{
    // Column names and values come back as two lists that must stay in step, because they are
    // joined separately into %1 and %11 below.
    QStringList cols, vals;
    addCostColumns(cols, vals, givenValues(values), QStringLiteral("ATRNS_VALOR_"));
    // Markers are filled by number and not by their place in the text: the location is the last
    // argument, %12, yet lands between the document number and the lot. The quantity goes in
    // unquoted and the sign does not change it, so an exit needs both "-5" and "-". An omitted
    // application is stored as a padded blank.
    db.exec(QStringLiteral("INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO, "
                           "ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, "
                           "ATRNS_SINAL, ATRNS_APLICACAO, %1) VALUES ('%2', 'UNID01  ', '%3', '%4', '%5', '%12', "
                           "'%6', '%7', '1000000000', %8, '%9', '%10', %11)")
                .arg(cols.join(QLatin1Char(',')), company, pad(item, 16), pad(doc, 5), pad(num, 10), pad(QString(), 15), date,
                     qty, sign, pad(application, 15), vals.join(QLatin1Char(',')), pad(location, 10)));
}

// Dates are written yyyymmdd. Over 2024, company 01 leaves A1 with 10 - 5 = 5 units worth 120 - 60
// = 60, which gives the unit value of 12,00 that the movement tests expect.
inline void addMaterialsMovements(TestDb &db)
{
    addMovement(db, QStringLiteral("A1"), QStringLiteral("NF"), QStringLiteral("1"), QStringLiteral("20230105"), QStringLiteral("100"),
                QStringLiteral("MAP_01=1000"), QStringLiteral("+"));
    addMovement(db, QStringLiteral("A1"), QStringLiteral("REQ"), QStringLiteral("2"), QStringLiteral("20230601"), QStringLiteral("-40"),
                QStringLiteral("MAP_01=-400"), QStringLiteral("-"), QStringLiteral("MANUT"));
    addMovement(db, QStringLiteral("A1"), QStringLiteral("NF"), QStringLiteral("3"), QStringLiteral("20240110"), QStringLiteral("10"),
                QStringLiteral("MAP_01=100,MOD_01=20,MAP_02=30"), QStringLiteral("+"));
    // The 7 units and the value 999 stand out on purpose: if this row were counted, A1's 2024
    // balance would read 12 instead of 5.
    addMovement(db, QStringLiteral("A1"), QStringLiteral("AJV"), QStringLiteral("4"), QStringLiteral("20240115"), QStringLiteral("7"),
                QStringLiteral("MAP_01=999"), QStringLiteral(" "));
    addMovement(db, QStringLiteral("A1"), QStringLiteral("REQ"), QStringLiteral("5"), QStringLiteral("20240120"), QStringLiteral("-5"),
                QStringLiteral("MAP_01=-50,MOD_01=-10,MAP_02=-15"), QStringLiteral("-"), QStringLiteral("MANUT"));
    // Falls just past a range ending on 31 December 2024, so it shows whether the final date is
    // respected.
    addMovement(db, QStringLiteral("A1"), QStringLiteral("NF"), QStringLiteral("6"), QStringLiteral("20250102"), QStringLiteral("1"),
                QStringLiteral("MAP_01=11"), QStringLiteral("+"));
    addMovement(db, QStringLiteral("A2"), QStringLiteral("NF"), QStringLiteral("7"), QStringLiteral("20231201"), QStringLiteral("5"),
                QStringLiteral("MAP_01=50"), QStringLiteral("+"));
    addMovement(db, QStringLiteral("B1"), QStringLiteral("NF"), QStringLiteral("8"), QStringLiteral("20240301"), QStringLiteral("2"),
                QStringLiteral("MAP_01=10,MAP_02=3"), QStringLiteral("+"));
    // An exit under the same document code as the entry above, so entries and exits can be told
    // apart only by sign, not by document.
    addMovement(db, QStringLiteral("B1"), QStringLiteral("NF"), QStringLiteral("9"), QStringLiteral("20240302"), QStringLiteral("-1"),
                QStringLiteral("MAP_01=-5"), QStringLiteral("-"));
    // Dated inside 2024 so that only the company keeps it out: without that filter A1 would show
    // 55 units and 560 instead of 5 and 60.
    addMovement(db, QStringLiteral("A1"), QStringLiteral("NF"), QStringLiteral("10"), QStringLiteral("20240105"), QStringLiteral("50"),
                QStringLiteral("MAP_01=500"), QStringLiteral("+"), QString(), QStringLiteral("02"));
}

} // namespace kqtest
