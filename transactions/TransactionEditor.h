#pragma once

#include "platform/DbError.h"
#include "services/ChildWindow.h"
#include "services/StockTransaction.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform { class FlexGrid; }
namespace services { class DateBox; }

namespace transactions {

class frmMovKQCtrDetObs;

// The value editor of a stock transaction. One form serves both windows: frmMovKQCtrDetI
// (insert: the keys typed, "&Incluir") and frmMovKQCtrDetA (alter/delete: the keys fixed from the
// chosen row, the application and the values editable, "&Alterar" and "&Excluir").
//
// A posting runs: the field checks, the item lock (ADMAESTQ / item / ZUVKQTRNS), then under the
// lock the existence of the key and the running-balance check on the rows as they stand, one
// database transaction with the write and the cost accumulator, and the unlock on every path.
// The window's plumbing (hint line, keys, busy cursor, closing) is the child-window base's.
class TransactionEditor : public services::ChildWindow
{
    Q_OBJECT
public:
    enum class Mode { Insert, Alter };
    explicit TransactionEditor(Mode mode, QWidget *parent = nullptr);
    ~TransactionEditor() override;

    Mode mode() const { return m_mode; }

    // ---- controls (object names as the system gives them) ----
    QLineEdit *txtCodigoItem = nullptr, *txtDocumento = nullptr, *txtNumero = nullptr, *txtLocalizacao = nullptr,
              *txtLote = nullptr, *txtHora = nullptr, *txtAplicacao = nullptr, *txtValor1 = nullptr,
              *PChave = nullptr;
    services::DateBox *txtDataOrc = nullptr;
    QLabel *lblDescricao = nullptr, *lblDescProcedencia = nullptr, *lblDescUnidMedida = nullptr,
           *lblDescDocumento = nullptr, *lblDescLocal = nullptr, *lblDescAplicacao = nullptr,
           *lblQuantidade = nullptr, *lblComentario = nullptr;
    QLabel *lblDocumento = nullptr, *lblNumero = nullptr, *lblLocalizacao = nullptr, *lblLote = nullptr;
    std::array<QLabel *, 3> lblTotalMoeda {}, lblTotalUnit {};
    QPushButton *cmdIncluir = nullptr, *cmdAlterar = nullptr, *cmdExcluir = nullptr, *cmdLimpar = nullptr,
                *cmdFim = nullptr, *cmdObservacao = nullptr;
    platform::FlexGrid *grdCadOrca = nullptr;

    // ---- behaviour ----
    services::TransactionKey key() const;
    QString unit() const { return m_unit; }
    QString documentSign() const { return m_sign; }
    bool parametersMissing() const { return m_paramsMissing; }
    int componentRows() const { return m_components; }

    // The Enter checks; false when refused (message shown, focus on the field).
    bool checkDocument();
    bool checkNumber();
    bool checkLocation();
    bool checkLot();
    bool checkDate();
    bool checkTime();
    bool checkApplication();
    // Silent re-validation: every field (insert), or without the application (delete).
    bool validateTransactionFields(bool withApplication = true);

    void initComponentGrid();
    void showTransaction(const services::StockTransaction &t);
    services::CostValues signedValuesFromGrid() const;
    // The alter/delete editor's loading of the chosen transaction.
    void loadTransactionByKey();

    void save();        // "&Incluir"
    void alter();       // "&Alterar"
    void remove();      // "&Excluir"
    void clearEditor(); // "&Limpar"
    void openObservationForm();   // "&Observação"
    // Enter or a double click on the grid: the cell editor over the current cell.
    void editCell();

    // Hand-back of the observation window.
    void observationClosed();

protected:
    bool keyPressed(QWidget *control, QKeyEvent *event) override;
    void focusEntered(QWidget *control) override;
    void focusLeft(QWidget *control) override;

private:
    // F2 in the document, the location and the lot: a list of the company and unit. `head` ends
    // at the company column's "= ", `prefix` is the table's column prefix, `tail` follows the unit.
    void showUnitList(const QString &caption, const QString &head, const QString &prefix, const platform::Statement &tail);
    // The key names no transaction: observation button by the lines that exist, quantity zero,
    // the focus to `next`.
    void showNoTransaction(QWidget *next);
    enum Field { FDoc, FNum, FLoc, FLot, FDate, FTime, FApp, FieldCount };
    bool fail(int field, QWidget *w, const QString &message);
    // A read that failed: a record locked by another program shows the locked warning (nothing
    // while the window shows a posting it has just saved) and the window stays; other failures
    // end the program through the error report.
    void readFailed(const platform::DbError &e);
    void keysChanged(int from);
    bool closingDatesRefuse(const QString &yyyymmdd, QWidget *w, int field);
    void valueEntered();
    void moveCell(int dRow, int dCol);
    void afterLastCell();
    std::optional<services::StockTransaction> readStored();

    // ---- building (the constructor's parts)
    void buildKeyFields(QGridLayout *panel);
    void buildTotals(QBoxLayout *outer);
    void buildButtons(QBoxLayout *outer);
    // The component grid's parts: the names and currencies (false after a failed read) and the
    // grid laid out for them.
    bool readComponentSetup(QStringList &names);
    void layOutComponentGrid(const QStringList &names);

    // ---- posting: "&Incluir", "&Alterar", "&Excluir"
    enum class Posting { Insert, Alter, Delete };
    void post(Posting kind);
    // The field checks and the values of the grid; nothing when refused (message shown).
    std::optional<services::CostValues> postingValues(Posting kind);
    // Takes the item lock and checks again under it (the key, the stock card); false when
    // refused, the lock released and the refusal shown. `stored` receives the row as it stands.
    bool lockAndRecheck(Posting kind, const services::TransactionKey &k, const services::CostValues &values,
                        std::optional<services::StockTransaction> &stored);
    void disableWhilePosting();
    // The database transaction: the row written and the accumulator changed. True when
    // committed; `fatal` receives a failure that ends the program.
    bool writePosting(Posting kind, const services::TransactionKey &k, const services::CostValues &values,
                      const std::optional<services::StockTransaction> &stored, std::optional<platform::DbError> &fatal);
    void writeRow(Posting kind, const services::TransactionKey &k, const services::CostValues &values);
    // The window shows the key again after the posting.
    void showAfterPosting(Posting kind, bool committed);

    Mode m_mode;
    QString m_unit;
    std::array<QString, 3> m_currencyNames;
    bool m_paramsMissing = false;
    QString m_sign;
    platform::Currency m_quantity;
    bool m_silent = false;
    bool m_showingSaved = false;   // the window shows again what a committed posting wrote
    bool m_skipReload = false;
    bool m_loading = false;
    bool m_loadedSinceFocus = false;   // the application field has not lost the focus since the last load
    std::array<bool, FieldCount> m_failed {};
    int m_components = 0;
    QPointer<frmMovKQCtrDetObs> m_observations;
};

} // namespace transactions
