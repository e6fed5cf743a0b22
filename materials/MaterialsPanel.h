#pragma once

#include "materials/CostValueLists.h"
#include "services/CostQueryWindow.h"

#include <QString>

#include <array>

class QLabel;

namespace materials {

// The parameters that the materials queries share, built into a query window in this order:
// the family kind ("de Vendas", "de Materiais") with the family range, the item and procedência
// ranges with their lookups, and the date pair (the currency boxes are the cost query window's,
// where each window places them).
struct MaterialsPanel
{
    services::QueryWindow::OptionGroup *familyKind = nullptr;
    services::QueryWindow::Range family, items, procedencia, dates;
    QLabel *lblFamilia = nullptr;

    // The options the materials windows share.
    static services::QueryWindow::Options options(const services::WindowIdentity &identity, int totalsTitlesFrom);
    void build(services::QueryWindow &w);
    // "de Vendas" chosen.
    bool salesFamily() const;
    // The family label and the lookup titles follow the family kind.
    void familyKindChanged();
};

} // namespace materials
