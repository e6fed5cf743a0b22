#pragma once

#include "services/CostComponents.h"
#include "services/CostParameters.h"
#include "services/CurrencyBoxes.h"
#include "services/QueryWindow.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;

namespace services {

// The query kind of the windows that show values by cost currency: it holds the session's
// default unit, the cost parameters of the company and that unit (the currency names), the
// three currency boxes where the window has them, and the component names of its headings.
// A window builds as a QueryWindow does, adds the currency boxes where its panel shows them and,
// once set up, reads the cost parameters (loadCostParameters()).
class CostQueryWindow : public QueryWindow
{
    Q_OBJECT
public:
    explicit CostQueryWindow(const Options &options, QWidget *parent = nullptr);
    ~CostQueryWindow() override;

    // The session's default unit, read with the cost parameters.
    QString defaultUnit;

    // A cost currency's name (0-2), right-trimmed; blank until the cost parameters are read.
    QString costCurrencyName(int m) const { return m_currencyNames[size_t(m)]; }
    // A currency box (0-2) ticked.
    bool costCurrencyTicked(int m) const { return m_currencies.ticked(m); }

    // The options of a window with two title rows over its value columns and a totals grid that
    // repeats them from `totalsTitlesFrom` on: a first fixed column, the chain's end on "&Fim"
    // while "&Consultar" is off, and an export that needs a data row under the titles.
    static Options valueGridOptions(const WindowIdentity &identity, int totalsTitlesFrom, int panelColumns);

protected:
    // The three currency boxes, at this place of the parameter panel.
    void addCurrencyBoxes() { m_currencies.add(*this); }
    // "Pelo menos uma moeda ...": false after the warning when no currency box is ticked.
    bool checkCurrencyTicked() { return m_currencies.check(*this); }

    // Reads the default unit and the cost parameters of CurrentCompany and that unit, and gives
    // the currency boxes their captions. Without cost parameters the window keeps its plain title
    // and says so; false then (false too after the report of an unexpected failure).
    bool loadCostParameters();
    // The two steps of loadCostParameters, for a window that places them apart: the cost
    // parameters of CurrentCompany and `unit` (nothing when there are none, or after the report
    // of an unexpected failure, which closes the main window) ...
    std::optional<CostParameters> readWindowCostParameters(const QString &unit);
    // ... and the plain title with "Informações insuficientes para consulta ...".
    void refuseMissingCostParameters();

    // The three key boxes of a summary side by side above the grid, txtResumo, txtOrdenacaoD and
    // txtOrdenacaoDD, nothing chosen, each under its label "Resumo por:" (the first one named
    // `firstLabel`, the others lblOrdenacaoD and lblOrdenacaoDD). The first box lists `first`,
    // with the hint "Selecione o resumo a consultar."; the other two list `others`.
    struct KeyBoxes
    {
        std::array<QComboBox *, 3> boxes {};
        std::array<QLabel *, 3> labels {};
    };
    KeyBoxes addKeyBoxes(const QString &firstLabel, const QStringList &first, const QStringList &others);
    // A key box's label: "Ordenado por:" over an ordering, "Resumo por:" over a summary.
    static QString keyLabel(bool ordering);
    // The entry chosen in a key box; -1 after `refusal` (a warning, the focus on the box) when
    // there is none.
    int chosenKey(QComboBox *box, const QString &refusal);
    // The summary box's check: its entry into `index` and its text into `text`; false (the text
    // cleared, the index kept) after the warning when none is chosen.
    bool chooseSummary(QComboBox *box, int &index, QString &text);

    // Enter on a key box (0-2) runs `check` of that box (enterKeyBox, for a box's other ways in);
    // an accepted box runs the query again while results are on screen, and otherwise hands the
    // focus to "&Consultar". Nothing moves while the window checks silently.
    void chainKeyBoxes(const KeyBoxes &keys, std::function<bool(int box)> check);
    void enterKeyBox(int box);

    // The ticks and the names of the three currency boxes, into a layout's arrays.
    void currencyChoice(std::array<bool, CostCurrencyCount> &ticked,
                        std::array<QString, CostCurrencyCount> &names) const;

    // The title rows of a result written into the grid, each text fitted into its column; the
    // result's rows follow them.
    template <class Row>
    void writeTitleRows(const std::vector<Row> &rows)
    {
        std::vector<const CellRow *> cells;
        cells.reserve(rows.size());
        for (const Row &r : rows)
            cells.push_back(&r);
        writeTitleRows(cells);
    }
    void writeTitleRows(const std::vector<const CellRow *> &rows);

    // The component names of CurrentCompany and the default unit (readComponentNames).
    QStringList componentNames() const;

private:
    std::function<bool(int)> m_keyBoxCheck;
    std::array<QString, CostCurrencyCount> m_currencyNames;
    CurrencyBoxes m_currencies;
};

} // namespace services
