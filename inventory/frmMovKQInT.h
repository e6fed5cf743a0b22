#pragma once

#include "inventory/InventoryRecords.h"
#include "inventory/StockAdjustment.h"
#include "services/QueryWindow.h"
#include "services/ReportPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

class frmMovKQInT;

// The printed balances of the item: a header with the item and its totals, one line per grid row.
class AnomalyReport : public services::Report
{
public:
    explicit AnomalyReport(frmMovKQInT *window) : m_window(window) {}
    bool validate() override;
    int pageHeader(services::ReportPage &page) override;   // 10 lines
    int rowCount() const override;
    void printRow(services::ReportPage &page, int index) override;

private:
    frmMovKQInT *m_window;
};

// "Atualiza Saldos por Anomalia": the balances of one item per location and lot (expedition
// locations only in the totals); new quantities typed into the grid are posted by "&Alterar" as
// adjustments of the differences, "&Excluir" posts the exit of a whole balance and deletes it, and
// "&Incluir" opens the new location and lot dialog. Every posting ends with the query again.
class frmMovKQInT : public services::QueryWindow
{
    Q_OBJECT
public:
    explicit frmMovKQInT(QWidget *parent = nullptr);
    ~frmMovKQInT() override;

    static const services::WindowDescription &description();

    QLabel *lblDescricao = nullptr;
    QLabel *lblDescProcedencia = nullptr;
    QLabel *lblDescUnidMedida = nullptr;
    QLabel *lblTotalQtdI = nullptr;
    QLabel *lblTotalQtdE = nullptr;
    QLineEdit *txtValor1 = nullptr;
    QPushButton *cmdIncluir = nullptr;
    QPushButton *cmdExcluir = nullptr;
    QPushButton *cmdAlterar = nullptr;

    // A balance row as the grid holds it now, the new quantity typed into it included.
    struct BalanceRow
    {
        QString location, lot;
        QString shown, newShown;   // "Qtd." and "Qtd. Nova" as the grid shows them
        Quantity stored, typed;    // the quantities behind them
        bool changed = false;      // the new quantity differs from the stored one
    };
    // The rows under the titles, in the grid's order; `index` 0 is the first.
    int balanceCount() const;
    BalanceRow balance(int index) const;

    QString item() const;
    // The item check in check mode: true when the item is registered.
    bool validateItem();
    void alter();        // "&Alterar"
    void remove();       // "&Excluir"
    void include();      // "&Incluir": the new location and lot dialog of the item

    static const QString ChangedColour;   // the "Qtd. Nova" of a changed row

protected:
    QString defaultUnit;   // the session's default unit, read at opening
    platform::Statement queryStatement() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void clearTotals() override;
    void writeTotals() override;
    void finishGridExtra() override;
    void clearExtra() override;
    bool keyPressed(QWidget *control, QKeyEvent *event) override;
    void focusLeft(QWidget *control) override;
    services::Report *report() override { return &m_report; }

private:
    bool checkItem();
    void openCellEditor();
    void valueEntered();
    void closeEditor();
    void setEditButtons(bool include, bool others);
    // The end of every posting action: the navigation back and the query again.
    void endPosting();
    // The user's yes to the question and the posting parameters start a run of postings, with the
    // buttons off; otherwise the action ends here.
    std::optional<PostingRun> confirmedRun(const QString &question);

    Quantity m_total;
    Quantity m_expedition;
    int m_shown = 0;
    QColor m_normal;
    AnomalyReport m_report{this};
};

} // namespace inventory
