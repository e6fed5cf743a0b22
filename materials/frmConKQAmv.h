#pragma once

#include "materials/MaterialsPanel.h"
#include "materials/MovementRows.h"

#include <QHash>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;

namespace materials {

// frmConKQAmv: "Movimentação de Estoque". The stock movements of the current company and the
// default unit in a date range, filtered by eight code ranges, the stock kind (available,
// blocked, all) and the document sign, listed one by one under a main key or summed per
// combination of the main key and up to two sub-keys, plain or per cost component, in up to
// three cost currencies, with a "Total Geral" in the totals grid.
class frmConKQAmv : public MaterialsWindow
{
    Q_OBJECT
public:
    static const services::WindowDescription &description();

    explicit frmConKQAmv(QWidget *parent = nullptr);
    ~frmConKQAmv() override;

    // The chosen keys as the last check accepted them.
    int resumoIndex() const { return m_resumo; }
    int ordenacaoDIndex() const { return m_ordD; }
    int ordenacaoDDIndex() const { return m_ordDD; }
    // The statement's parameters and the writers' layout as the window holds them now.
    MovementQuery currentQuery() const;
    MovementLayout currentLayout() const;
    platform::Statement movementStatement() const { return movementSql(currentQuery()); }

    QComboBox *txtResumo = nullptr;
    QComboBox *txtOrdenacaoD = nullptr;
    QComboBox *txtOrdenacaoDD = nullptr;

protected:
    platform::Statement queryStatement() override { return movementStatement(); }
    bool windowChecks() override;
    void defineColumns() override;
    bool sideQueries() override;
    void writeHeader() override;
    void produceRows(platform::Recordset &rs, services::RowModel &rows) override;
    void finishGridExtra() override;
    bool sortRule(int clickedCol, int *keyCol, bool *numeric) override;
    bool optionChanged(const QString &group, int index) override;
    void clearExtra() override;

    void detailedChanged() override;

private:
    void setKeyDefaults();
    bool detailed() const;
    // The checks of the three key boxes (Enter, a double click, the parameter check).
    bool checkKeyBox(int box);
    bool checkResumo();
    bool checkOrdenacaoD();
    bool checkOrdenacaoDD();
    // The choice of a sub-key box into `index` (its index and `text` reset first); -1 when the
    // box has none (refused).
    int chosenSubKey(QComboBox *box, int &index, QString &text);
    // Refuses a sub-key box that repeats the main key (or the other sub-key); false.
    bool refuseSameAsResumo(QComboBox *box);
    QString keyDescription(MovementKey key, const QString &value);

    Range m_status, m_account, m_destination, m_application, m_document;
    OptionGroup *m_stock = nullptr;
    std::array<QCheckBox *, 2> m_chkTipoDoc{};
    QCheckBox *m_chkCusto = nullptr;
    QCheckBox *m_chkComponente = nullptr;
    QLabel *m_lblOrdenacaoD = nullptr;
    QLabel *m_lblOrdenacaoDD = nullptr;

    int m_resumo = 8, m_ordD = 0, m_ordDD = 0;
    QString m_resumoText, m_ordDText, m_ordDDText;

    // Per query.
    QStringList m_componentNames;
    bool m_sortable = false;   // the result on screen is the summary that a header click sorts
    std::array<QHash<QString, QString>, 10> m_descriptions;
};

} // namespace materials
