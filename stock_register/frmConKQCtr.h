#pragma once

#include "platform/Currency.h"
#include "services/CostQueryWindow.h"
#include "services/WindowDescription.h"

#include <QHash>

#include <array>
#include <memory>

namespace stock_register {

class frmConKQCtrReport;

// frmConKQCtr: "Registro de Estoque Financeiro". For every item of the current company and the
// default unit it sums the stock transactions up to a limit date: the stock quantity, the date
// of the last transaction and the cost values as average unit cost and total, in up to three
// cost currencies, one total per currency or per cost component ("Detalhado"), grouped by
// family, procedência, status or stock account with headings and subtotals, and a grand total.
class frmConKQCtr : public services::CostQueryWindow
{
    Q_OBJECT
public:
    // Grouping modes: the index of the chosen optResumo button.
    enum Grouping { ByFamily = 0, ByProcedencia = 1, ByStatus = 2, ByAccount = 3, NoGrouping = 4 };
    static constexpr int Components = services::ComponentCount;
    static constexpr int Values = services::CostValueCount;   // the components, the currency running fastest
    static constexpr int PlainCols = 23;
    static constexpr int DetailedCols = 106;

    // The window as the menu and the window table know it.
    static const services::WindowDescription &description();

    explicit frmConKQCtr(QWidget *parent = nullptr);
    ~frmConKQCtr() override;

    // The one statement of the register for the current parameters.
    platform::Statement registerSql() const;

    int grouping() const { return mode(QStringLiteral("optResumo")); }
    const QString &unit() const { return defaultUnit; }
    QString currencyName(int c) const { return costCurrencyName(c - 1); }   // c = 1..3, right-trimmed
    bool salesFamily() const;        // "de Vendas" chosen
    bool averageTicked() const;      // chkCusto(0) "Custo Médio"
    bool totalTicked() const;        // chkCusto(1) "Custo Total"
    bool currencyTicked(int c) const { return costCurrencyTicked(c - 1); }
    bool detailed() const;           // chkComponente
    // The component abbreviations of the company and unit, in code order.
    QStringList componentAbbreviations() const;

protected:
    platform::Statement queryStatement() override { return registerSql(); }
    bool windowChecks() override;
    void defineColumns() override;
    void writeHeader() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void finishGridExtra() override;
    bool optionChanged(const QString &group, int index) override;
    void clearExtra() override;
    services::Report *report() override;

private:
    struct Sums
    {
        platform::Currency qty;
        int count = 0;
        std::array<platform::Currency, Values> values{};
        std::array<platform::Currency, 3> totals{};
        void clear() { *this = Sums(); }
        void add(const Sums &item);
    };

    void load();
    void familyF2();
    QString groupDescription(const QString &key);
    void writeTitleRow(int row);
    // The value cells of a row from a set of sums (unit values over `qty`); bold cells are
    // widened for a few more digits.
    void putValues(services::RowModel::Row &row, const Sums &s, bool bold) const;
    // The sort keys of an item row (the plain layout).
    void putKeys(services::RowModel::Row &row, const Sums &s, const QString &date) const;

    // The boxes as they stood when the query began: the fill reads them for every cell.
    struct Ticks
    {
        bool average = false, total = false, detailed = false;
        std::array<bool, 3> currency{};
    };
    Ticks m_ticks;
    QStringList m_abbrev;
    QHash<QString, QString> m_descriptions;   // per query
    int m_visibleCount = 15;
    std::unique_ptr<frmConKQCtrReport> m_report;
};

} // namespace stock_register
