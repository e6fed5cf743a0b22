#pragma once

#include "tests/materials/MaterialsFixture.h"

namespace kqtest {

// The stock card's items and movements, and what the stock movement query reads besides:
//  cost data  A1 account 1.1.01 destination D1; A2 1.1.02 D2; B1 1.1.01 D2; C1 1.1.02 D1;
//  locations  ALMOX01 available, QUAR01 blocked, where B1 has one more entry in 2024 (NF 11, +3,
//             MAP_01 30);
//  texts      the accounts, destinations, the item status AT, the documents NF and REQ and the
//             application MANUT.
// In 2024 company 01 then moves: A1 +10 (120 in currency 1, 30 in 2), -5 (-60, -15) to MANUT;
// B1 +2 (10, 3), -1 (-5) and the blocked +3 (30).
inline void addMovementData(TestDb &db)
{
    addMaterialsData(db);
    addMaterialsMovements(db);
    addMovement(db, QStringLiteral("B1"), QStringLiteral("NF"), QStringLiteral("11"), QStringLiteral("20240305"), QStringLiteral("3"),
                QStringLiteral("MAP_01=30"), QStringLiteral("+"), QString(), QStringLiteral("01"), QStringLiteral("QUAR01"));
    const QStringList sql{
        QStringLiteral("INSERT INTO CSTADCIT VALUES ('01', 'UNID01  ', '%1', '1.1.01     ', 'D1')").arg(pad(QStringLiteral("A1"), 16)),
        QStringLiteral("INSERT INTO CSTADCIT VALUES ('01', 'UNID01  ', '%1', '1.1.02     ', 'D2')").arg(pad(QStringLiteral("A2"), 16)),
        QStringLiteral("INSERT INTO CSTADCIT VALUES ('01', 'UNID01  ', '%1', '1.1.01     ', 'D2')").arg(pad(QStringLiteral("B1"), 16)),
        QStringLiteral("INSERT INTO CSTADCIT VALUES ('01', 'UNID01  ', '%1', '1.1.02     ', 'D1')").arg(pad(QStringLiteral("C1"), 16)),
        QStringLiteral("INSERT INTO GRLAPLCO VALUES ('01', '1.1.01     ', 'ESTOQUE MATERIA PRIMA')"),
        QStringLiteral("INSERT INTO GRLAPLCO VALUES ('01', '1.1.02     ', 'ESTOQUE ACABADOS')"),
        QStringLiteral("INSERT INTO GRLADEST VALUES ('D1', 'PRODUCAO')"),
        QStringLiteral("INSERT INTO GRLADEST VALUES ('D2', 'REVENDA')"),
        QStringLiteral("INSERT INTO GRLASTDC VALUES ('AT', 'ATIVO', 'ATV')"),
        QStringLiteral("INSERT INTO GRLADOCU VALUES ('01', 'UNID01  ', 'NF   ', 'NOTA FISCAL', '+', 'N')"),
        QStringLiteral("INSERT INTO GRLADOCU VALUES ('01', 'UNID01  ', 'REQ  ', 'REQUISICAO', '-', 'N')"),
        QStringLiteral("INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_ABREVIADA) "
                       "VALUES ('MANUT          ', 'MANUTENCAO GERAL', 'MANUT')"),
        QStringLiteral("INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_BLOQUEADO) "
                       "VALUES ('01', 'UNID01  ', 'ALMOX01   ', 'N')"),
        QStringLiteral("INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_BLOQUEADO) "
                       "VALUES ('01', 'UNID01  ', 'QUAR01    ', 'S')")};
    for (const QString &s : sql)
        db.exec(s);
}

} // namespace kqtest
