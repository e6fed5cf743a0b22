#pragma once

#include "platform/Currency.h"
#include "services/CostQueryWindow.h"
#include "services/WindowDescription.h"

#include <array>
#include <memory>

class QLabel;

namespace transactions {

class TransactionEditor;
class TransactionReport;

// frmMovKQCtr, "Atualiza Valor de Transação": the stock transactions of one item from a start
// date, between its opening and closing balances in quantity and the three cost currencies.
// "&Incluir" opens the insert editor, a double click on a row the alter/delete editor; when an
// editor closes the list runs its query again.
class frmMovKQCtr : public services::CostQueryWindow
{
    Q_OBJECT
public:
    // The window as the menu and the window table know it.
    static const services::WindowDescription &description();

    explicit frmMovKQCtr(QWidget *parent = nullptr);
    ~frmMovKQCtr() override;

    QLabel *lblDescricao = nullptr, *lblDescProcedencia = nullptr, *lblDescUnidMedida = nullptr;
    std::array<QLabel *, 3> lblMoeda {};
    // Quantity and three values: opening (…I) and closing balances.
    std::array<QLabel *, 4> openingLabels {}, closingLabels {};
    QPushButton *cmdIncluir = nullptr;

    const std::array<QString, 3> &currencyNames() const { return m_currencyNames; }
    // The editor open now, if any.
    TransactionEditor *editor() const;

    void openInsertEditor();     // "&Incluir"
    void openAlterEditor();      // double click on a row

    // The two statements of the query.
    static platform::Statement openingBalanceStatement(const QString &company, const QString &unit, const QString &item,
                                                       const QString &startColumn);
    static platform::Statement rowsStatement(const QString &company, const QString &unit, const QString &item,
                                             const QString &startColumn);

protected:
    platform::Statement queryStatement() override;
    // The opening balance.
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void clearTotals() override;
    void writeTotals() override;
    void clearExtra() override;
    services::Report *report() override;

private:
    bool checkItem();
    bool checkDate();
    // Opens an editor from the list with the item's texts; the list runs its query again
    // whenever the editor closes.
    void openTransactionEditor(TransactionEditor *e);
    void widenValueColumns();

    std::array<QString, 3> m_currencyNames;
    std::array<platform::Currency, 4> m_opening {}, m_period {};
    bool m_balancesRead = false;
    std::unique_ptr<TransactionReport> m_report;
};

} // namespace transactions
