#pragma once

#include "materials/MaterialsPanel.h"
#include "materials/StockCardRows.h"
#include "materials/StockCardSql.h"

#include <QHash>

#include <array>

class QLabel;

namespace materials {

// frmConKQAfc: "Ficha de Estoque Valorizado". For a range of items of the current company and
// the default unit: per item the opening balance before a date range, the movements of the
// range (one by one, or summed per sign or per document type) with the running balance, the
// period totals and the final balance, in quantities and up to three cost currencies, as totals
// or average costs, plain or per cost component, grouped by family or procedência or not at
// all, with a "Total Geral" in the totals grid.
class frmConKQAfc : public MaterialsWindow
{
    Q_OBJECT
public:
    static const services::WindowDescription &description();

    explicit frmConKQAfc(QWidget *parent = nullptr);
    ~frmConKQAfc() override;

    // The statement and the card's inputs for the current parameters (as the check left them).
    StockCardQuery cardQuery() const;
    platform::Statement cardSql() const { return stockCardSql(cardQuery()); }
    StockCardLayout cardLayout() const;

    int groupingMode() const { return m_grouping->mode; }
    // 0 "Entrada/Saída", 1 "Documento", 2 the detailed card.
    int summaryKind() const;
    bool salesFamily() const;

protected:
    platform::Statement queryStatement() override { return cardSql(); }
    bool windowChecks() override;
    void defineColumns() override;
    bool sideQueries() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void writeHeader() override;

    void detailedChanged() override;

private:
    QString groupDescription(const QString &key);

    OptionGroup *m_grouping = nullptr;
    OptionGroup *m_summary = nullptr;
    QCheckBox *m_chkMovimento = nullptr;
    QCheckBox *m_chkCusto = nullptr;
    QCheckBox *m_chkComponente = nullptr;

    // Per query.
    std::vector<Row> m_header;
    OpeningBalances m_opening;
    QStringList m_componentNames;
    QHash<QString, QString> m_descriptions;
};

} // namespace materials
