#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "services/CostParameters.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform { class FlexGrid; class Recordset; }

namespace services {

class CellFitter;
class GridExportWindow;
class Report;
class ReportPage;

// A date field: masked "##/##/####" with a blank as prompt; its value is the eight digits
// DDMMYYYY without the slashes.
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    QString digits() const;
    void setDigits(const QString &digits);
    bool isBlank() const { return digits().trimmed().isEmpty(); }
};

// The query window kind. A window supplies its fields, texts, SQL, grid layout, report and its
// departures (through the options and the virtual members); the kind gives everything else:
// the buttons, the hint line, the title, Enter and F2 handling, the date boxes and range pairs,
// the silent validation, option changes, the query procedure with its capacity path, the
// totals grid that follows the result grid, the header sort, "&Limpar", the print procedure,
// "&Gera Arq.", F1.
//
// A window builds its fields and options in its constructor and then calls finishSetup().
class QueryWindow : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString name;                   // the window's name (objectName)
        QString title;                  // its own title
        bool longCompanyName = false;   // the first 15 characters of CurrentCompanyName in the title
        int functionCode = 0;           // F1's help document
        QString menuCaption;            // the report header's first line
        bool totalsGrid = false;        // grdConsultaT under the result grid
        int titleRows = 1;              // 2: two heading rows, row 0 merged over its columns
        int exportMinimum = 2;          // rows the result grid needs for "&Gera Arq."
        bool hasReport = true;          // false: "&Imprimir" says "Opção não disponivel"
        bool printValidates = false;    // "&Imprimir" runs the silent validation first
        bool refreshCheck = false;      // "&Consultar" taking the focus re-queries on "Voltar"
        bool sortFirstDescending = false;
        bool fallbackToFim = false;     // the chain's end goes to "&Fim" when "&Consultar" is off
        int gridWidth = 14495;          // what the visible columns fill (the filler column)
        int fillerColumn = -1;          // the column that takes up the slack
        int fixedCols = 0;              // fixed columns of the result grid after a query
        int panelColumns = 3;           // items per row of the parameter panel
        QString capacityMessage = QStringLiteral(
            "Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros");
        QString invalidDateMessage = QStringLiteral("Data inválida, formato incorreto.");
        QString dateOrderMessage = QStringLiteral("Data final deve ser maior ou igual a data inicial");
        QString gridHint;               // the result grid's hint
        QStringList ownButtons;         // the window's own action buttons (switched with the query group)
        QStringList absentButtons;      // buttons of the kind that the window does not show
        QString clearFocus;             // the control "&Limpar" gives the focus to; empty: the first field
        QString exportLocksMenuItem;    // while its export window is open, the window and this
                                        // menu item are disabled
    };

    // F2 on a field.
    enum class F2Kind { None, Lookup, Item, Application, Calendar, Custom };

    struct Field
    {
        QString name;                   // "txtFamiliaInicial"
        QString caption;                // the label above it (range pairs: on the initial field)
        int width = 0;                  // the column's width: maximum length and padding
        QString startValue;             // after opening and "&Limpar"
        QString hint;
        bool isDate = false;
        bool requiredDate = false;      // a blank date is refused with `requiredMessage`
        QString requiredMessage;
        bool validated = true;          // part of the silent validation
        bool padOnEnter = false;        // apostrophes to blanks and padded before its check
        // The field's rule (after the kind's own date rule): shows its warning and answers false
        // to refuse.
        std::function<bool()> validate;
        F2Kind f2 = F2Kind::None;
        QString lookupCaption;
        std::function<QString()> lookupSql;
        std::function<void()> customF2;
        QString next;                   // the next field of the chain; empty: the following one
        // Filled by the kind:
        QWidget *widget = nullptr;
        QLabel *label = nullptr;
        bool error = false;
        int pairIndex = -1;             // the other field of a range or date pair
        bool initialOfPair = false;
        bool rangeField = false;
        QString rangeMessage;           // initial above final (on the initial field)
        bool rangeFocusFinal = false;
    };

    struct OptionGroup
    {
        QString name;                   // "optResumo": buttons optResumo(0), optResumo(1)...
        QString caption;                // the frame
        QStringList captions;
        QStringList hints;
        int defaultIndex = 0;
        int mode = 0;                   // the chosen index
        std::vector<QRadioButton *> buttons;
    };

    struct Column
    {
        QString title;
        bool number = false;            // numbers: title alignment 6, cells 7; texts 1 and 1
        bool hidden = false;            // a hidden key column: no title, width 0
        QString source;                 // the recordset column written by the default writer
        std::function<QString(const platform::Recordset &)> text;   // or the text it writes
    };

    explicit QueryWindow(const Options &options, QWidget *parent = nullptr);
    ~QueryWindow() override;

    const Options &options() const { return m_options; }

    // ---- building (in the constructor of the window) ----
    Field &addField(const Field &field);
    // A range pair: initial field empty, final field "Z" repeated to the width.
    void addRange(const QString &initialName, const QString &finalName, const QString &caption, int width,
                  const QString &initialHint, const QString &finalHint, const QString &message,
                  bool focusFinalOnFailure = false);
    // A date pair (the final date not before the initial one).
    void addDatePair(const QString &initialName, const QString &finalName, const QString &caption,
                     const QString &initialHint, const QString &finalHint, bool required = false,
                     const QString &requiredMessage = {});
    OptionGroup &addOptionGroup(const OptionGroup &group);
    QCheckBox *addCheckBox(const QString &name, const QString &caption, bool checked, const QString &hint = {});
    QPushButton *addOwnButton(const QString &name, const QString &caption);
    void setColumns(const std::vector<Column> &columns) { m_columns = columns; }
    void finishSetup();

    // ---- access ----
    Field *field(const QString &name);
    QString text(const QString &name) const;
    void setText(const QString &name, const QString &text);
    DateBox *dateBox(const QString &name) const;
    OptionGroup *group(const QString &name);
    int mode(const QString &groupName) const;
    QCheckBox *checkBox(const QString &name) const;
    platform::FlexGrid *grid() const { return m_grid; }
    platform::FlexGrid *totalsGrid() const { return m_totals; }
    QLabel *hintLine() const { return m_hint; }
    QPushButton *button(const QString &name) const;
    QLineEdit *refreshField() const { return m_pChave; }   // PChave
    const QString &checkMode() const { return m_checkMode; }
    bool resultsOnScreen() const;                          // "&Imprimir" is enabled
    QString defaultUnit;                                   // read at opening by the windows that need it

    // ---- behaviour (the kind's; windows call or override) ----
    // The Enter handling of a field; false when it refused (its message shown, focus on it).
    bool enterField(const QString &name);
    // The silent validation before an action.
    virtual bool validateParams();
    // The query procedure ("&Consultar").
    void runQuery();
    void clearWindow();        // "&Limpar"
    void print();              // "&Imprimir"
    void exportGrid();         // "&Gera Arq."
    // An option's click (also Enter on it).
    void optionClicked(const QString &groupName, int index);
    // Runs `f` with the check mode "V".
    void inCheckMode(const std::function<void()> &f);
    // Pads a field to its width after turning apostrophes into blanks, written back.
    QString padField(const QString &name);
    // Moves the focus to the field after `name` in the chain (the end: "&Consultar").
    void focusNext(const QString &name);
    // Shows a warning, gives the focus to the window and then to the field, sets its flag.
    void refuse(const QString &name, const QString &message);

signals:
    // The export window that "&Gera Arq." opened has closed (a window that disabled something
    // while it was open enables it again).
    void exportClosed();

protected:
    // ---- what a window gives ----
    virtual QString querySql() = 0;
    // The title rows (the default: row 0 from the columns' titles).
    virtual void writeHeader();
    // Fills the grid from the result (the default: one row per record by the columns, one
    // blank row when there is none); true when records were found.
    virtual bool fillRows(platform::Recordset &rs);
    // After the grid got its fixed rows (the merges of two title rows, for instance).
    virtual void finishGridExtra();
    // One record's row (the default writer of fillRows).
    virtual void writeRecord(const platform::Recordset &rs, int row);
    // Accumulators: cleared before a query, fed by every record, written at the end.
    virtual void clearTotals() {}
    virtual void accumulate(const platform::Recordset &) {}
    virtual void writeTotals() {}
    // The header sort: the clicked column (in a title row) gives the key column and whether it
    // sorts as numbers; false: no sort.
    virtual bool sortRule(int clickedCol, int *keyCol, bool *numeric);
    // An option change after the mode is set; true when handled (the kind's rule is skipped).
    virtual bool optionChanged(const QString &, int) { return false; }
    // A check box click (also Enter on it): the default re-runs the query when results are on screen.
    virtual void checkBoxClicked(const QString &name);
    // Extra steps of "&Limpar" (labels, options that the window resets itself).
    virtual void clearExtra() {}
    // The window's report; null: none.
    virtual Report *report() { return nullptr; }
    // After the export window opened (a window that disables its menu item while it is open).
    virtual void exportOpened(GridExportWindow *) {}

    // ---- cost parameters (windows that show values by cost currency) ----
    // The cost parameters of CurrentCompany and the unit; nothing when there are none (or after
    // the report of an unexpected failure, which closes the main window).
    std::optional<CostParameters> readWindowCostParameters(const QString &unit);
    // Without cost parameters the window keeps its plain title and says so.
    void refuseMissingCostParameters();

    // ---- helpers for the fill ----
    int addRow();                                   // appends a row; its first cell takes the fill colour
    void fitAndWrite(int row, int col, int alignment, const QString &text);
    void fitAndWriteTotals(int row, int col, int alignment, const QString &text);
    int rowCounter = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int indexOf(const QString &name) const;
    void placeItem(QWidget *item);
    void installPreview(QWidget *w);
    bool previewKey(QWidget *target, QKeyEvent *event);
    void pressF2(QWidget *target);
    void dateF2(Field &f);
    bool enterDate(Field &f);
    void finishGrid();
    void gridClicked();
    void resultScrolled();
    void setBusy(bool on);
    void setOwnButtons(bool enabled);
    void checkBoxEnter(QCheckBox *box);

    Options m_options;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<OptionGroup>> m_groups;
    std::vector<Column> m_columns;
    std::vector<QCheckBox *> m_checks;
    std::vector<bool> m_checkDefaults;
    QWidget *m_panel = nullptr;
    QGridLayout *m_panelLayout = nullptr;
    int m_panelItems = 0;
    QHBoxLayout *m_buttonRow = nullptr;
    platform::FlexGrid *m_grid = nullptr;
    platform::FlexGrid *m_totals = nullptr;
    QLabel *m_hint = nullptr;
    QLineEdit *m_pChave = nullptr;
    QPushButton *m_cmdGeraArq = nullptr, *m_cmdImprimir = nullptr, *m_cmdConsultar = nullptr,
                *m_cmdLimpar = nullptr, *m_cmdFim = nullptr;
    QString m_checkMode;
    bool m_sortDescending = false;
    bool m_busy = false;
    QColor m_fillColor;
    std::vector<int> m_sourceIndex;   // the recordset column of each grid column
    std::unique_ptr<CellFitter> m_fitter;
    std::unique_ptr<CellFitter> m_totalsFitter;
};

} // namespace services
