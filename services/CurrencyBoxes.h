#pragma once

#include "services/CostComponents.h"

#include <QString>

#include <array>

class QCheckBox;

namespace services {

class ChildWindow;
class QueryWindow;

// The three cost-currency check boxes of a query window, chkMoeda(0) to chkMoeda(2): the first
// one ticked, captioned with the currency names of the cost parameters (blank until they are
// read), and the check that at least one is ticked. Boxes run 0-2.
class CurrencyBoxes
{
public:
    // Adds the three boxes at the window's current place in its parameter panel.
    void add(QueryWindow &window);
    // The boxes' captions (the names as the cost parameters give them, right-trimmed).
    void setCaptions(const std::array<QString, CostCurrencyCount> &names);
    bool ticked(int m) const;
    bool anyTicked() const;
    // False after "Pelo menos uma moeda deverá ser selecionada. Verifique e corrija" (a warning,
    // the focus on the window) when no box is ticked.
    bool check(ChildWindow &window) const;

private:
    std::array<QCheckBox *, CostCurrencyCount> m_boxes {};
};

} // namespace services
