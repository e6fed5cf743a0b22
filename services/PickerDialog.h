#pragma once

#include "platform/Statement.h"
#include "services/GridHelpers.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace platform { class FlexGrid; class Recordset; }

namespace services {

// What the shared pickers (the lookup list, the item and application searches, the item log
// viewer) have in common: they remember the field that called them (the active control of the
// main window's active child window when they open), show a result list in `grdconsulta`, sort
// it by a click on its header, copy its selection on F2, close on Esc, and hand a choice back
// by writing it into a field and posting that field one Enter once the dialog has closed.
class PickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PickerDialog(QWidget *parent = nullptr);

    platform::FlexGrid *grid() const { return m_grid; }
    QLabel *hintLine() const { return m_hint; }
    // The calling window and field, as they were when the dialog opened.
    QWidget *callerWindow() const { return m_callerWindow; }
    QWidget *callerControl() const { return m_callerControl; }
    // The sort direction of the next header click (false: ascending).
    bool sortDescending() const { return m_sortDescending; }

protected:
    // Writes `value` into `target` (when there is one), closes the dialog and posts one Enter to
    // `enterTarget` (the calling field unless given), which arrives after the dialog has gone.
    void handBack(QWidget *target, const QString &value, QWidget *enterTarget = nullptr);
    // A key seen before the control that has the focus; true when consumed. The default: Esc
    // closes without a choice, F2 in the grid copies its selection, F2 elsewhere is ignored.
    virtual bool previewKey(QWidget *target, QKeyEvent *event);
    // The header sort: the clicked column gives the key column and how it compares (the grid's
    // generic comparison, numbers, or text by character codes). False: the column does not sort.
    using SortKind = ModAjuG::SortKind;
    virtual bool sortRule(int clickedCol, int *keyCol, SortKind *kind);
    // A double click on a data row.
    virtual void rowChosen(int row) = 0;
    // Fits a cell of this dialog's grid to a value (the column never shrinks) and sets its alignment.
    void fitCell(int row, int col, int alignment, const QString &value);
    // Puts every child widget under the key preview (call after the controls are made).
    void installKeyPreview();
    // Hourglass on and off around a long step.
    void busy(bool on);

    // How a list fill ended.
    enum class FillResult {
        Rows,            // data rows were written
        Empty,           // the query found nothing: one blank row stands under the titles
        OutOfCapacity,   // the grid could not take every row: the message was shown, what fitted stays
        Failed,          // the common error report was shown; the grid stays hidden
    };
    // Runs the list's query and fills the grid: the grid is hidden and cut to its title row,
    // `prepare` lays out its columns, `writeRow` writes each result row into the grid row made
    // for it. With a capacity message, a grid out of capacity shows it and keeps what fitted;
    // without one, that failure is reported like any other.
    FillResult fillList(const platform::Statement &statement, const std::function<void(const platform::Recordset &)> &prepare,
                        const std::function<void(const platform::Recordset &, int row)> &writeRow,
                        const QString &capacityMessage = {});

    // A filter field of a search: its text box, the box's name, the caption above it, its length.
    struct FilterField
    {
        QLineEdit **edit;
        const char *name;   // UTF-8
        const char *label;  // UTF-8
        int length;
    };
    // Makes the filter fields side by side in a grid layout (captions on row 0, boxes on row 1),
    // from column 0; gives the next free column.
    int addFilterFields(QGridLayout *layout, QWidget *parent, std::initializer_list<FilterField> fields);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

    platform::FlexGrid *m_grid = nullptr;
    QLabel *m_hint = nullptr;   // lblComentário

private:
    void headerClicked();
    void doubleClicked();

    QPointer<QWidget> m_callerWindow;
    QPointer<QWidget> m_callerControl;
    bool m_sortDescending = false;
    bool m_busy = false;
};

} // namespace services
