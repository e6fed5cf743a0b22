#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>
#include <QWidget>

#include "platform/Statement.h"
#include "services/ChildWindow.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace platform { class FlexGrid; class Recordset; }

namespace services {

class CellFitter;
class DateBox;

// The record-maintenance window kind: a key field, data fields, a grid of the table and the
// buttons "&Incluir", "&Alterar", "&Excluir", "&Limpar", "&Fim" (and "A&nterior", "&Próximo"
// in the windows that step through the table). The kind holds the key state machine, the key
// check, the validation before a write, each write in its own transaction, the reference check
// before a deletion, the wrap-around of "A&nterior"/"&Próximo", the grid and its double click.
// It builds every statement from the table, the key column and the fields' columns, with bound
// values: the row of a key, the steps of the navigation, INSERT, UPDATE, DELETE, the grid and
// the reference count. A duplicate key on "&Incluir" (another user was first) and an
// "&Alterar" that changed no row (deleted meanwhile) are warnings; the window stays open.
// A window gives its table, fields, texts and departures (options and hooks).
//
// A window builds its fields in its constructor and then calls finishSetup().
class MaintenanceWindow : public ChildWindow
{
    Q_OBJECT
public:
    enum class KeyState { NoKey, NoRow, RowExists };

    // A table whose rows use the key: its column holding the key (the reference check).
    struct Reference
    {
        QString table;
        QString column;
    };

    struct Options : WindowIdentity
    {
        Options() = default;
        Options(const WindowIdentity &identity) : WindowIdentity(identity) {}
        QString table;                  // the maintained table
        QString keyColumn;              // its key column
        int keyWidth = 0;
        QString keyName = QStringLiteral("txtCódigo");
        QString keyLabelName = QStringLiteral("lblCódigo");
        QString keyCaption;
        QString keyHint;
        QString blankKeyMessage;        // a blank key
        QString keyLookupCaption;       // F2 in the key field (empty: none)
        platform::Statement keyLookupSql;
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
        std::vector<Reference> references;   // the reference check before a deletion
        // Columns written by "&Incluir" beyond the key and the fields, with their values.
        std::vector<std::pair<QString, QVariant>> insertExtras;
        QString referenceMessage;       // the reference check found rows
        QString duplicateKeyMessage = QStringLiteral(
            "Código já cadastrado por outro usuário. Verifique e tente novamente");
        QString noRowMessage = QStringLiteral(
            "Registro não encontrado, pode ter sido excluído por outro usuário. Nada foi alterado");
        QString refusedDeleteMessage;   // the database refused the deletion
        QString hintIncluir, hintExcluir, hintAlterar;
        QString hintLimpar = QStringLiteral("Cancelar a operação em andamento");
        QString hintFim = QStringLiteral("Termina o programa");
        QStringList ownButtons;         // the window's own buttons (left of "&Incluir")
        QStringList absentButtons;      // buttons of the kind that the window does not show
        // The control that gets the focus after a write, a deletion or a step of the navigation,
        // and after "&Limpar" (empty: the key field).
        QString returnFocus;
        QString clearFocus;
    };

    struct DataField
    {
        // Text: a line edit; Date: a date field (the column holds yyyymmdd); Option: a group of
        // option buttons (the column holds the chosen value); Check: a check box (the column
        // holds checkedValue or uncheckedValue).
        enum class Type { Text, Date, Option, Check };
        QString name;
        QString caption;
        QString labelName;
        Type type = Type::Text;
        int width = 0;
        QString column;                 // the table column shown in it (right-trimmed)
        bool written = true;            // part of INSERT and UPDATE (when it has a column)
        QStringList choices;            // Option: the buttons' captions
        QStringList values;             // Option: the stored value of each choice
        QString checkedValue = QStringLiteral("S");
        QString uncheckedValue = QStringLiteral("N");
        bool checkedUnlessUnchecked = false;   // Check: a stored value other than uncheckedValue shows checked
        QString hint;
        bool aposToSpaceOnLeave = true;
        bool padBeforeWrite = true;     // padded to its width by the validation
        // An Enter rule of its own (the field then moves on only when it passes).
        std::function<bool()> validate;
        QString lookupCaption;          // F2 (empty: none)
        std::function<platform::Statement()> lookupSql;   // the list F2 shows, with its values
        // Filled by the kind:
        QLineEdit *edit = nullptr;      // Text and Date (the date field is a DateBox)
        DateBox *date = nullptr;
        QCheckBox *check = nullptr;
        std::vector<QRadioButton *> buttons;
        QLabel *label = nullptr;
        bool error = false;

        // The value as the column stores it, and the control set from a stored value.
        QVariant value() const;
        void setValue(const QString &stored);
        void clear();
        QWidget *control() const;
    };

    struct GridColumn
    {
        QString title;
        int alignment = 1;              // the cells' alignment
        QString source;                 // the column read (right-trimmed) ...
        std::function<QString(const platform::Recordset &)> text;   // ... or the text written
        bool hidden = false;            // a hidden key column: no title, width 0, text not fitted
    };

    using Statement = platform::Statement;

    explicit MaintenanceWindow(const Options &options, QWidget *parent = nullptr);
    using ChildWindow::refuse;
    ~MaintenanceWindow() override;

    const Options &options() const { return m_options; }

    // ---- building ----
    DataField &addDataField(const DataField &field);
    // A control of the window's own placed in the field panel.
    void addPanelWidget(QWidget *widget);
    // A control of the window's own placed above the key field (a note, or a field that scopes
    // the rows, such as the user whose rows the window keeps).
    void addAboveKey(QWidget *widget);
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
    QPushButton *button(const QString &name) const;
    KeyState keyState() const { return m_state; }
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

protected:
    // ---- what a window gives ----
    // The columns read for a row: the key column and the fields' columns.
    QStringList rowColumns() const;
    // The row of a key (default: the key and the fields' columns for the key, bound).
    virtual Statement rowStatement(const QString &key);
    // Fits a grid cell (the column widens to the value, never shrinks) and writes it.
    void fitAndWrite(int row, int col, int alignment, const QString &text);
    // Copies a row into the key and data fields (default: the key as stored, the data fields'
    // columns right-trimmed).
    virtual void showRow(const platform::Recordset &rs);
    // The window's data rules before a write; false after the rule's warning and focus.
    virtual bool dataRules() { return true; }
    // The rules of the window's fields above the key (addAboveKey), run in check mode before
    // the key check when a write is validated; false after the rule's message and focus.
    virtual bool scopeRules() { return true; }
    // The window's rule on a padded key, before its row is read (a key that must exist in
    // another table); false after the rule's message and focus: the key is refused.
    virtual bool keyRule(const QString &) { return true; }
    // The writes (defaults: built from the table, the key and the written fields, bound).
    virtual Statement insertStatement();
    virtual Statement updateStatement();
    virtual Statement deleteStatement();
    // The count of rows of other tables that use the key (empty SQL: no check). The statement
    // returns the count in its first column. The default counts the options' references.
    virtual Statement referenceStatement();
    // The grid: its statement (every row, ordered by its first column) and its row writer.
    virtual platform::Statement gridSql();
    virtual void writeGridRow(const platform::Recordset &rs, int row);
    // The header sort: key column and kind (text unless numeric); false: no sort.
    virtual bool sortRule(int clickedCol, int *keyCol, bool *numeric);
    // A grid row into the fields (default: column 0 the key, then the data fields in order).
    virtual void gridRowToFields(int row);
    // The key field received the focus (default: no key accepted, the grid refilled, the hint).
    virtual void keyFocused();
    // Gives the focus to a control by name (empty: the key field); its focus reaction runs also
    // when it has the focus already.
    void focusKey(const QString &controlName);
    // "&Limpar" beyond the fields (the window's own controls).
    virtual void clearExtra() {}
    // After a write or deletion committed.
    virtual void written() {}

    void focusEntered(QWidget *control) override;
    void focusLeft(QWidget *control) override;

private:
    int fieldIndex(QWidget *w) const;
    // A control of a data field into the window's chain: the field's rule, the next field, F2.
    void chainDataField(QWidget *control, DataField *f);
    void dataEnter(int index);
    void write(bool insert);
    bool step(bool backwards, const QString &from);
    void gridClicked();
    void gridDoubleClicked();
    QString navFlag() const;
    void focusKey();

    Options m_options;
    std::vector<std::unique_ptr<DataField>> m_fields;
    std::vector<GridColumn> m_gridColumns;
    QVBoxLayout *m_top = nullptr;
    QWidget *m_panel = nullptr;
    QGridLayout *m_panelLayout = nullptr;
    int m_panelRow = 0;
    QHBoxLayout *m_buttonRow = nullptr;
    QLineEdit *m_key = nullptr;
    QLabel *m_keyLabel = nullptr;
    platform::FlexGrid *m_grid = nullptr;
    QLabel *m_hint = nullptr;
    KeyState m_state = KeyState::NoKey;
    bool m_keyError = false;
    bool m_sortDescending = false;
    QColor m_normalLabel;
    std::unique_ptr<CellFitter> m_fitter;
};

} // namespace services
