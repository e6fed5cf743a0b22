#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QLabel;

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
    enum class SortKind { Generic, Numeric, Text };
    virtual bool sortRule(int clickedCol, int *keyCol, SortKind *kind);
    // A double click on a data row.
    virtual void rowChosen(int row) = 0;
    // Fits a cell of this dialog's grid to a value (the column never shrinks) and sets its alignment.
    void fitCell(int row, int col, int alignment, const QString &value);
    // Puts every child widget under the key preview (call after the controls are made).
    void installKeyPreview();
    // Hourglass on and off around a long step.
    void busy(bool on);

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
