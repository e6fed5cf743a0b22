#pragma once

#include "materials/CostValueLists.h"
#include "services/CostQueryWindow.h"

#include <QString>

#include <array>

class QCheckBox;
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

// The kind of the materials windows: the shared panel, the box of the detailed card
// ("Ficha de estoque detalhada") and what follows the family kind and that box.
class MaterialsWindow : public services::CostQueryWindow
{
    Q_OBJECT
public:
    explicit MaterialsWindow(const Options &options, QWidget *parent = nullptr);
    ~MaterialsWindow() override;

protected:
    // The family kind: its label and titles follow, then the query runs again while results are
    // on screen, or the focus goes to the initial family. False for another group.
    bool optionChanged(const QString &group, int index) override;
    // The detailed card's box first tells the window (detailedChanged), then, outside the silent
    // check, the kind's rule follows.
    void checkBoxClicked(const QString &name) override;
    // "&Limpar": the family kind's label and titles, and the detailed card's consequences.
    void clearExtra() override;
    // What the window shows differently for a detailed card.
    virtual void detailedChanged() = 0;
    // The component names the headings show: those of the unit when the value columns go by
    // component, none otherwise.
    QStringList headingComponents(bool byComponent) const;

    MaterialsPanel m_panel;
    QCheckBox *m_chkFichaDet = nullptr;
};

} // namespace materials
