/*
 * Fills a test database with fixed master data and with stock movements, through plain SQL run on
 * the TestDb handed in. The master rows go in first and describe the items; the movements then
 * give those items their quantities and costs. Both helpers write company 01 and unit UNID01, so a
 * movement belongs to the same company and unit as the item data. They keep no state of their own.
 */
#pragma once

#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/CostColumns.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace kqtest {

// Rows shared by the register and variation tests: the cost parameters, three items of two
// families of materials, their item and cost data.
inline void addStockData(TestDb &db)
{
    db.addClockRow();
    // The three items differ so that groupings split them differently: A1 and A2 share family
    // FAM1, while A1 and B1 share origin F, status 01 and account 1.1. B1 has no VNDADFIT row, so
    // it belongs to no sales family.
    db.exec(QStringLiteral(
        "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3) VALUES ('01', 'UNID01', 'REAL', 'DOLAR', 'UFIR');"
        "INSERT INTO GRLACOMC VALUES ('FAM1', 'PARAFUSOS');"
        "INSERT INTO GRLACOMC VALUES ('FAM2', 'PORCAS');"
        "INSERT INTO GRLAFAVE VALUES ('V1', 'VENDAS UM', 'VND1');"
        "INSERT INTO GRLAPROC VALUES ('C', 'COMPRADO', 'COMPR', 'F');"
        "INSERT INTO GRLAPROC VALUES ('F', 'FABRICADO', 'FABR', 'F');"
        "INSERT INTO GRLASTDC VALUES ('01', 'ATIVO', 'ATV');"
        "INSERT INTO GRLASTDC VALUES ('02', 'OBSOLETO', 'OBS');"
        "INSERT INTO GRLAPLCO VALUES ('01', '1.1', 'ESTOQUE MP');"
        "INSERT INTO GRLAPLCO VALUES ('01', '1.2', 'ESTOQUE PA');"
        "INSERT INTO ENGAITCD VALUES ('A1', 'PARAFUSO M6', 'PC', 'FAM1', '01');"
        "INSERT INTO ENGAITCD VALUES ('A2', 'PARAFUSO M8', 'KG', 'FAM1', '02');"
        "INSERT INTO ENGAITCD VALUES ('B1', 'PORCA M6', 'PC', 'FAM2', '01');"
        "INSERT INTO ENGAITDT VALUES ('01', 'UNID01', 'A1', 'F', '');"
        "INSERT INTO ENGAITDT VALUES ('01', 'UNID01', 'A2', 'C', '');"
        "INSERT INTO ENGAITDT VALUES ('01', 'UNID01', 'B1', 'F', '');"
        "INSERT INTO CSTADCIT VALUES ('01', 'UNID01', 'A1', '1.1', '');"
        "INSERT INTO CSTADCIT VALUES ('01', 'UNID01', 'A2', '1.2', '');"
        "INSERT INTO CSTADCIT VALUES ('01', 'UNID01', 'B1', '1.1', '');"
        "INSERT INTO VNDADFIT VALUES ('A1', 'V1');"
        "INSERT INTO VNDADFIT VALUES ('A2', 'V1')"));
}

// One stock transaction; `values` gives "MAP_01=100.00,MOD_02=3" and so on, every other value 0.
inline void addTransaction(TestDb &db, const QString &item, const QString &num, const QString &date,
                           const QString &qty, const QString &values, const QString &sign = QStringLiteral("+"),
                           const QString &time = QStringLiteral("10:00:00"))
{
    QStringList cols, vals;
    addCostColumns(cols, vals, givenValues(values), QStringLiteral("ATRNS_VALOR_"));
    // The column list and the value list come from the same addCostColumns call and must keep the
    // same order. The quantity is put in without quotes, so it has to be a number as text, such as
    // "-4".
    db.exec(QStringLiteral("INSERT INTO ADMATRNS (ATRNS_EMPRESA, ATRNS_UNIDADE, ATRNS_COD_ITEM, ATRNS_DOCUMENTO, "
                           "ATRNS_NUM_DOCUM, ATRNS_LOCALIZACAO, ATRNS_LOTE, ATRNS_DATA, ATRNS_HORA, ATRNS_QTD_ESTOQUE, "
                           "ATRNS_SINAL, %1) VALUES ('01', 'UNID01', '%2', 'NF', '%3', 'L1', '', '%4', '%5', %6, '%7', %8)")
                .arg(cols.join(QLatin1Char(',')), item, num, date, time, qty, sign, vals.join(QLatin1Char(','))));
}

} // namespace kqtest
