#pragma once

#include "platform/Currency.h"
#include "services/QueryWindow.h"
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
class frmConKQCaq : public services::QueryWindow
{
    Q_OBJECT
public:
    enum Grouping { ByFamily = 0, ByItem = 1, ByFamilyItem = 2 };
    static constexpr int Cols = 42;

    // The window as the menu and the window table know it.
    static const services::WindowDescription &description();

    explicit frmConKQCaq(QWidget *parent = nullptr);
    ~frmConKQCaq() override;

    // frmConKQCaq_ValidateParams: the checks before the query, in their order.
    bool checkParams();
    // The query action's checks followed by the probe for receipts.
    bool validateParams() override;
    QString probeSql() const;
    QString mainSql() const;

    int grouping() const { return mode(QStringLiteral("optResumo")); }
    bool yearOnly() const { return mode(QStringLiteral("optOpçãoEmp")) == 0; }   // "Ano"
    int currency() const { return mode(QStringLiteral("optMoeda")) + 1; }
    QString currencyCaption() const;

    // The variation texts of two amounts and of two unit costs.
    static QString variation(platform::Currency a, platform::Currency b);
    static QString unitVariation(platform::Currency v1, platform::Currency q1, platform::Currency v2,
                                 platform::Currency q2);

protected:
    QString querySql() override { return mainSql(); }
    void writeHeader() override;
    bool fillRows(platform::Recordset &rs) override;
    void finishGridExtra() override {}
    void clearTotals() override;
    void writeTotals() override;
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
    void writeYearRow(platform::FlexGrid *g, const QString &code, const QString &desc, int year, const Year &y,
                      bool bold, bool fitKeys);
    void writeVariationRow(platform::FlexGrid *g, const Pair &p, bool bold);
    void writeTriplet(const QString &code, const Pair &p, bool family);
    void writeTitles(platform::FlexGrid *g, bool totals);

    std::array<QString, 3> m_currency;
    Pair m_key, m_family, m_grand;
    bool m_read = false;
    QHash<QString, QString> m_descriptions;
    std::unique_ptr<frmConKQCaqReport> m_report;
};

} // namespace stock_register
