#pragma once

#include "services/QueryWindow.h"

#include <functional>

namespace services {

// The item-code range of a query window: "Código do Item", 16 wide, with the item hints
// ("Informe o Código de Item inicial. F2 - Consulta Itens.") and the window's own refusal of an
// initial code above the final one.
QueryWindow::Range AddItemRange(QueryWindow &window, const QString &initialName, const QString &finalName,
                                const QString &message, bool focusFinalOnFailure = false);

// The family range, txtFamiliaInicial and txtFamiliaFinal: 10 wide, under `caption`, with the
// family hints; an initial family above the final one is refused with the focus on the final.
QueryWindow::Range AddFamilyRange(QueryWindow &window, const QString &caption);

// F2 on both fields of a range lists what `sql` gives, under `caption`.
void SetRangeLookup(const QueryWindow::Range &range, const QString &caption, std::function<platform::Statement()> sql);

} // namespace services
