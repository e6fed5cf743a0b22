#pragma once

#include "production/OpCostRows.h"
#include "services/CostQueryWindow.h"
#include "services/WindowDescription.h"

#include <array>

class QComboBox;
class QLabel;

namespace production {

// frmConKQOpa: "Custos da Ordem de Produção". The total, paid and in-process costs of the
// production orders of the unit, filtered by family, item, application, order number, three
// date ranges and status, listed order by order or summed under up to three keys, plain or per
// cost component, as totals or per unit, in up to three cost currencies.
class frmConKQOpa : public services::CostQueryWindow
{
    Q_OBJECT
public:
    static const services::WindowDescription &description();

    explicit frmConKQOpa(QWidget *parent = nullptr);
    ~frmConKQOpa() override;

    // The checked keys: positions in "Resumo por:" (0..6) and in the two other boxes (0..7).
    int resumoIndex() const { return m_resumo; }
    int ordenacaoDIndex() const { return m_ordD; }
    int ordenacaoDDIndex() const { return m_ordDD; }
    // The statement's parameters and the writers' layout as the window holds them now.
    OpCostQuery currentQuery() const;
    OpCostLayout currentLayout() const;

    QComboBox *txtResumo = nullptr;
    QComboBox *txtOrdenacaoD = nullptr;
    QComboBox *txtOrdenacaoDD = nullptr;
    QLabel *lblOrdenacaoD = nullptr;
    QLabel *lblOrdenacaoDD = nullptr;

protected:
    platform::Statement queryStatement() override;
    bool windowChecks() override;
    void defineColumns() override;
    void writeHeader() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void finishGridExtra() override;
    bool sortRule(int clickedCol, int *keyCol, bool *numeric) override;
    void checkBoxClicked(const QString &name) override;
    void clearExtra() override;

private:
    void load();
    void setKeyDefaults();
    bool checkResumo();
    bool checkOrdenacaoD();
    bool checkOrdenacaoDD();
    bool checkGroup(const QString &first, const QString &second, const QString &third);
    QString padOrder(const QString &name, bool upTo);
    bool ticked(const QString &name) const;

    QStringList m_componentNames;
    int m_resumo = 0, m_ordD = 0, m_ordDD = 0;
    QString m_resumoText, m_ordDText, m_ordDDText;
    int m_columns = 35;          // the grid's columns; one more holds the sort keys
};

} // namespace production
