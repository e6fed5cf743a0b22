#pragma once

#include "services/SearchDialog.h"

#include <QString>

class QCheckBox;
class QLineEdit;

namespace services {

// frmGridAplicação: "Selecione uma Aplicação", the application search that F2 opens in the
// application fields. It lists the applications of the current company and default unit that
// accept cost records and/or time-sheet records, open and/or closed, narrowed by code,
// abbreviation, description, cost centre and status (LIKE patterns from two characters). A
// double click writes the code into the calling field and posts it one Enter.
class ApplicationSearch : public SearchDialog
{
    Q_OBJECT
public:
    explicit ApplicationSearch(QWidget *parent = nullptr);

    platform::Statement buildSql(const QString &unit) const override;
    void search() override;

    QCheckBox *CheckTipo[3] = {nullptr, nullptr, nullptr};   // 1 "Reg. de Custo", 2 "Time-Sheet"
    QCheckBox *chkSituacao[2] = {nullptr, nullptr};          // "Abertas", "Encerradas"
    QLineEdit *txtCodigo = nullptr, *txtNome = nullptr, *txtStatus = nullptr, *txtRazao = nullptr,
              *txtCentroCustos = nullptr;

protected:
    bool sortRule(int clickedCol, int *keyCol, SortKind *kind) override;
    void rowChosen(int row) override;
};

void ShowApplicationSearch();

} // namespace services
