#pragma once

// Fixture rows shared by the transaction tests: cost parameters, eight components, document
// types, a location, an item with stock parameters and an application that accepts costs.
#include "platform/Currency.h"
#include "tests/fixtures/TestDb.h"
#include "tests/fixtures/TestMainFrame.h"
#include "tests/fixtures/WindowDriver.h"
#include "services/StockTransaction.h"
#include "transactions/TransactionEditor.h"
#include "transactions/frmMovKQCtr.h"

#include <QPointer>

#include <QLineEdit>
#include <QString>
#include <QtTest>

namespace transtest {

// Typing into a field as a user does: focus, select all, the new text.
inline void type(QWidget *w, const QString &text) { kqtest::typeInto(w, text); }
inline void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
// Lets posted events (the simulated Enter, deferred deletes) run.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void addParameters(kqtest::TestDb &db, int components = 8)
{
    db.addClockRow();
    db.exec(QStringLiteral(
        "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3, DATA_FECHAMENTO) "
        "VALUES ('01', 'UNID01', 'REAL', 'DOLAR', 'UFIR', '20230131');"
        "INSERT INTO GRLAPCTI (EMPRESA, UNIDADE, DATA_LIMITE_TRN) VALUES ('01', 'UNID01', '20230115');"
        "INSERT INTO GRLADOCU VALUES ('01', 'UNID01', 'ENT', 'ENTRADA DE VALOR', '+', 'S');"
        "INSERT INTO GRLADOCU VALUES ('01', 'UNID01', 'SAI', 'SAIDA DE VALOR', '-', 'S');"
        "INSERT INTO GRLADOCU VALUES ('01', 'UNID01', 'NGEN', 'NAO GENERICO', '+', 'N');"
        "INSERT INTO GRLADOCU VALUES ('01', 'UNID01', 'NSIN', 'SEM SINAL', ' ', 'S');"
        "INSERT INTO GRLALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_DESCRICAO) VALUES ('01', 'UNID01', 'LOC1', 'ALMOXARIFADO');"
        "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA) VALUES ('ITEM1', '%1', 'PC');"
        "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA) VALUES ('01', 'UNID01', 'ITEM1', 'F');"
        "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM) VALUES ('01', 'UNID01', 'ITEM1');"
        "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_ENCERRADA) VALUES ('APL1', 'APLICACAO UM', 'N');"
        "INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_ENCERRADA, AAPLC_DATA_ENC) VALUES ('APLF', 'ENCERRADA', 'S', '20240110');"
        "INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_PERMITE_CST) VALUES ('01', 'UNID01', 'APL1', 'S');"
        "INSERT INTO GRLAAPDT (AAPDT_EMPRESA, AAPDT_UNIDADE, AAPDT_APLICACAO, AAPDT_PERMITE_CST) VALUES ('01', 'UNID01', 'APLF', 'S')")
        .arg(kqtest::pad(QStringLiteral("PARAFUSO"), 55)));   // as a server holds it
    const char *names[] = {"MAT", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};
    for (int i = 0; i < components; ++i)
        db.exec(QStringLiteral("INSERT INTO GRLACMPC VALUES ('01', 'UNID01', '0%1', '%2')").arg(i + 1).arg(QLatin1String(names[i])));
}

inline platform::Currency money(const char *text)
{
    platform::Currency c;
    platform::Currency::parse(QLatin1String(text), &c);
    return c;
}

// A stored transaction of ITEM1 with a MAP_01 value (already signed) and a quantity.
inline void addTransaction(kqtest::TestDb &db, const QString &number, const QString &date, const QString &time,
                           const QString &sign, const char *map01, const char *qty = "0", const QString &flag = QStringLiteral(" "))
{
    using namespace services;
    StockTransaction t;
    t.key = TransactionKey {QStringLiteral("01"), QStringLiteral("UNID01"), QStringLiteral("ITEM1"),
                            sign == QLatin1String("-") ? QStringLiteral("SAI") : QStringLiteral("ENT"), number,
                            QStringLiteral("LOC1"), QString()};
    t.date = date;
    t.time = time;
    t.sign = sign;
    t.quantity = money(qty);
    t.application = QStringLiteral("APL1");
    t.values.at(1, 1) = money(map01);
    db.db().execute(insertSql(t));
    if (flag != QLatin1String(" "))
        db.exec(QStringLiteral("UPDATE ADMATRNS SET ATRNS_FLAG_CTB = '%1' WHERE ATRNS_NUM_DOCUM = '%2'").arg(flag, number));
}

inline QVariant scalar(kqtest::TestDb &db, const QString &sql)
{
    auto rs = db.db().openRecordset(sql);
    return rs.eof() ? QVariant() : rs.value(0);
}

// The transaction list window over a fresh database (with the rows above), driven as a user
// drives it and its editor; `Prompts` is the scripted prompter the test needs. A fixture adds
// its rows, then opens the list.
template <class Prompts>
struct ListFixture
{
    kqtest::TestDb db;
    Prompts prompts;
    kqtest::TestMainFrame frame;
    QPointer<transactions::frmMovKQCtr> list;

    ListFixture() { addParameters(db); }
    ~ListFixture()
    {
        if (list)
            delete list;
        settle();
    }
    void open(QSize size = {})
    {
        list = new transactions::frmMovKQCtr;
        if (size.isValid())
            list->resize(size);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QApplication::setActiveWindow(list);
    }
    QWidget *w(const QString &name) { return list->findChild<QWidget *>(name); }
    void query(const QString &item, const QString &date)
    {
        type(w(QStringLiteral("txtCódigoItem")), item);
        enter(w(QStringLiteral("txtCódigoItem")));
        type(w(QStringLiteral("txtDataOrc")), date);
        enter(w(QStringLiteral("txtDataOrc")));
        QTest::mouseClick(list->button(QStringLiteral("cmdConsultar")), Qt::LeftButton);
    }
    transactions::TransactionEditor *openInsert()
    {
        QTest::mouseClick(list->cmdIncluir, Qt::LeftButton);
        transactions::TransactionEditor *e = list->editor();
        if (e)
            QApplication::setActiveWindow(e);
        return e;
    }
    // The alter editor of a grid row (double-click); null when it has closed itself.
    transactions::TransactionEditor *openRow(int row)
    {
        list->grid()->setRow(row);
        list->grid()->setCol(0);
        emit list->grid()->DblClick();
        if (transactions::TransactionEditor *e = list->editor()) {
            QApplication::setActiveWindow(e);
            settle();
        }
        return list->editor();
    }
    // A value typed into the editor's component grid, with Enter on the cell and on the value.
    void typeValue(transactions::TransactionEditor *e, int row, int col, const QString &value)
    {
        e->grdCadOrca->setFocus();
        e->grdCadOrca->setRow(row);
        e->grdCadOrca->setCol(col);
        enter(e->grdCadOrca);
        type(e->txtValor1, value);
        enter(e->txtValor1);
    }
    int count(const QString &sql) { return scalar(db, sql).toInt(); }
};

} // namespace transtest
