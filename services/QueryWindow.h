#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/Statement.h"
#include "services/ChildWindow.h"
#include "services/DateBox.h"
#include "services/GridExport.h"
#include "services/RowModel.h"

#include <functional>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform { class FlexGrid; class Recordset; }

namespace services {

class CellFitter;
class Report;
class ReportPage;

// The query window kind. A window supplies its fields, texts, SQL, columns, row production,
// report and its departures (through the options and the hooks); the kind gives everything
// else: the buttons, the hint line, the title, Enter and F2 handling, the date boxes and range
// pairs, the silent validation, option changes, the query procedure with its capacity path,
// the rows into the grid (and the grand total into the totals grid), the header sort by the
// columns' sort keys, "&Limpar", the print procedure, "&Gera Arq.", F1.
//
// A window builds its fields and options in its constructor and then calls finishSetup().
// The query runs: the kind's validation, windowChecks(), defineColumns(), sideQueries(), the
// main statement (queryStatement()) and produceRows() into the row model, which the kind renders.
// See services/README.md.
class QueryWindow : public ChildWindow
{
    Q_OBJECT
public:
    // The window's identity (name, title, function code, menu caption) comes from its
    // description: `Options o(description());`.
    struct Options : WindowIdentity
    {
        Options() = default;
        Options(const WindowIdentity &identity) : WindowIdentity(identity) {}
        bool totalsGrid = false;        // grdConsultaT under the result grid
        int titleRows = 1;              // 2: two heading rows, row 0 merged over its columns
        int exportMinimum = 2;          // rows the result grid needs for "&Gera Arq."
        // The title rows of the export that name groups of columns (GridExportOptions::TitleGroups).
        GridExportOptions::TitleGroups exportTitleGroups;
        bool hasReport = true;          // false: "&Imprimir" says "Opção não disponivel"
        bool printValidates = false;    // "&Imprimir" runs the silent validation first
        bool queryButtonHint = true;    // false: "&Consultar" shows no hint of its own
        bool sortFirstDescending = false;
        bool fallbackToFim = false;     // the chain's end goes to "&Fim" when "&Consultar" is off
        int gridWidth = 14495;          // what the visible columns fill (the filler column)
        int fillerColumn = -1;          // the column that takes up the slack
        int fixedCols = 0;              // fixed columns of the result grid after a query
        int totalsTitlesFrom = -1;      // the totals grid repeats the title rows from this column on
        int panelColumns = 3;           // items per row of the parameter panel
        QString capacityMessage = QStringLiteral(
            "Informação selecionada excede a capacidade da consulta, delimite a seleção através dos parâmetros");
        QString invalidDateMessage = QStringLiteral("Data inválida, formato incorreto.");
        QString dateOrderMessage = QStringLiteral("Data final deve ser maior ou igual a data inicial");
        QString gridHint;               // the result grid's hint (setHint(grid(), ...) for one that changes)
        bool gridCopy = true;           // F2 on the grids copies their selection
        QStringList ownButtons;         // the window's own action buttons (switched with the query group)
        QStringList absentButtons;      // buttons of the kind that the window does not show
        QString clearFocus;             // the control "&Limpar" gives the focus to; empty: the first field
        QString exportLocksMenuItem;    // while its export window is open, the window and this
                                        // menu item are disabled
        int noRowsColumn = 0;           // the column of `noRowsText`
        QString noRowsText;             // the one row of an empty result ("Sem movimento"); the
                                        // grid is then shown, printing and export stay off
        bool sideQueriesAlongside = false;  // sideQueries() runs while the main statement starts
                                        // (it sets nothing that queryStatement() reads)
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
        bool keptOnClear = false;       // "&Limpar" leaves what it holds
        // The field's rule (after the kind's own date rule): shows its warning and answers false
        // to refuse.
        std::function<bool()> validate;
        F2Kind f2 = F2Kind::None;
        QString lookupCaption;
        std::function<platform::Statement()> lookupSql;   // the list F2 shows, with its values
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

        // Typed access to the control.
        QLineEdit *edit() const { return static_cast<QLineEdit *>(widget); }
        DateBox *date() const { return isDate ? static_cast<DateBox *>(widget) : nullptr; }
        // The value: a date's eight digits DDMMYYYY, a text field's text.
        QString value() const { return isDate ? date()->digits() : edit()->text(); }
        void setValue(const QString &v) const { isDate ? date()->setDigits(v) : edit()->setText(v); }
    };

    // The two fields of a range or date pair.
    struct Range
    {
        Field *initial = nullptr;
        Field *final = nullptr;
    };

    struct OptionGroup
    {
        QString name;                   // "optResumo": buttons optResumo(0), optResumo(1)...
        QString caption;                // the frame
        QStringList captions;
        QStringList hints;
        int defaultIndex = 0;
        int mode = 0;                   // the chosen index
        // The check leaves the group without a choice (the window reads that as a value of its
        // own); otherwise it chooses the default.
        bool mayStayUnchosen = false;
        std::vector<QRadioButton *> buttons;
        QRadioButton *button(int index) const { return buttons[size_t(index)]; }
        bool anyChosen() const;
    };

    // How a column sorts when its title is clicked.
    enum class Sort { None, Text, Numeric };

    struct Column
    {
        QString title;
        bool number = false;            // numbers: title alignment 6, cells 7; texts 1 and 1
        bool hidden = false;            // a hidden key column: no title, width 0
        QString source;                 // the recordset column written by the default producer
        std::function<QString(const platform::Recordset &)> text;   // or the text it writes
        // The sort by the title: none, by text or as numbers (the workstation's number form).
        Sort sort = Sort::None;
        // The (hidden) column that holds the rows' sort keys of this column; -1: the column
        // sorts by its own text. The rows' keys (RowModel::Row::keys) of this column are
        // written there.
        int keyColumn = -1;
        // The key written by the default producer (empty: none).
        std::function<QString(const platform::Recordset &)> key = nullptr;
        // The cells' alignment (a grid alignment code); -1: by `number`.
        int alignment = -1;
    };

    explicit QueryWindow(const Options &options, QWidget *parent = nullptr);
    using ChildWindow::refuse;
    ~QueryWindow() override;

    const Options &options() const { return m_options; }

    // ---- building (in the constructor of the window) ----
    Field &addField(const Field &field);
    // A range pair: initial field empty, final field "Z" repeated to the width.
    Range addRange(const QString &initialName, const QString &finalName, const QString &caption, int width,
                  const QString &initialHint, const QString &finalHint, const QString &message,
                  bool focusFinalOnFailure = false);
    // A date pair (the final date not before the initial one).
    Range addDatePair(const QString &initialName, const QString &finalName, const QString &caption,
                     const QString &initialHint, const QString &finalHint, bool required = false,
                     const QString &requiredMessage = {});
    OptionGroup &addOptionGroup(const OptionGroup &group);
    QCheckBox *addCheckBox(const QString &name, const QString &caption, bool checked, const QString &hint = {});
    QPushButton *addOwnButton(const QString &name, const QString &caption);
    void setColumns(const std::vector<Column> &columns) { m_columns = columns; }
    const std::vector<Column> &columns() const { return m_columns; }
    // A panel of the window's own between the parameters and the grid, or below the grid(s).
    void addAboveGrid(QWidget *panel);
    void addBelowGrid(QWidget *panel);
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
    QPushButton *button(const QString &name) const;
    bool resultsOnScreen() const;                          // "&Imprimir" is enabled
    // The rows of the last query, and the row shown on a grid row (null: none, a title row).
    const RowModel &rows() const { return m_rows; }
    const RowModel::Row *rowAt(int gridRow) const;
    // The rows in the order the grid shows them now (after a header sort): what the report
    // prints and the export writes.
    std::vector<const RowModel::Row *> rowsInGridOrder() const;
    // What the export of the result grid starts from: the rows behind the grid rows and the
    // window's grouped title rows.
    GridExportOptions exportLayout() const;

    // ---- behaviour (the kind's; windows call or override) ----
    // The Enter handling of a field; false when it refused (its message shown, focus on it).
    bool enterField(const QString &name);
    // The silent validation before an action: the kind's checks of every field, the ranges
    // and option groups, then the window's own windowChecks().
    bool validateParams();
    // The query procedure ("&Consultar").
    void runQuery();
    void clearWindow();        // "&Limpar"
    void print();              // "&Imprimir"
    void exportGrid();         // "&Gera Arq."
    // An option's click (also Enter on it).
    void optionClicked(const QString &groupName, int index);
    // Pads a field to its width after turning apostrophes into blanks, written back.
    QString padField(const QString &name);
    // Moves the focus to the field after `name` in the chain (the end: "&Consultar").
    void focusNext(const QString &name);
    // ---- the list → editor → re-query pattern ----
    // Opens an editor window from this list (shown as a child window, a little below and to
    // the right of the list). While it is open the list and its menu item (`menuItem`, when
    // given) are disabled; when it closes the list is enabled and active again with the focus
    // on "&Consultar", and runs its query again when the editor asked for it
    // (ChildWindow::requestRefresh). Closing the list closes its editor.
    void openEditor(ChildWindow *editor, const QString &menuItem = {});
    ChildWindow *openedEditor() const { return m_editor; }

    // Shows a warning, gives the focus to the window and then to the field, sets its flag.
    void refuse(const QString &name, const QString &message);
    void refuse(Field &field, const QString &message);

signals:
    // The editor opened by openEditor has closed (after the list came back).
    void editorClosed();
    // The export window that "&Gera Arq." opened has closed (a window that disabled something
    // while it was open enables it again).
    void exportClosed();

protected:
    // ---- what a window gives ----
    virtual platform::Statement queryStatement() = 0;
    // The window's own checks, after the kind's validation passed (at "&Consultar" and before a
    // report that validates); false after its message.
    virtual bool windowChecks() { return true; }
    // Before the query: the columns for the current options (setColumns).
    virtual void defineColumns() {}
    // Side queries before the main one (balances, a probe); false stops the query after the
    // side query's message. Database failures are the kind's (report and close).
    virtual bool sideQueries() { return true; }
    // The rows of the result (the default: one detail row per record from the columns'
    // sources, texts and keys; nothing when there is no record).
    virtual void produceRows(platform::Recordset &rs, RowModel &rows);
    // The title rows (the default: row 0 from the columns' titles).
    virtual void writeHeader();
    // After the grid got its fixed rows (the merges of two title rows, for instance).
    virtual void finishGridExtra();
    // Accumulators: cleared before a query, fed by every record, written at the end.
    virtual void clearTotals() {}
    virtual void accumulate(const platform::Recordset &) {}
    virtual void writeTotals() {}
    // The header sort: the clicked column (in a title row) gives the key column and whether it
    // sorts as numbers; false: no sort. The default follows the columns' sort and keyColumn,
    // and does not sort a result with group headings or subtotals.
    virtual bool sortRule(int clickedCol, int *keyCol, bool *numeric);
    // An option change after the mode is set; true when handled (the kind's rule is skipped).
    virtual bool optionChanged(const QString &, int) { return false; }
    // A check box click (also Enter on it): the default re-runs the query when results are on screen.
    virtual void checkBoxClicked(const QString &name);
    // Extra steps of "&Limpar" (labels, options that the window resets itself).
    virtual void clearExtra() {}
    // The window's report; null: none.
    virtual Report *report() { return nullptr; }

    // A window whose title rows follow its options (one or two) sets them before the query
    // (in defineColumns); the export then needs a data row below them.
    void setTitleRows(int rows)
    {
        m_options.titleRows = rows;
        m_options.exportMinimum = rows + 1;
    }
    // The totals grid shows the first `count` columns only (the columns after them hold the
    // result grid's sort keys); -1: as many as the result grid.
    void setTotalsColumns(int count) { m_totalsColumns = count; }

    // ---- helpers for the fill ----
    int addRow();                                   // appends a row; its first cell takes the fill colour
    void fitAndWrite(int row, int col, int alignment, const QString &text);
    void fitAndWriteTotals(int row, int col, int alignment, const QString &text);
    int rowCounter = 0;

    // The rows produced so far into the grid (a producer may call it as it goes, so that a
    // grid out of capacity shows, and the window totals, the same rows); the kind calls it
    // after produceRows. Out of capacity it raises error 7.
    void flushRows();
    // The same without the error: false once the grid is out of capacity. The rows that did
    // not fit stay out of the grid; the producer stops reading there and writes its grand
    // total, which the kind puts into the totals grid under the rows kept, with the message.
    bool flushRowsWhileRoom();
    // flushRowsWhileRoom as the check a producer's walk asks after the rows that carry a share
    // of the grand total (RowModel.h): only what the grid kept is totalled.
    RowsKept rowsKept()
    {
        return [this] { return flushRowsWhileRoom(); };
    }
    // The rows into the grids: what flushRows did not show yet, then the grand total.
    void renderRows();
    // The grand total rows produced so far into the totals grid.
    void renderTotals();

    bool enterPressed(QWidget *control) override;

private:
    // Fills the grid from the result: produceRows() then the rows into the grids; true when
    // there were rows.
    bool fillRows(platform::Recordset &rs);
    int indexOf(const QString &name) const;
    // A field into the window's chain: its check, its next control, its F2.
    void chainField(Field &field);
    // The kind's Enter check of a field (its date rules, padding and own rule), without the
    // focus move.
    bool checkField(Field &f);
    void fieldF2(Field &f);
    void placeItem(QWidget *item);
    // A caption over two fields side by side (a range or a date pair); `make` fills in what the
    // kind of pair adds to each field and gives its edit box.
    Range addPair(const QString &caption, const QString &initialName, const QString &finalName, const QString &initialHint,
                  const QString &finalHint, const std::function<QLineEdit *(Field &, QWidget *item)> &make);
    bool enterDate(Field &f);
    void finishGrid();
    void gridClicked();
    void resultScrolled();
    void setOwnButtons(bool enabled);
    void renderRow(platform::FlexGrid *g, CellFitter &fitter, RowModel::Row &row, int gridRow, int index);
    void keysIntoCells(RowModel::Row &row) const;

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
    QBoxLayout *m_outer = nullptr;
    int m_aboveGrid = 0;                // panels placed above the grid so far
    platform::FlexGrid *m_grid = nullptr;
    platform::FlexGrid *m_totals = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_cmdGeraArq = nullptr, *m_cmdImprimir = nullptr, *m_cmdConsultar = nullptr,
                *m_cmdLimpar = nullptr, *m_cmdFim = nullptr;
    bool m_sortDescending = false;
    RowModel m_rows;
    QPointer<ChildWindow> m_editor;
    int m_rendered = 0;                 // rows of m_rows already in the grid
    bool m_gridFull = false;            // the grid ran out of capacity in this query
    int m_totalsColumns = -1;
    QColor m_fillColor;
    std::vector<int> m_sourceIndex;   // the recordset column of each grid column
    std::unique_ptr<CellFitter> m_fitter;
    std::unique_ptr<CellFitter> m_totalsFitter;
    // How the rows of one look are rendered into a grid, worked out once for all of them: per
    // column, what its cells are fitted on and what they show of their look; and the grid row
    // that last took that look in full with its colours (-1: none yet), which the next row of
    // that look and those colours takes at once. A listing's rows have a handful of looks
    // (lines, totals, blanks) that alternate.
    struct RenderPlan
    {
        // What it is for: the grid, the row's shared looks, and what of the row decides them.
        const platform::FlexGrid *grid = nullptr;
        const RowModel::Row::Look *looks = nullptr;
        quint32 lookCount = 0;
        bool bold = false;
        bool coloured = false;
        bool backed = false;
        struct Cell
        {
            enum Fit : quint8 { None, Text, FitsOrText, Trimmed, TrimmedBlanks, Leading, Nines, Number };
            Fit fit = None;
            quint8 appended = 0;          // the nines or blanks after the text fitted
            qint16 leading = 0;
            quint16 shown = 0;            // alignment + 1 (0: its own), bold, shaded
            bool hidden = false;
            bool written = false;         // written whatever its text (else only with a text)
        };
        std::vector<Cell> cells;
        int gridRow = -1;
        QColor colour, background;
    };
    std::vector<RenderPlan> m_renderPlans;
    size_t m_nextRenderPlan = 0;
    std::array<quint8, 64> m_planByLooks {};   // by the looks' address: the plan used last + 1
    RenderPlan &renderPlan(const platform::FlexGrid *g, const RowModel::Row &row, int columns);
};

} // namespace services
