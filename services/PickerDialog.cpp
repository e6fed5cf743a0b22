/*
 * Shared machinery of search dialogs built around one result grid. A derived dialog makes its
 * controls, calls installKeyPreview once they exist, and fills the grid through fillList with its
 * own column and row callbacks. Grid clicks then run through sortRule, double clicks through
 * rowChosen, and a choice leaves through handBack. The caller captured at construction is the
 * default receiver of the Enter that handBack posts.
 */
#include "services/PickerDialog.h"

#include "platform/Database.h"
#include "platform/FlexGrid.h"
#include "platform/KeySim.h"
#include "platform/Prompter.h"
#include "services/ChildWindow.h"
#include "services/ErrorReport.h"
#include "services/GridHelpers.h"
#include "services/MainFrame.h"
#include "services/Session.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace services {

using platform::FlexGrid;

PickerDialog::PickerDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The caller is read here, before the dialog is shown and takes the focus. Both members are
    // QPointers, so they turn null if the window or field is destroyed meanwhile.
    if (MainFrame *frame = mainFrame()) {
        m_callerWindow = frame->activeChild();
        m_callerControl = frame->activeControl();
    }
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdconsulta"));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblComentário"));
    connect(m_grid, &FlexGrid::Click, this, &PickerDialog::headerClicked);
    connect(m_grid, &FlexGrid::DblClick, this, &PickerDialog::doubleClicked);
}

void PickerDialog::installKeyPreview()
{
    // The search is recursive, so inner widgets of compound controls are covered too. A control
    // made after this call would bypass the preview.
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(this);
}

void PickerDialog::busy(bool on)
{
    // Qt stacks override cursors, so each set needs one restore. m_busy keeps that pairing when
    // busy(true) or busy(false) is called twice in a row.
    if (on && !m_busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && m_busy)
        QApplication::restoreOverrideCursor();
    m_busy = on;
}

PickerDialog::FillResult PickerDialog::fillList(
    const platform::Statement &statement, const std::function<void(const platform::Recordset &)> &prepare,
    const std::function<void(const platform::Recordset &, int row)> &writeRow, const QString &capacityMessage)
{
    using platform::DbError;
    FlexGrid *g = m_grid;
    try {
        platform::Recordset rs = session().db().openRecordset(statement);
        g->setVisible(false);
        g->setRows(1);
        g->setRow(0);
        prepare(rs);
        if (rs.eof()) {
            g->setRows(2);   // one blank row
            return FillResult::Empty;
        }
        while (!rs.eof()) {
            // With only the title row present Rows() is 1, so the first record goes to grid row 1,
            // the next to row 2.
            const int r = g->Rows();
            g->setRows(r + 1);
            writeRow(rs, r);
            rs.moveNext();
        }
        return FillResult::Rows;
    } catch (const DbError &e) {
        // This error counts as the end of the data, so the result depends on whether a row beyond
        // the title exists.
        if (e.number() == DbError::NoCurrentRecord)
            return g->Rows() > 1 ? FillResult::Rows : FillResult::Empty;
        busy(false);
        if (e.number() == DbError::OutOfMemory && !capacityMessage.isEmpty()) {
            platform::prompter().message(capacityMessage);
            return FillResult::OutOfCapacity;
        }
        modCode::ShowError(e, QString());
        return FillResult::Failed;
    }
}

int PickerDialog::addFilterFields(QGridLayout *layout, QWidget *parent, std::initializer_list<FilterField> fields)
{
    int col = 0;
    for (const FilterField &f : fields) {
        // Caption and box share a column: three fields take columns 0 to 2 and the method returns
        // 3. Each new box is also stored through the caller's `edit` pointer.
        layout->addWidget(new QLabel(QString::fromUtf8(f.label), parent), 0, col);
        *f.edit = new QLineEdit(parent);
        (*f.edit)->setObjectName(QString::fromUtf8(f.name));
        (*f.edit)->setMaxLength(f.length);
        layout->addWidget(*f.edit, 1, col);
        ++col;
    }
    return col;
}

void PickerDialog::fitCell(int row, int col, int alignment, const QString &value)
{
    ModAjuG::FitFormCell(1, this, row, col, alignment, value);
}

void PickerDialog::handBack(QWidget *target, const QString &value, QWidget *enterTarget)
{
    if (target)
        target->setProperty("text", value);
    // The Enter target is settled before accept() and held in a QPointer, since closing can run
    // code that destroys the field.
    const QPointer<QWidget> field = enterTarget ? enterTarget : m_callerControl.data();
    accept();
    platform::postEnter(field);
}

bool PickerDialog::previewKey(QWidget *target, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (event->key() == Qt::Key_F2) {
        // The focus may sit on a child of the grid, hence the ancestor test.
        if (target == m_grid || m_grid->isAncestorOf(target))
            ModAjuG::CopySelection(m_grid);
        return true;
    }
    return false;
}

bool PickerDialog::sortRule(int clickedCol, int *keyCol, SortKind *kind)
{
    *keyCol = clickedCol;
    *kind = SortKind::Generic;
    return true;
}

bool PickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        if (previewKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PickerDialog::keyPressEvent(QKeyEvent *event)
{
    // Qt passes a key its focus widget ignored up to the parents, so an override of previewKey can
    // see one key twice, the second time with the dialog as target.
    if (previewKey(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool PickerDialog::event(QEvent *e)
{
    // The override cursor belongs to the whole application and would outlast a dialog closed while
    // busy.
    if (e->type() == QEvent::Close)
        busy(false);
    return QDialog::event(e);
}

void PickerDialog::headerClicked()
{
    // Only a click on the title row sorts; one direction flag serves every column.
    if (m_grid->MouseRow() != 0 || m_grid->MouseCol() < 0 || m_grid->Rows() <= m_grid->FixedRows())
        return;
    int keyCol = 0;
    SortKind kind = SortKind::Generic;
    if (!sortRule(m_grid->MouseCol(), &keyCol, &kind))
        return;
    ModAjuG::SortByHeader(m_grid, keyCol, kind, m_sortDescending);
}

void PickerDialog::doubleClicked()
{
    if (m_grid->MouseRow() < m_grid->FixedRows() || m_grid->MouseRow() < 1)
        return;
    rowChosen(m_grid->Row());
}

} // namespace services
