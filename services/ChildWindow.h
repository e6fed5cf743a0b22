#pragma once

#include "services/BusyWork.h"
#include "services/FieldChain.h"
#include "services/WindowDescription.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace platform { class DbError; }

namespace services {

// The base of every child window (the window kinds, the editors and the dialog windows): it
// holds the plumbing that each of them would otherwise write again.
//  - its identity: name, title (with user, company and server time), F1's function code;
//  - the hint line `lblComentário` and a hint per control (a text or a function giving it):
//    a field (any control but a button) is drawn in the focus colour with its text selected
//    while it has the focus, a button only shows its hint while it has the focus;
//  - the key preview of every control: F1 opens the window's help, F2 and Enter go to the
//    window's hooks, whose default is the field chain (services/FieldChain.h: a field's check,
//    its next control, its F2 action) and then the common rules (a date field's F2 opens the
//    calendar, a grid's F2 copies its selection, Enter on a button clicks it); a date field
//    widens its six-digit date on leaving;
//  - the check mode ("V" while a silent validation re-runs the Enter checks);
//  - the busy cursor, the refusal (warning, focus back), the active-form registration;
//  - the error helper: run a step, or report an unexpected failure and close the program;
//  - the `closing` signal, sent once when the window goes (whoever opened it re-queries).
//
// A window builds its controls, then calls watchControls() (the kinds do it in finishSetup).
class ChildWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ChildWindow(const WindowIdentity &identity, QWidget *parent = nullptr);
    ~ChildWindow() override;

    const WindowIdentity &identity() const { return m_identity; }
    QLabel *hintLine() const { return m_hintLine; }

    // The hint of a control (also the grid); a function is asked each time the control gets
    // the focus.
    void setHint(QWidget *control, const QString &hint);
    void setHint(QWidget *control, std::function<QString()> hint);
    QString hintOf(QWidget *control) const;

    // ---- check mode ----
    const QString &checkMode() const { return m_checkMode; }
    bool checking() const { return !m_checkMode.isEmpty(); }
    // Runs `f` with the check mode "V" (restored afterwards).
    void inCheckMode(const std::function<void()> &f);

    // ---- common steps ----
    // The busy pointer, the user's input held back (services/BusyWork.h) until setBusy(false).
    void setBusy(bool on);
    bool busy() const { return m_busy != nullptr; }
    // A warning; the focus goes to the window and then to `focus` (when given).
    void refuse(QWidget *focus, const QString &message);
    // Runs `step`; an unexpected database failure gets the common error report and closes the
    // main window. False when the step failed that way.
    bool guarded(const std::function<void()> &step);
    // "&Fim": closes the window (its sub-window frame when it has one).
    void closeWindow();
    // An editor opened from a list asks the list to run its query again once it is back
    // (QueryWindow::openEditor).
    void requestRefresh() { emit refreshRequested(); }

signals:
    // The window is closing (sent once, before its controls go).
    void closing();
    // The list that opened this window is to run its query again when it gets back.
    void refreshRequested();

protected:
    // Builds the hint line into a layout (once).
    QLabel *addHintLine(QBoxLayout *layout);
    // Installs the key preview and the focus handling on every control built so far (and on
    // controls added later by calling it again).
    void watchControls();

    // The window's field chain (the check mode keeps its focus where it is).
    FieldChain &chain() { return m_chain; }

    // ---- hooks of the kinds and windows ----
    // Enter on a control; true when handled (the default: the field chain's Enter, else an
    // enabled button clicks).
    virtual bool enterPressed(QWidget *control);
    // F2 on a control (the default: the field chain's F2 action, else the calendar of a date
    // field, the copy of a grid's selection). F2 is consumed whatever the control.
    virtual void f2Pressed(QWidget *control);
    // Another key on a control before the control sees it; true when handled.
    virtual bool keyPressed(QWidget *, QKeyEvent *) { return false; }
    // A control got or lost the focus (after the hint and colour were handled); focusReason()
    // says why (a window coming back from a dialog gets ActiveWindowFocusReason).
    virtual void focusEntered(QWidget *) {}
    virtual void focusLeft(QWidget *) {}
    Qt::FocusReason focusReason() const { return m_focusReason; }

    bool eventFilter(QObject *watched, QEvent *event) final;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The first show fixes the window's minimum size to what its layout needs (so that
    // nothing, a cascade of the main window included, can crush its controls together) and
    // widens it, or its sub-window frame, to at least that and to the longest of its hints.
    void showEvent(QShowEvent *event) override;
    // The window itself draws nothing that shows the focus: taking it (as a query does before it
    // runs) or giving it to a control does not repaint the window and every control on it.
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}

private:
    void announceClosing();
    void fitToContents();
    // Every grid of the window keeps its room in the layout while it is hidden.
    void keepGridRooms();

    WindowIdentity m_identity;
    QLabel *m_hintLine = nullptr;
    QHash<QWidget *, std::function<QString()>> m_hints;
    QString m_checkMode;
    FieldChain m_chain;
    std::unique_ptr<BusyWork> m_busy;
    bool m_closingSent = false;
    bool m_sized = false;
    Qt::FocusReason m_focusReason = Qt::OtherFocusReason;
};

// The title of a child window: its own title, " - ", the trimmed user, " (", the company
// (the short name, or the first 15 characters of the trimmed name), ") - " and the server's
// date and time in the workstation's form.
QString ChildWindowTitle(const QString &ownTitle, bool longCompanyName = false);

// Shows a child window of the main window (inside the main window's area when the frame
// offers one, as a window of its own otherwise).
void ShowChildWindow(QWidget *window);

// Closes a child window: the sub-window frame around it when it has one, the widget otherwise.
void CloseChildWindow(QWidget *window);

// Stores a window's name and title as the active window's (ActiveFormName, ActiveFormCaption).
void SetActiveForm(const QWidget *window);

// The hint line `lblComentário` of a window (a bordered label), added to a layout.
QLabel *AddHintLine(QWidget *window, QBoxLayout *layout);
// A row of action buttons, right-aligned, added to a layout; fill it with AddActionButton.
QBoxLayout *AddButtonRow(QBoxLayout *layout);
// An action button of the standard size (950 x 450 twips, wider when its caption needs it) that carries its hint (the text the
// hint line shows while it has the focus), added to a button row.
QPushButton *AddActionButton(QWidget *window, QBoxLayout *row, const char *name, const QString &caption,
                             const QString &hint);

} // namespace services
