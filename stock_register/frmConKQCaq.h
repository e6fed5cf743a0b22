#pragma once

#include "platform/Currency.h"
#include "services/CostQueryWindow.h"
#include "services/TextBlocks.h"
#include "services/WindowDescription.h"

#include <QHash>

#include <array>
#include <memory>

namespace stock_register {

class frmConKQCaqReport;

// frmConKQCaq: "Variação no Custo de Aquisição". Compares month by month what the receipts of
// two years cost: the received quantity of each acquisition movement (ADMANRTR) and the money
// of its stock transaction (the eight cost components of one currency), summed per family of
// materials, per item or per item within its family. Each key gets a row for each year and a
// row of percentage variations; the totals grid holds the grand totals.
class frmConKQCaq : public services::CostQueryWindow
{
    Q_OBJECT
public:
    enum Grouping { ByFamily = 0, ByItem = 1, ByFamilyItem = 2 };
    static constexpr int Cols = 42;

    // The window as the menu and the window table know it.
    static const services::WindowDescription &description();

    explicit frmConKQCaq(QWidget *parent = nullptr);
    ~frmConKQCaq() override;

    platform::Statement probeSql() const;
    platform::Statement mainSql() const;
    // The statements that read the run's descriptions: the families' in the range, and the
    // items' in the range (empty when the result shows families only).
    platform::Statement familyDescriptionsSql() const;
    platform::Statement itemDescriptionsSql() const;

    int grouping() const { return mode(QStringLiteral("optResumo")); }
    bool yearOnly() const { return mode(QStringLiteral("optOpçãoEmp")) == 0; }   // "Ano"
    int currency() const { return mode(QStringLiteral("optMoeda")) + 1; }
    QString currencyCaption() const;
    // The text of a title cell (rows 0 and 1) for the chosen grouping: what the grid shows there
    // and the report prints.
    QString title(int row, int col) const;

    // The variation texts of two amounts and of two unit costs.
    // Written into `blocks` when given.
    static QString variation(platform::Currency a, platform::Currency b, services::TextBlocks *blocks = nullptr);
    static QString unitVariation(platform::Currency v1, platform::Currency q1, platform::Currency v2,
                                 platform::Currency q2, services::TextBlocks *blocks = nullptr);

protected:
    platform::Statement queryStatement() override { return mainSql(); }
    // The receipts of the company and the default unit.
    platform::Conditions receiptsOfUnit() const;
    // The ranges and the two years of the boxes, and the receipt's item and family.
    platform::Statement selectionConditions() const;
    bool windowChecks() override;
    // The probe for receipts and the descriptions of the run.
    bool sideQueries() override;
    void writeHeader() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void finishGridExtra() override;
    bool optionChanged(const QString &group, int index) override;
    services::Report *report() override;

private:
    struct Year
    {
        std::array<platform::Currency, 13> value{};   // months 1..12
        std::array<platform::Currency, 13> qty{};
        platform::Currency yearValue, yearQty;
        void clear() { *this = Year(); }
    };
    struct Pair
    {
        Year y[2];
        void clear() { y[0].clear(); y[1].clear(); }
    };

    void load();
    bool yearCheck(const QString &name);
    bool firstYearEnter();
    bool secondYearEnter();
    QString description(const QString &code, bool family);
    void writeCell(platform::FlexGrid *g, int row, int col, const QString &text, int align, const QString &sample,
                   bool bold);
    // The rows of one key (or of the grand total): a row for each year and the variations.
    void addTriplet(services::RowModel &rows, services::RowModel::Kind kind, const QString &code, const QString &desc,
                    const Pair &p, bool bold);
    void writeTitles(platform::FlexGrid *g);

    QHash<QString, QString> m_descriptions[2];   // of the items and of the families, per query
    std::unique_ptr<frmConKQCaqReport> m_report;
};

} // namespace stock_register
