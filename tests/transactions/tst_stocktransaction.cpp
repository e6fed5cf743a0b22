// kq-test: odbc
#include "platform/Database.h"
#include "services/CostComponents.h"
#include "services/Session.h"
#include "tests/fixtures/TestDb.h"
#include "services/CostParameters.h"
#include "services/StockTransaction.h"
#include "transactions/ClosingDates.h"
#include "transactions/DocumentTypes.h"

#include <QTime>
#include <QtTest>

using platform::Currency;
using namespace services;
using namespace transactions;

namespace {
// The outcome of `parse` is not looked at, so the text has to be a valid number with a decimal
// point.
Currency money(const char *text)
{
    Currency c;
    Currency::parse(QLatin1String(text), &c);
    return c;
}

// The default number contains a quote, so statements built from this key work only if they escape
// it. The empty lot stands for a transaction without one, which is stored as blanks.
TransactionKey key(const QString &lot = {}, const QString &number = QStringLiteral("12'3"))
{
    return {QStringLiteral("01"), QStringLiteral("UNID01"), QStringLiteral("ITEM-1"), QStringLiteral("SAI"),
            number, QStringLiteral("LOC1"), lot};
}

// Unlike a lookup that gives null for no rows, this one requires a row, so a missing record is not
// mistaken for an empty value.
QVariant scalar(kqtest::TestDb &t, const QString &sql)
{
    auto rs = t.db().openRecordset(sql);
    rs.requireRow();
    return rs.value(0);
}

// The values of the first row joined with "|".
QString row(kqtest::TestDb &t, const QString &sql)
{
    // Padding is kept in the joined text, so a comparison also checks the stored width of each
    // column.
    auto rs = t.db().openRecordset(sql);
    rs.requireRow();
    QStringList values;
    for (int i = 0; i < rs.fieldCount(); ++i)
        values << rs.text(i);
    return values.join(QLatin1Char('|'));
}
} // namespace

// Tests how a stock transaction is turned into a table row and read back, together with the
// readers of the parameters around it. Amounts are typed unsigned, get the sign of their document
// through `applySign`, are written with `insertSql` and come back through `findTransaction`. The
// expected values include the blanks that fill fixed-width columns, because keys and comparisons
// depend on them. Each test that needs a database starts with its own.
class TstStockTransaction : public QObject
{
    Q_OBJECT

private slots:
    // Compares the column list in the code with the table itself, in number and in order. The size
    // is compared first, which keeps the index of the loop within the list.
    void columnsFollowTheTable()
    {
        kqtest::TestDb t;
        auto rs = t.db().openRecordset(QStringLiteral("SELECT * FROM ADMATRNS"));
        QCOMPARE(rs.fieldCount(), transactionColumns().size());
        for (int i = 0; i < rs.fieldCount(); ++i)
            QCOMPARE(rs.fieldName(i).toUpper(), transactionColumns()[i]);
        QCOMPARE(valueColumnName(1, 1), QStringLiteral("ATRNS_VALOR_MAP_01"));
        // The enum counts from 0 and the component argument from 1, hence the + 1. Without it the
        // name would be that of the component before MOD.
        QCOMPARE(valueColumnName(int(CostComponent::MOD) + 1, 2), QStringLiteral("ATRNS_VALOR_MOD_02"));
        // The same names can be reached through the flat position that `CostValues::index` gives
        // for a component and a currency.
        QCOMPARE(valueColumnName(CostValues::index(8, 3)), QStringLiteral("ATRNS_VALOR_DBD_03"));
        QCOMPARE(componentCode(CostComponent::CGQ), QStringLiteral("CGQ"));
    }

    // Dates turn from DDMMYYYY in a field to YYYYMMDD in a column, which sorts by time as text.
    // Times have ten digits in the column: shorter ones are filled with zeros on the right and
    // longer ones are cut.
    void encodings()
    {
        QCOMPARE(dateFieldToColumn(QStringLiteral("25122023")), QStringLiteral("20231225"));
        QCOMPARE(dateColumnToField(QStringLiteral("20231225")), QStringLiteral("25122023"));
        QCOMPARE(timeText(QStringLiteral("1230")), QStringLiteral("1230000000"));
        QCOMPARE(timeText(QStringLiteral("1230451234")), QStringLiteral("1230451234"));
        QCOMPARE(timeText(QStringLiteral("123045123456")), QStringLiteral("1230451234"));
        // The hour, minute and second keep their leading zeros, so 9:05:07 becomes 090507 followed
        // by four zeros.
        QCOMPARE(timeText(QTime(9, 5, 7)), QStringLiteral("0905070000"));
        // A closing date counts as not set when it is empty, zeros or blanks, since a column can
        // hold any of these forms.
        QVERIFY(!isClosingDateSet(QString()) && !isClosingDateSet(QStringLiteral("00000000"))
                && !isClosingDateSet(QStringLiteral("        ")));
        QVERIFY(isClosingDateSet(QStringLiteral("20231130")));
    }

    // An exit of 150.00 (MAP, currency 1) is stored as -150.00 and shown again as 150.00 with "-".
    void exitStoredSignedAndReadBack()
    {
        kqtest::TestDb t;
        StockTransaction tr;
        tr.key = key();
        tr.date = dateFieldToColumn(QStringLiteral("05032024"));
        tr.time = timeText(QStringLiteral("143000"));
        tr.sign = QStringLiteral("-");
        tr.application = QStringLiteral("APL'01");
        // A user other than the session's is set on purpose: the row must carry the session's
        // user, which the checks of ATRNS_MATRICULA and `back->user` confirm.
        tr.user = QStringLiteral("OUTRO");
        CostValues typed;
        typed.at(CostComponent::MAP, 1) = money("150.00");
        typed.at(CostComponent::CGQ, 2) = money("0.05");
        typed.at(CostComponent::DBD, 3) = money("1234567.89");
        // The signed copy is what gets stored, while `typed` stays as entered for the comparison
        // at the end.
        tr.values = applySign(typed, tr.sign);
        t.db().execute(insertSql(tr));

        QCOMPARE(Currency::fromVariant(scalar(t, QStringLiteral("SELECT ATRNS_VALOR_MAP_01 FROM ADMATRNS")), 2),
                 money("-150.00"));
        // An empty lot and project are stored as 15 and 50 blanks, and the accounting flag starts
        // as one blank.
        QCOMPARE(row(t, QStringLiteral("SELECT ATRNS_LOTE, ATRNS_FLAG_CTB, ATRNS_COD_PROJETO, ATRNS_MATRICULA FROM ADMATRNS")),
                 QString(15, QLatin1Char(' ')) + "| |" + QString(50, QLatin1Char(' ')) + "|"
                     + kqtest::pad(QStringLiteral("TESTE"), 15));

        // Found again by 15 blanks in the lot (the key as typed, empty).
        const auto back = findTransaction(key());
        QVERIFY(back.has_value());
        // The key read back has the column widths, so it equals the typed key only after
        // `padded()`.
        QCOMPARE(back->key, key().padded());
        QCOMPARE(back->key.lot, QString(15, QLatin1Char(' ')));
        QCOMPARE(back->date, QStringLiteral("20240305"));
        QCOMPARE(back->time, QStringLiteral("1430000000"));
        QCOMPARE(back->sign, QStringLiteral("-"));
        QCOMPARE(back->application, kqtest::pad(QStringLiteral("APL'01"), 15));
        QCOMPARE(back->user, services::session().CurrentUser);
        QCOMPARE(back->accountingFlag, QStringLiteral(" "));
        QVERIFY(back->quantity.isZero());
        QVERIFY(back->values == tr.values);
        // Applying the sign twice gives the amount back: 150.00 becomes -150.00 in the table and
        // 150.00 again on display.
        QCOMPARE(applySign(back->values, back->sign), typed);
        QCOMPARE(applySign(back->values.at(CostComponent::MAP, 1), back->sign).toString(2), QStringLiteral("150.00"));

        // Lot and number are matched in full: a row without a lot is not found under L1, and 12
        // does not find 12'3.
        QVERIFY(!findTransaction(key(QStringLiteral("L1"))).has_value());
        QVERIFY(!findTransaction(key({}, QStringLiteral("12"))).has_value());
    }

    // Quantity-only rows of the inventory postings, and the sums that leave blank-sign rows out.
    void quantityPostingsAndBalances()
    {
        kqtest::TestDb t;
        const QTime at(8, 1, 2);
        const auto entry = quantityPosting(key(QStringLiteral("L1")), QStringLiteral("20240301"), at,
                                           money("10.5"), false, {});
        // The quantity arrives already signed and the true argument gives the row its minus. The
        // fourth decimal is there to test rounding to the three that are kept.
        const auto exit = quantityPosting(key(QStringLiteral("L2")), QStringLiteral("20240302"), at,
                                          money("-4.2505"), true, QStringLiteral("APL1"));
        // The half is rounded away from zero, so -4.2505 becomes -4.251.
        QCOMPARE(exit.quantity.toString(3), QStringLiteral("-4.251"));
        QCOMPARE(exit.sign, QStringLiteral("-"));
        QVERIFY(exit.values.isZero());
        t.db().execute(insertSql(entry));
        t.db().execute(insertSql(exit));
        // A copy of the entry under another lot, so its key is free and only the blank sign sets
        // it apart from a row that counts.
        StockTransaction blank = entry;
        blank.key.lot = QStringLiteral("L3");
        blank.sign = QStringLiteral(" ");
        t.db().execute(insertSql(blank));

        const auto back = findTransaction(key(QStringLiteral("L2")));
        QVERIFY(back.has_value());
        QCOMPARE(back->quantity.toString(3), QStringLiteral("-4.251"));
        QCOMPARE(back->time, QStringLiteral("0801020000"));
        QCOMPARE(back->user, services::session().CurrentUser);
        QCOMPARE(back->application, kqtest::pad(QStringLiteral("APL1"), 15));
        QVERIFY(back->values.isZero());
        QCOMPARE(scalar(t, QStringLiteral("SELECT ATRNS_COD_PROJETO FROM ADMATRNS WHERE ATRNS_LOTE = 'L2'")).toString(),
                 QString(50, QLatin1Char(' ')));

        const auto sum = Currency::fromVariant(
            scalar(t, QStringLiteral("SELECT SUM(ATRNS_QTD_ESTOQUE) FROM ADMATRNS WHERE ") + countedCondition()), 3);
        // 10.5 - 4.251 is 6.249. Counting the blank-sign copy would give 16.749, and an unrounded
        // -4.2505 in the table would not give 6.249 either.
        QCOMPARE(sum.toString(3), QStringLiteral("6.249"));
        // The test in memory has to agree with the SQL condition, or balances computed in code
        // would differ from those summed by the database.
        QVERIFY(!isCounted(QStringLiteral(" ")) && isCounted(QStringLiteral("+")) && isCounted(QStringLiteral("-")));
    }

    // The rows are inserted with trailing blanks, as fixed-width columns hold them, while most of
    // the lookups use the short unit code. The readers have to match the two.
    void parameterReaders()
    {
        kqtest::TestDb t;
        t.exec(QStringLiteral(
            "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3, DATA_FECHAMENTO, APLICACAO_CST)"
            " VALUES ('01', 'UNID01  ', 'R$   ', 'US$  ', 'UFIR ', '20231130', '               ');"
            "INSERT INTO GRLAPCTI (EMPRESA, UNIDADE, DATA_LIMITE_TRN) VALUES ('01', 'UNID01  ', '00000000');"
            "INSERT INTO GRLACMPC (ACMPC_EMPRESA, ACMPC_UNIDADE, ACMPC_CODIGO, ACMPC_ABREVIADA) VALUES"
            " ('01', 'UNID01  ', '02   ', 'MAO DE OBRA'), ('01', 'UNID01  ', '01   ', 'MATERIAL'),"
            " ('01', 'UNID02  ', '00   ', 'OUTRA UNIDADE'), ('01', 'UNID01  ', '03   ', 'CIF');"
            "INSERT INTO GRLADOCU (ADOCU_EMPRESA, ADOCU_UNIDADE, ADOCU_CODIGO, ADOCU_DESCRICAO, ADOCU_SINAL, ADOCU_GENERICO)"
            " VALUES ('01', 'UNID01  ', 'S''A  ', 'SAIDA GENERICA', '-', 'S'), ('01', 'UNID01  ', 'NEU  ', 'NEUTRO', ' ', 'N')"));

        const auto cost = readCostParameters(QStringLiteral("01"), QStringLiteral("UNID01"));
        QVERIFY(cost.has_value());
        // Currency names lose their padding on the way out, so they can be compared and shown as
        // they are.
        QCOMPARE(cost->currencyNames[0], QStringLiteral("R$"));
        QCOMPARE(cost->currencyNames[1], QStringLiteral("US$"));
        QCOMPARE(cost->currencyNames[2], QStringLiteral("UFIR"));
        QCOMPARE(cost->closingDate, QStringLiteral("20231130"));
        QVERIFY(!readCostParameters(QStringLiteral("02"), QStringLiteral("UNID01")).has_value());

        // A row with an unset date returns its zeros as stored, and a missing row returns no
        // value. The caller can tell these two apart, and `isClosingDateSet` judges the first.
        QCOMPARE(readAccountingClosingDate(QStringLiteral("01"), QStringLiteral("UNID01")), QStringLiteral("00000000"));
        QVERIFY(!readAccountingClosingDate(QStringLiteral("01"), QStringLiteral("UNID02")).has_value());

        const QStringList names = services::readComponentNames(QStringLiteral("01"), QStringLiteral("UNID01  "));
        QCOMPARE(names.size(), 3);
        // The order follows the component code and not the insertion, which put 02 before 01. Code
        // 00 of the other unit would come first if the unit were not part of the condition.
        QVERIFY(names[0].startsWith(QLatin1String("MATERIAL")) && names[1].startsWith(QLatin1String("MAO DE OBRA"))
                && names[2].startsWith(QLatin1String("CIF")));
        QVERIFY(services::readComponentNames(QStringLiteral("02"), QStringLiteral("UNID01  ")).isEmpty());

        // The code contains a quote, so the lookup finds the row only when the quote is escaped in
        // its SQL.
        const auto exitType = readDocumentType(QStringLiteral("01"), QStringLiteral("UNID01"), QStringLiteral("S'A"));
        QVERIFY(exitType.has_value());
        QVERIFY(exitType->description.startsWith(QLatin1String("SAIDA GENERICA")));
        QCOMPARE(exitType->sign, QStringLiteral("-"));
        QVERIFY(exitType->generic);
        const auto neutral = readDocumentType(QStringLiteral("01"), QStringLiteral("UNID01"), QStringLiteral("NEU"));
        QVERIFY(neutral.has_value());
        // The blank sign is kept as one blank and not trimmed to nothing, because that is the form
        // `isCounted` recognizes as not counted.
        QCOMPARE(neutral->sign, QStringLiteral(" "));
        QVERIFY(!neutral->generic);
        QVERIFY(!readDocumentType(QStringLiteral("01"), QStringLiteral("UNID01"), QStringLiteral("XX")).has_value());
    }
};

QTEST_MAIN(TstStockTransaction)
#include "tst_stocktransaction.moc"
