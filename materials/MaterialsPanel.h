#pragma once

#include "materials/CostValueLists.h"
#include "services/QueryWindow.h"

#include <QString>

#include <array>

class QCheckBox;
class QLabel;

namespace materials {

// The parameters that the materials queries share, built into a query window in this order:
// the family kind ("de Vendas", "de Materiais") with the family range, the item and procedência
// ranges with their lookups, and the date pair; the currency boxes come apart, where each window
// places them.
struct MaterialsPanel
{
    services::QueryWindow::OptionGroup *familyKind = nullptr;
    services::QueryWindow::Range family, items, procedencia, dates;
    QLabel *lblFamilia = nullptr;
    std::array<QCheckBox *, Currencies> chkMoeda{};
    std::array<QString, Currencies> currencyNames;   // as read (blank-padded)

    void build(services::QueryWindow &w);
    void addCurrencyBoxes(services::QueryWindow &w);
    // "de Vendas" chosen.
    bool salesFamily() const;
    // The family label and the lookup titles follow the family kind.
    void familyKindChanged();
    // The currency names of the cost parameters as the boxes' captions (right-trimmed).
    void setCurrencyNames(const std::array<QString, Currencies> &names);
    bool anyCurrency() const;
    bool currency(int m) const;
    QString currencyName(int m) const;   // right-trimmed
};

} // namespace materials
