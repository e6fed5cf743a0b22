#pragma once

#include "inventory/InventoryRecords.h"
#include "platform/RecordingPrintSurface.h"
#include "tests/fixtures/ScriptedPrompter.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QtTest>

// A small inventory fixture on a fresh database: the unit's clock row, three countable locations
// and an expedition one, items that can and cannot be counted, stock balances, statuses, users,
// and helpers that write and read inventory rows directly.
namespace kqtest {

inline const QString Company = QStringLiteral("01");
inline const QString Unit = QStringLiteral("UNID01  ");
// The inventory the tests count.
inline const QString Inv = QStringLiteral("0000000007");

// The materials and cost parameters a stock adjustment needs: its document types and an open
// cost application that takes postings.
inline void addPostingParameters(TestDb &t)
{
    t.exec(QStringLiteral(
        "INSERT INTO GRLAPADM (EMPRESA, UNIDADE, DOCUMENTO_DIV_ENT, DOCUMENTO_DIV_SAI, DOCUMENTO_IVA_ENT, DOCUMENTO_IVA_SAI,"
        " CRIT_MATR_ENTLO, CRIT_MATR_SAILO) VALUES ('01', 'UNID01  ', 'DVE', 'DVS', 'IVE', 'IVS', 'N', 'N');"
        "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, APLICACAO_CST) VALUES ('01', 'UNID01  ', 'APL-INV');"
        "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_ENCERRADA) VALUES ('APL-INV', 'N');"
        "INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_PERMITE_TRN)"
        " VALUES ('01', 'UNID01  ', 'APL-INV', 'S')"));
}

// A line of a report: texts placed at their columns (1 = the first), trailing blanks dropped.
inline QString placed(std::initializer_list<std::pair<int, QString>> items)
{
    QString line;
    for (const auto &[column, text] : items) {
        if (line.size() < column - 1 + text.size())
            line = line.leftJustified(column - 1 + text.size(), u' ');
        line.replace(column - 1, text.size(), text);
    }
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

inline void addInventoryReferences(TestDb &t)
{
    t.addClockRow(Unit);
    t.exec(QStringLiteral(
        "INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_DESCRICAO, ALOCA_GENERICO,"
        " ALOCA_STATUS, ALOCA_BLOQUEADO) VALUES"
        " ('01', 'UNID01  ', 'ALMOX01   ', 'ALMOXARIFADO UM', ' ', 'A', 'N'),"
        " ('01', 'UNID01  ', 'ALMOX02   ', 'ALMOXARIFADO DOIS', ' ', 'A', 'N'),"
        " ('01', 'UNID01  ', 'QUARENTENA', 'QUARENTENA', ' ', 'I', 'S'),"
        " ('01', 'UNID01  ', 'EXPEDICAO ', 'EXPEDICAO', 'E', 'A', 'N');"
        "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, AITCD_STS_DOCUM) VALUES"
        " ('PARAFUSO-10     ', 'PARAFUSO M10', 'UN  ', 'A '),"
        " ('CHAPA-AC        ', 'CHAPA DE ACO', 'KG  ', 'A '),"
        " ('TINTA-AZ        ', 'TINTA AZUL', 'L   ', 'B '),"
        " ('SEMPARAM        ', 'ITEM SEM PARAMETRO', 'UN  ', 'A '),"
        " ('SEMDADOS        ', 'ITEM SEM DADOS', 'UN  ', 'A ');"
        "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA) VALUES"
        " ('01', 'UNID01  ', 'PARAFUSO-10     ', 'C'), ('01', 'UNID01  ', 'CHAPA-AC        ', 'C'),"
        " ('01', 'UNID01  ', 'TINTA-AZ        ', 'F'), ('01', 'UNID01  ', 'SEMPARAM        ', 'C');"
        "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, APEST_PERC_DIF_INV) VALUES"
        " ('01', 'UNID01  ', 'PARAFUSO-10     ', 5), ('01', 'UNID01  ', 'CHAPA-AC        ', 5),"
        " ('01', 'UNID01  ', 'TINTA-AZ        ', 5), ('01', 'UNID01  ', 'SEMDADOS        ', 5);"
        "INSERT INTO STATUSKQINV (CODIGO, DESCRICAO, ATIVO) VALUES ('01', 'EM CONTAGEM', 'S'),"
        " ('02', 'EM CONCILIACAO', 'S'), ('09', 'CANCELADO', 'N');"
        "INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) VALUES"
        " ('TESTE          ', 'USUARIO DE TESTE', 'S'), ('MARIA          ', 'MARIA DA SILVA', 'S'),"
        " ('INATIVO        ', 'USUARIO INATIVO', 'N')"));
}

inline void addBalance(TestDb &t, const QString &item, const QString &location, const QString &lot,
                       const QString &quantity)
{
    t.db().execute({QStringLiteral("INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, AESTQ_LOCALIZACAO,"
                                  " AESTQ_LOTE, AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) VALUES (?, ?, ?, ?, ?, '20250101', ")
                       + quantity + u')',
                   {Company, Unit, pad(item, 16), pad(location, 10), pad(lot, 15)}});
}

// A header written directly (as another program of the suite or an earlier session left it).
inline void addHeader(TestDb &t, const QString &number, const QString &location,
                      const QString &closing = QStringLiteral("00000000"), const QString &typedItems = QStringLiteral("00000"),
                      const QString &typedSum = QStringLiteral("0"))
{
    t.db().execute({QStringLiteral("INSERT INTO ADMAINVH (AINVH_EMPRESA, AINVH_UNIDADE, AINVH_INVENTARIO, AINVH_LOCALIZACAO,"
                                  " AINVH_QTD_ITEN_INF, AINVH_SOMA_QTD_INF, AINVH_QTD_ITENS_LT, AINVH_SOMA_QTD_LT,"
                                  " AINVH_DATA_BASE, AINVH_DATA_CAD, AINVH_MATR_CAD, AINVH_DATA_ENC, AINVH_MATR_ENC)"
                                  " VALUES (?, ?, ?, ?, ?, ")
                       + typedSum + QStringLiteral(", '0', 0, '00000000', '20250301', 'TESTE          ', ?, ?)"),
                   {Company, Unit, number, pad(location, 10), typedItems, closing,
                    pad(closing == QLatin1String("00000000") ? QString() : QStringLiteral("ADMIN"), 15)}});
}

inline void addEntry(TestDb &t, const QString &number, const QString &location, const QString &item,
                     const QString &lot, const QString &count, const QString &quantity,
                     const QString &closing = QStringLiteral("00000000"))
{
    t.db().execute({QStringLiteral("INSERT INTO ADMAINVE (AINVE_EMPRESA, AINVE_UNIDADE, AINVE_INVENTARIO, AINVE_LOCALIZACAO,"
                                  " AINVE_COD_ITEM, AINVE_LOTE, AINVE_CONTAGEM, AINVE_QTD_ESTOQUE, AINVE_DATA_CAD,"
                                  " AINVE_MATR_CAD, AINVE_DATA_ENC, AINVE_MATR_ENC) VALUES (?, ?, ?, ?, ?, ?, ?, ")
                       + quantity + QStringLiteral(", '20250301', 'TESTE          ', ?, ?)"),
                   {Company, Unit, number, pad(location, 10), pad(item, 16), pad(lot, 15), count, closing,
                    pad(closing == QLatin1String("00000000") ? QString() : QStringLiteral("ADMIN"), 15)}});
}

inline void addInformation(TestDb &t, const QString &number, const QString &status = QStringLiteral("01"))
{
    t.db().execute({QStringLiteral("INSERT INTO INFOKQINVE (EMPRESA, UNIDADE, INVENTARIO, REGISTRO, STATUS, RESPONSAVEL,"
                                  " OBJETIVO, HISTORICO, CONCLUIDO, DATACONC, DATAATUAL, MATRICULA) VALUES"
                                  " (?, ?, ?, '2025/03/01', ?, 'MARIA          ', 'CONTAGEM ANUAL', 'INICIADO', 'N', NULL,"
                                  " '2025/03/01 08:00:00', 'TESTE          ')"),
                   {Company, Unit, number, status}});
}

inline qint64 countRows(TestDb &t, const QString &sql, const QVariantList &params = {})
{
    auto rs = t.db().openRecordset({sql, params});
    return rs.eof() ? 0 : rs.value(0).toLongLong();
}

// "location/item/lot/count=quantity" of every entry of the inventory, trimmed, in key order.
inline QStringList entries(TestDb &t, const QString &number)
{
    QStringList out;
    auto rs = t.db().openRecordset({QStringLiteral("SELECT AINVE_LOCALIZACAO, AINVE_COD_ITEM, AINVE_LOTE, AINVE_CONTAGEM,"
                                                  " AINVE_QTD_ESTOQUE FROM ADMAINVE WHERE AINVE_INVENTARIO = ?"
                                                  " ORDER BY 1, 2, 3, 4"),
                                   {number}});
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(0).trimmed() + u'/' + rs.text(1).trimmed() + u'/' + rs.text(2).trimmed() + u'/' + rs.text(3)
                + u'=' + inventory::quantityFromDb(rs.value(4)).toString(3);
    return out;
}

// Locations of the inventory's headers, trimmed, in order.
inline QStringList headers(TestDb &t, const QString &number)
{
    QStringList out;
    auto rs = t.db().openRecordset({QStringLiteral("SELECT AINVH_LOCALIZACAO FROM ADMAINVH WHERE AINVH_INVENTARIO = ? ORDER BY 1"),
                                   {number}});
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(0).trimmed();
    return out;
}

// What breaks the invariants between the inventory tables, as texts (empty when they hold):
// entries without their location's header, headers without entries, an information row of an
// inventory whose headers are gone while it had entries, closing marks that differ.
inline QStringList invariantBreaches(TestDb &t, platform::Database &db)
{
    Q_UNUSED(t);
    QStringList out;
    auto check = [&](const QString &what, const QString &sql) {
        auto rs = db.openRecordset(sql);
        if (!rs.eof() && rs.value(0).toLongLong() > 0)
            out << what + QStringLiteral(": ") + rs.text(0);
    };
    check(QStringLiteral("entries without header"),
          QStringLiteral("SELECT COUNT(*) FROM ADMAINVE E WHERE NOT EXISTS (SELECT 1 FROM ADMAINVH H"
                         " WHERE H.AINVH_EMPRESA = E.AINVE_EMPRESA AND H.AINVH_UNIDADE = E.AINVE_UNIDADE"
                         " AND H.AINVH_INVENTARIO = E.AINVE_INVENTARIO AND H.AINVH_LOCALIZACAO = E.AINVE_LOCALIZACAO)"));
    check(QStringLiteral("headers without entries"),
          QStringLiteral("SELECT COUNT(*) FROM ADMAINVH H WHERE NOT EXISTS (SELECT 1 FROM ADMAINVE E"
                         " WHERE H.AINVH_EMPRESA = E.AINVE_EMPRESA AND H.AINVH_UNIDADE = E.AINVE_UNIDADE"
                         " AND H.AINVH_INVENTARIO = E.AINVE_INVENTARIO AND H.AINVH_LOCALIZACAO = E.AINVE_LOCALIZACAO)"));
    check(QStringLiteral("duplicate headers"),
          QStringLiteral("SELECT COUNT(*) FROM (SELECT AINVH_INVENTARIO, AINVH_LOCALIZACAO FROM ADMAINVH"
                         " GROUP BY AINVH_EMPRESA, AINVH_UNIDADE, AINVH_INVENTARIO, AINVH_LOCALIZACAO HAVING COUNT(*) > 1) D"));
    check(QStringLiteral("closed entries in open headers"),
          QStringLiteral("SELECT COUNT(*) FROM ADMAINVE E, ADMAINVH H WHERE H.AINVH_EMPRESA = E.AINVE_EMPRESA"
                         " AND H.AINVH_UNIDADE = E.AINVE_UNIDADE AND H.AINVH_INVENTARIO = E.AINVE_INVENTARIO"
                         " AND H.AINVH_LOCALIZACAO = E.AINVE_LOCALIZACAO AND E.AINVE_DATA_ENC <> H.AINVH_DATA_ENC"));
    return out;
}

// Count 1 and count 2 of one inventory, a third count that no comparison may see, entries that
// lack their item data or their location, and balances of which one holds zero.
inline void addComparisonCounts(TestDb &t, const QString &number)
{
    addInventoryReferences(t);
    const QString a1 = QStringLiteral("ALMOX01"), a2 = QStringLiteral("ALMOX02");
    const QString screw = QStringLiteral("PARAFUSO-10"), plate = QStringLiteral("CHAPA-AC"), paint = QStringLiteral("TINTA-AZ");
    for (const QString &l : {a1, a2, QStringLiteral("SEMCADASTR")})
        addHeader(t, number, l);
    addEntry(t, number, a1, screw, {}, QStringLiteral("1"), "98");
    addEntry(t, number, a1, screw, {}, QStringLiteral("2"), "100");
    addEntry(t, number, a1, screw, {}, QStringLiteral("3"), "999");
    addEntry(t, number, a1, plate, QStringLiteral("L1"), QStringLiteral("1"), "10");
    addEntry(t, number, a1, plate, QStringLiteral("L2"), QStringLiteral("1"), "5.5");
    addEntry(t, number, a2, plate, QStringLiteral("L1"), QStringLiteral("1"), "3");
    addEntry(t, number, a2, paint, {}, QStringLiteral("2"), "7.25");
    addEntry(t, number, a2, paint, {}, QStringLiteral("3"), "1");
    addEntry(t, number, a1, QStringLiteral("SEMDADOS"), {}, QStringLiteral("1"), "4");
    addEntry(t, number, a1, QStringLiteral("SEMDADOS"), {}, QStringLiteral("2"), "4");
    // A location that GRLALOCA does not know: the stock comparison shows it, the count one not.
    addEntry(t, number, QStringLiteral("SEMCADASTR"), screw, {}, QStringLiteral("1"), "1");
    addBalance(t, screw, a1, {}, QStringLiteral("100"));
    addBalance(t, screw, a2, {}, QStringLiteral("50"));
    addBalance(t, plate, a1, QStringLiteral("L1"), QStringLiteral("0"));
    addBalance(t, plate, a2, QStringLiteral("L1"), QStringLiteral("4"));
}

// The balance of an item at a location and lot, as text with three decimals; "-" without a row.
inline QString balanceOf(TestDb &t, const QString &item, const QString &location, const QString &lot = {})
{
    auto rs = t.db().openRecordset({QStringLiteral("SELECT AESTQ_QTD_ESTOQUE FROM ADMAESTQ WHERE AESTQ_COD_ITEM = ?"
                                                   " AND AESTQ_LOCALIZACAO = ? AND AESTQ_LOTE = ?"),
                                    {pad(item, 16), pad(location, 10), pad(lot, 15)}});
    return rs.eof() ? QStringLiteral("-") : inventory::quantityFromDb(rs.value(0)).toString(3);
}

// Types the text into the field in place of what it held, and presses Enter.
inline void typeEnter(QLineEdit *e, const QString &text)
{
    typeInto(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// A stock adjustment posting's set-up: the references, the posting parameters and a balance of
// 100 of `PostedItem` at `PostedLocation`; the prompts and the main frame of the posting.
inline const QString PostedItem = QStringLiteral("PARAFUSO-10");
inline const QString PostedLocation = QStringLiteral("ALMOX01");
struct PostingFixture
{
    TestDb db;
    ScriptedPrompter prompts;
    TestMainFrame frame;

    PostingFixture()
    {
        addInventoryReferences(db);
        addPostingParameters(db);
        addBalance(db, PostedItem, PostedLocation, {}, QStringLiteral("100"));
    }
    qint64 count(const QString &sql) { return countRows(db, sql); }
};

// A recording printer, the program's printer while it lives.
struct RecordingPrinter : platform::RecordingPrintSurface
{
    RecordingPrinter() { platform::setPrinter(this); }
    ~RecordingPrinter() override { platform::setPrinter(nullptr); }
};

// A window of the area shown in a test main frame, over a fresh database and scripted messages.
template <class Window>
struct OpenWindow
{
    TestDb db;
    ScriptedPrompter prompts;
    TestMainFrame frame;
    QPointer<Window> w;

    ~OpenWindow()
    {
        delete w;
        QCoreApplication::processEvents();
    }
    // Shows the window, made once the test's rows are in, as the active one.
    void show(Window *window)
    {
        w = window;
        frame.child = w;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
};

} // namespace kqtest
