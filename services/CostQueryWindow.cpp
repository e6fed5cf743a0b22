/*
 * Gives query windows their shared handling of cost currencies, summary key boxes and title rows.
 * loadCostParameters has to run before the currency or component names are used, because it sets
 * the default unit and the names that the other methods read. For the key boxes, addKeyBoxes
 * creates the controls, chainKeyBoxes ties Enter to them with a check, and enterKeyBox then
 * decides between running the query and moving the focus.
 */
#include "services/CostQueryWindow.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/ErrorReport.h"
#include "services/ModKQ.h"
#include "services/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace services {

CostQueryWindow::CostQueryWindow(const Options &options, QWidget *parent) : QueryWindow(options, parent) {}

CostQueryWindow::~CostQueryWindow() = default;

QueryWindow::Options CostQueryWindow::valueGridOptions(const WindowIdentity &identity, int totalsTitlesFrom,
                                                       int panelColumns)
{
    Options o(identity);
    o.totalsGrid = true;
    o.titleRows = 2;
    // Two title rows plus at least one data row.
    o.exportMinimum = 3;
    o.fallbackToFim = true;
    o.fixedCols = 1;
    o.totalsTitlesFrom = totalsTitlesFrom;
    o.panelColumns = panelColumns;
    return o;
}

bool CostQueryWindow::loadCostParameters()
{
    // The unit is stored before the read, so defaultUnit is set even when the cost parameters turn
    // out to be missing.
    defaultUnit = ModKQ::GetDefaultUnit();
    const auto params = readWindowCostParameters(defaultUnit);
    if (!params) {
        refuseMissingCostParameters();
        return false;
    }
    m_currencyNames = params->currencyNames;
    // Boxes that were not added are skipped by setCaptions, so a window without currency boxes can
    // load its parameters the same way.
    m_currencies.setCaptions(m_currencyNames);
    return true;
}

std::optional<CostParameters> CostQueryWindow::readWindowCostParameters(const QString &unit)
{
    try {
        return readCostParameters(session().CurrentCompany, unit);
    } catch (const platform::DbError &e) {
        // NoCurrentRecord only means that there are no parameters, so it gets no report. Both
        // cases end in an empty result, which makes loadCostParameters show its refusal message as
        // well.
        if (e.number() != platform::DbError::NoCurrentRecord)
            modCode::ReportAndClose(e);
    }
    return std::nullopt;
}

void CostQueryWindow::refuseMissingCostParameters()
{
    setWindowTitle(options().title);
    platform::prompter().message(
        QStringLiteral("Informações insuficientes para consulta. Verifique parâmetros de Custos"));
}

CostQueryWindow::KeyBoxes CostQueryWindow::addKeyBoxes(const QString &firstLabel, const QStringList &first,
                                                       const QStringList &others)
{
    auto *panel = new QWidget(this);
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString labelNames[3] = {firstLabel, QStringLiteral("lblOrdenacaoD"), QStringLiteral("lblOrdenacaoDD")};
    const QString boxNames[3] = {QStringLiteral("txtResumo"), QStringLiteral("txtOrdenacaoD"), QStringLiteral("txtOrdenacaoDD")};
    KeyBoxes keys;
    for (int i = 0; i < 3; ++i) {
        // All three labels start as "Resumo por:"; a window that uses a box as an ordering has to
        // set the text of keyLabel(true) itself.
        auto *label = new QLabel(keyLabel(false), panel);
        label->setObjectName(labelNames[i]);
        auto *box = new QComboBox(panel);
        box->setObjectName(boxNames[i]);
        box->addItems(i == 0 ? first : others);
        // Filling an empty combo box makes its first entry current. Resetting to -1 lets chosenKey
        // tell that the user has not chosen yet.
        box->setCurrentIndex(-1);
        layout->addWidget(label, 0, i);
        layout->addWidget(box, 1, i);
        keys.labels[size_t(i)] = label;
        keys.boxes[size_t(i)] = box;
    }
    setHint(keys.boxes[0], QStringLiteral("Selecione o resumo a consultar."));
    addAboveGrid(panel);
    return keys;
}

QString CostQueryWindow::keyLabel(bool ordering)
{
    return ordering ? QStringLiteral("Ordenado por:") : QStringLiteral("Resumo por:");
}

int CostQueryWindow::chosenKey(QComboBox *box, const QString &refusal)
{
    const int i = box->currentIndex();
    if (i < 0)
        refuse(box, refusal);
    return i;
}

bool CostQueryWindow::chooseSummary(QComboBox *box, int &index, QString &text)
{
    text.clear();
    const int i = chosenKey(box, QStringLiteral("Resumo deverá ser selecionado"));
    if (i < 0)
        return false;
    index = i;
    text = box->itemText(i);
    return true;
}

void CostQueryWindow::chainKeyBoxes(const KeyBoxes &keys, std::function<bool(int)> check)
{
    // Kept in a member because enterKeyBox uses it outside the Enter handlers too. Calling
    // enterKeyBox before this is set would throw, as the function is still empty.
    m_keyBoxCheck = std::move(check);
    // The box number is captured by value, so each handler keeps its own.
    for (int i = 0; i < 3; ++i)
        chain().add(keys.boxes[size_t(i)]).onEnter([this, i] { enterKeyBox(i); });
}

void CostQueryWindow::enterKeyBox(int box)
{
    // The check runs first, even during silent checking; only the query and the focus move are
    // held back then.
    if (!m_keyBoxCheck(box) || checking())
        return;
    // Without results on screen, the focus moves only if the button exists and is enabled;
    // otherwise it stays where it is.
    if (resultsOnScreen())
        runQuery();
    else if (QPushButton *b = button(QStringLiteral("cmdConsultar")); b && b->isEnabled())
        b->setFocus();
}

void CostQueryWindow::currencyChoice(std::array<bool, CostCurrencyCount> &ticked,
                                     std::array<QString, CostCurrencyCount> &names) const
{
    for (int m = 0; m < CostCurrencyCount; ++m) {
        ticked[size_t(m)] = costCurrencyTicked(m);
        names[size_t(m)] = costCurrencyName(m);
    }
}

void CostQueryWindow::writeTitleRows(const std::vector<const CellRow *> &rows)
{
    // The grid is cut or grown to exactly the title rows. With two of them the cells go to rows 0
    // and 1 and rowCounter ends at 2. Empty cells are skipped, so they take no part in fitting the
    // columns.
    grid()->setRows(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r]->cells.size(); ++c) {
            const Cell &cell = rows[r]->cells[c];
            if (!cell.text.isEmpty())
                fitAndWrite(int(r), int(c), cell.align, cell.text);
        }
    rowCounter = int(rows.size());
}

QStringList CostQueryWindow::componentNames() const
{
    return readComponentNames(session().CurrentCompany, defaultUnit);
}

} // namespace services
