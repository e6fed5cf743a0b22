#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform { class FlexGrid; class Recordset; }

namespace services {

class CellFitter;

// The record-maintenance window kind: a key field, data fields, a grid of the table and the
// buttons "&Incluir", "&Alterar", "&Excluir", "&Limpar", "&Fim" (and "A&nterior", "&Próximo"
// in the windows that step through the table). The kind holds the key state machine, the key
// check, the validation before a write, each write in its own transaction, the reference check
// before a deletion, the wrap-around of "A&nterior"/"&Próximo", the grid and its double click.
// A window gives its table, fields, texts, SQL and departures (options and virtual members).
//
// A window builds its fields in its constructor and then calls finishSetup().
class MaintenanceWindow : public QWidget
{
    Q_OBJECT
public:
    enum class KeyState { NoKey, NoRow, RowExists };

    struct Options
    {
        QString name;                   // the window's name (objectName)
        QString title;
        bool longCompanyName = false;
        int functionCode = 0;
        QString table;                  // the maintained table
        QString keyColumn;              // its key column
        int keyWidth = 0;
        QString keyName = QStringLiteral("txtCódigo");
        QString keyLabelName = QStringLiteral("lblCódigo");
        QString keyCaption;
        QString keyHint;
        QString blankKeyMessage;        // a blank key
        QString keyLookupCaption;       // F2 in the key field (empty: none)
        QString keyLookupSql;
        bool navigation = false;        // "A&nterior" and "&Próximo"
        bool hasGrid = true;
        QString gridHint;
        int gridWidth = 0;              // what the grid's columns fill (0: nothing)
        int fillerColumn = -1;
        int fixedCols = 0;
        bool sortFirstDescending = false;
        bool emptyGridShowsRow = false; // an empty table shows one empty row (else the grid stays hidden)
        bool capacityHandled = false;   // a full grid keeps its rows with a message (else unexpected)
        QString capacityMessage = QStringLiteral(
            "Informação selecionada excede a capacidade da consulta, não será mostrada toda a informação");
        QString lockMessage = QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");
        QString referenceMessage;       // the reference check found rows
        QString refusedDeleteMessage;   // the database refused the deletion
        QString hintIncluir, hintExcluir, hintAlterar;
        QString hintLimpar = QStringLiteral("Cancelar a operação em andamento");
        QString hintFim = QStringLiteral("Termina o programa");
        QStringList ownButtons;         // the window's own buttons (left of "&Incluir")
        QStringList absentButtons;      // buttons of the kind that the window does not show
    };

    struct DataField
    {
        QString name;
        QString caption;
        QString labelName;
        int width = 0;
        QString column;                 // the table column shown in it (right-trimmed)
        QString hint;
        bool aposToSpaceOnLeave = true;
        bool padBeforeWrite = true;     // padded to its width by the validation
        // An Enter rule of its own (the field then moves on only when it passes).
        std::function<bool()> validate;
        QString lookupCaption;          // F2 (empty: none)
        std::function<QString()> lookupSql;
        // Filled by the kind:
        QLineEdit *edit = nullptr;
        QLabel *label = nullptr;
        bool error = false;
    };

    struct GridColumn
    {
        QString title;
        int alignment = 1;              // the cells' alignment
        QString source;                 // the column read (right-trimmed) ...
        std::function<QString(const platform::Recordset &)> text;   // ... or the text written
    };

    // A statement and its bound values.
    struct Statement
    {
        QString sql;
        QVariantList params;
    };

    explicit MaintenanceWindow(const Options &options, QWidget *parent = nullptr);
    ~MaintenanceWindow() override;

    const Options &options() const { return m_options; }

    // ---- building ----
    DataField &addDataField(const DataField &field);
    // A control of the window's own placed in the field panel.
    void addPanelWidget(QWidget *widget);
    QPushButton *addOwnButton(const QString &name, const QString &caption, const QString &hint = {});
    void setGridColumns(const std::vector<GridColumn> &columns) { m_gridColumns = columns; }
    void finishSetup();

    // ---- access ----
    QLineEdit *keyField() const { return m_key; }
    QLabel *keyLabel() const { return m_keyLabel; }
    QString key() const;
    DataField *dataField(const QString &name);
    QString text(const QString &name) const;
    void setText(const QString &name, const QString &text);
    platform::FlexGrid *grid() const { return m_grid; }
    QLabel *hintLine() const { return m_hint; }
    QPushButton *button(const QString &name) const;
    KeyState keyState() const { return m_state; }
    const QString &checkMode() const { return m_checkMode; }
    bool keyError() const { return m_keyError; }

    // ---- behaviour ----
    // The key check (Enter in the key field); false when it refused.
    virtual bool keyCheck();
    // The validation before "&Incluir" and "&Alterar".
    virtual bool validateWrite();
    void include();        // "&Incluir"
    void alter();          // "&Alterar"
    void remove();         // "&Excluir"
    void clearWindow();    // "&Limpar"
    void previous();       // "A&nterior"
    void next();           // "&Próximo"
    void navigate(bool backwards);
    void loadGrid();       // the grid of the whole table
    void setKeyState(KeyState state);
    // Shows a warning, gives the focus to the window and then to `focus`.
    void refuse(QWidget *focus, const QString &message);
    void inCheckMode(const std::function<void()> &f);

protected:
    // ---- what a window gives ----
    // The row of a key (default: every column of the table for the key column).
    virtual QString rowSql(const QString &key);
    // Fits a grid cell (the column widens to the value, never shrinks) and writes it.
    void fitAndWrite(int row, int col, int alignment, const QString &text);
    // Copies a row into the key and data fields (default: the key as stored, the data fields'
    // columns right-trimmed).
    virtual void showRow(const platform::Recordset &rs);
    // The window's data rules before a write; false after the rule's warning and focus.
    virtual bool dataRules() { return true; }
    virtual Statement insertStatement() = 0;
    virtual Statement updateStatement() = 0;
    virtual Statement deleteStatement() = 0;
    // The count of rows of other tables that use the key (empty SQL: no check). The statement
    // returns the count in its first column.
    virtual QString referenceSql() { return {}; }
    // The grid: its statement (every row, ordered by the key) and its row writer.
    virtual QString gridSql();
    virtual void writeGridRow(const platform::Recordset &rs, int row);
    // The header sort: key column and kind (text unless numeric); false: no sort.
    virtual bool sortRule(int clickedCol, int *keyCol, bool *numeric);
    // A grid row into the fields (default: column 0 the key, then the data fields in order).
    virtual void gridRowToFields(int row);
    // The key field received the focus (default: no key accepted, the grid refilled, the hint).
    virtual void keyFocused();
    // "&Limpar" beyond the fields (the window's own controls).
    virtual void clearExtra() {}
    // After a write or deletion committed.
    virtual void written() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int fieldIndex(QWidget *w) const;
    bool previewKey(QWidget *target, QKeyEvent *event);
    void dataEnter(int index);
    void write(bool insert);
    bool step(bool backwards, const QString &from);
    void setBusy(bool on);
    void gridClicked();
    void gridDoubleClicked();
    QString navFlag() const;
    void focusKey();

    Options m_options;
    std::vector<std::unique_ptr<DataField>> m_fields;
    std::vector<GridColumn> m_gridColumns;
    QWidget *m_panel = nullptr;
    QGridLayout *m_panelLayout = nullptr;
    int m_panelRow = 0;
    QHBoxLayout *m_buttonRow = nullptr;
    QLineEdit *m_key = nullptr;
    QLabel *m_keyLabel = nullptr;
    platform::FlexGrid *m_grid = nullptr;
    QLabel *m_hint = nullptr;
    QHash<QString, QString> m_buttonHints;
    QString m_checkMode;
    KeyState m_state = KeyState::NoKey;
    bool m_keyError = false;
    bool m_sortDescending = false;
    bool m_busy = false;
    QColor m_normalLabel;
    std::unique_ptr<CellFitter> m_fitter;
};

} // namespace services
