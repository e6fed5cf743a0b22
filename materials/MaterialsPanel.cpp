/*
 * Sets up the parameter fields that the materials windows have in common and makes the window
 * follow two of its controls, the family kind and the detailed card's box. MaterialsPanel adds the
 * fields to a query window and keeps pointers to them; MaterialsWindow holds the panel and routes
 * the option, check box and clear events to it. A change of the family kind updates the texts
 * first and then reruns a query that is on screen. What the detailed card changes is left to each
 * derived window through detailedChanged.
 */
#include "materials/MaterialsPanel.h"

#include "services/RangeFields.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace materials {

namespace {

// Both family queries give their columns the same aliases, CODIGO and NOME, so one lookup can use
// either.
const QString SalesFamilySql = QStringLiteral(" SELECT AFAVE_CODIGO AS CODIGO, AFAVE_DESCRICAO AS NOME FROM GRLAFAVE ORDER BY 1 ");
const QString MaterialsFamilySql = QStringLiteral(" SELECT ACOMC_COD_COMC AS CODIGO, ACOMC_DESCR_COMC AS NOME FROM GRLACOMC ORDER BY 1 ");

} // namespace

services::QueryWindow::Options MaterialsPanel::options(const services::WindowIdentity &identity, int totalsTitlesFrom)
{
    services::QueryWindow::Options o = services::CostQueryWindow::valueGridOptions(identity, totalsTitlesFrom, 4);
    o.hasReport = false;
    // This text is the name that build gives the option group, with the index of its first button;
    // a new name or order there must be repeated here.
    o.clearFocus = QStringLiteral("OptTipoFamilia(0)");
    o.dateOrderMessage = QStringLiteral("Data Final deve ser maior ou igual a data inicial");
    return o;
}

// Must run before salesFamily and familyKindChanged, which use the group and label pointers set
// here.
void MaterialsPanel::build(services::QueryWindow &w)
{
    using Field = services::QueryWindow::Field;
    using F2Kind = services::QueryWindow::F2Kind;
    services::QueryWindow::OptionGroup kind;
    kind.name = QStringLiteral("OptTipoFamilia");
    kind.caption = QStringLiteral("Família");
    kind.captions = {QStringLiteral("de Vendas"), QStringLiteral("de Materiais")};
    kind.defaultIndex = 0;
    familyKind = &w.addOptionGroup(kind);

    family = services::AddFamilyRange(w, QStringLiteral("Família de Vendas"));
    lblFamilia = family.initial->label;
    lblFamilia->setObjectName(QStringLiteral("lblFamilia"));
    // The query is chosen when the lambda runs, so it follows the family kind of that moment. The
    // lambda holds this panel's address, so the panel must stay in place for as long as the range
    // can call it.
    services::SetRangeLookup(family, QStringLiteral("Selecione uma Família de Vendas"),
                             [this] { return salesFamily() ? SalesFamilySql : MaterialsFamilySql; });

    items = services::AddItemRange(w, QStringLiteral("txtProdutoInicial"), QStringLiteral("txtProdutoFinal"),
                                   QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija"));
    items.initial->label->setObjectName(QStringLiteral("lblCommodityCode"));
    for (Field *f : {items.initial, items.final}) {
        f->f2 = F2Kind::Item;
        f->lookupCaption = QStringLiteral("Selecione um Código de Item");
    }

    procedencia = w.addRange(QStringLiteral("txtProcedenciaInicial"), QStringLiteral("txtProcedenciaFinal"),
                             QStringLiteral("Procedência"), 1,
                             QStringLiteral("Informe o código de Procedência Inicial, F2- Consulta códigos de Procedência."),
                             QStringLiteral("Informe o código de Procedência Final, F2- Consulta códigos de Procedência."),
                             QStringLiteral("O Código da Procedência inicial deverá ser menor que a final. Verifique e corrija"));
    procedencia.initial->label->setObjectName(QStringLiteral("lblProcedencia"));
    services::SetRangeLookup(procedencia, QStringLiteral("Selecione uma Procedência"), [] {
        return QStringLiteral("SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC ORDER BY 1 ");
    });

    dates = w.addDatePair(QStringLiteral("txtInicial"), QStringLiteral("txtFinal"), QStringLiteral("Data"),
                          QStringLiteral("Informe a data do registro de custo de orçamento inicial, F2 - Consulta calendário."),
                          QStringLiteral("Informe a data do registro de custo de orçamento final, F2 - Consulta calendário."));
    dates.initial->label->setObjectName(QStringLiteral("lblData"));
}

bool MaterialsPanel::salesFamily() const
{
    return familyKind->button(0)->isChecked();
}

void MaterialsPanel::familyKindChanged()
{
    // Codes already typed in the range stay as they are. The lookup query needs no change here,
    // because its lambda asks for the family kind itself.
    const bool sales = salesFamily();
    lblFamilia->setText(sales ? QStringLiteral("Família de Vendas") : QStringLiteral("Família de Materiais"));
    for (services::QueryWindow::Field *f : {family.initial, family.final})
        f->lookupCaption = sales ? QStringLiteral("Selecione uma Família de Vendas") : QStringLiteral("Selecione uma Família de Materiais");
}

MaterialsWindow::MaterialsWindow(const Options &options, QWidget *parent) : CostQueryWindow(options, parent) {}

MaterialsWindow::~MaterialsWindow() = default;

bool MaterialsWindow::optionChanged(const QString &group, int)
{
    if (group != m_panel.familyKind->name)
        return false;
    m_panel.familyKindChanged();
    if (resultsOnScreen())
        runQuery();
    else
        m_panel.family.initial->widget->setFocus();
    return true;
}

void MaterialsWindow::checkBoxClicked(const QString &name)
{
    // The name is compared for whichever box was clicked, so a derived window must have set
    // m_chkFichaDet before a click can arrive. This part runs during a silent check too, unlike
    // the base rule below.
    if (name == m_chkFichaDet->objectName())
        detailedChanged();
    if (!checking())
        QueryWindow::checkBoxClicked(name);
}

void MaterialsWindow::clearExtra()
{
    // Called directly and not through optionChanged, which would also run the query again or move
    // the focus.
    m_panel.familyKindChanged();
    detailedChanged();
}

QStringList MaterialsWindow::headingComponents(bool byComponent) const
{
    // Names beyond the first ComponentCount are cut off, so that the list never outruns the
    // component columns.
    return byComponent ? componentNames().mid(0, services::ComponentCount) : QStringList();
}

} // namespace materials
