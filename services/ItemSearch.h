#pragma once

#include "services/SearchDialog.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace services {

// frmBuscaItem: "Consulta para Selecionar Código de Item", the item search that F2 opens in the
// item fields. It lists the items of the current company and default unit, narrowed by
// commodity code, item code, description, origin and status (LIKE patterns with % and _, or
// equal to the padded text) and by stock movements and time-sheet appointments. A double click
// writes the item into the field that asked for it and posts the calling field one Enter.
class ItemSearch : public SearchDialog
{
    Q_OBJECT
public:
    explicit ItemSearch(QWidget *parent = nullptr);

    platform::Statement buildSql(const QString &unit) const override;
    void search() override;
    // The field that receives the chosen item (null: none, the item is only shown).
    QWidget *target() const { return m_target; }
    void setTarget(QWidget *field) { m_target = field; }
    bool hasResults() const { return m_results; }

    QLineEdit *txtCommodity = nullptr, *txtCodigoItem = nullptr, *txtDescricao = nullptr,
              *txtProcedencia = nullptr, *txtStatus = nullptr;
    QCheckBox *chkTrns[2] = {nullptr, nullptr};
    QCheckBox *chkTimeSheet[2] = {nullptr, nullptr};

protected:
    void rowChosen(int row) override;
    bool event(QEvent *event) override;
    void boxEntered() override { boxClicked(); }

private:
    void boxClicked();
    bool m_results = false;
    QPointer<QWidget> m_target;
};

// The item field's F2: the dialog with "Com Mov. de Estoque" ticked, shown modally, handing the
// chosen item to `field`; the focus goes back to the calling field afterwards.
void ShowItemSearch(QWidget *field);

} // namespace services
