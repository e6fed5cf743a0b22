/*
 * Keeps pointers to the currency check boxes that a query window creates and answers which are
 * ticked. add has to run before ticked, anyTicked or check, since these use the pointers without a
 * null test.
 */
#include "services/CurrencyBoxes.h"

#include "services/QueryWindow.h"

#include <QCheckBox>

namespace services {

void CurrencyBoxes::add(QueryWindow &window)
{
    for (int m = 0; m < CostCurrencyCount; ++m)
        m_boxes[size_t(m)] = window.addCheckBox(QStringLiteral("chkMoeda(%1)").arg(m), QString(), m == 0);
}

void CurrencyBoxes::setCaptions(const std::array<QString, CostCurrencyCount> &names)
{
    // A pointer is null until add has run, and such a box is passed over here.
    for (int m = 0; m < CostCurrencyCount; ++m)
        if (QCheckBox *box = m_boxes[size_t(m)])
            box->setText(names[size_t(m)]);
}

bool CurrencyBoxes::ticked(int m) const
{
    return m_boxes[size_t(m)]->isChecked();
}

bool CurrencyBoxes::anyTicked() const
{
    for (int m = 0; m < CostCurrencyCount; ++m)
        if (ticked(m))
            return true;
    return false;
}

bool CurrencyBoxes::check(ChildWindow &window) const
{
    if (anyTicked())
        return true;
    // The refusal concerns the boxes as a group, so no single control is passed.
    window.refuse(nullptr, QStringLiteral("Pelo menos uma moeda deverá ser selecionada. Verifique e corrija"));
    return false;
}

} // namespace services
