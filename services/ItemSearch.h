#pragma once

#include "services/PickerDialog.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace services {

// frmBuscaItem: "Consulta para Selecionar Código de Item", the item search that F2 opens in the
// item fields. It lists the items of the current company and default unit, narrowed by
// commodity code, item code, description, origin and status (LIKE patterns with % and _, or
// equal to the padded text) and by stock movements and time-sheet appointments. A double click
// writes the item into the field that asked for it and posts the calling field one Enter.
class ItemSearch : public PickerDialog
{
    Q_OBJECT
public:
    explicit ItemSearch(QWidget *parent = nullptr);

    // The query of the current filters (the default unit is read anew).
    platform::Statement buildSql(const QString &unit) const;
    void search();                  // "&Processar"
    // The field that receives the chosen item (null: none, the item is only shown).
    QWidget *target() const { return m_target; }
    void setTarget(QWidget *field) { m_target = field; }
    bool hasResults() const { return m_results; }

    QLineEdit *txtCommodity = nullptr, *txtCodigoItem = nullptr, *txtDescricao = nullptr,
              *txtProcedencia = nullptr, *txtStatus = nullptr;
    QCheckBox *chkTrns[2] = {nullptr, nullptr};
    QCheckBox *chkTimeSheet[2] = {nullptr, nullptr};
    QPushButton *cmdConsultar = nullptr;   // "&Processar"
    QPushButton *cmdFim = nullptr;         // "&Cancelar"

protected:
    bool previewKey(QWidget *target, QKeyEvent *event) override;
    void rowChosen(int row) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void boxClicked();
    bool m_results = false;
    QPointer<QWidget> m_target;
};

// The item field's F2: the dialog with "Com Mov. de Estoque" ticked, shown modally, handing the
// chosen item to `field`; the focus goes back to the calling field afterwards.
void ShowItemSearch(QWidget *field);

} // namespace services
