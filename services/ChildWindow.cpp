/*
 * Gives a window its title, hints, key handling, busy state and closing signal, so that a derived
 * window adds its controls and overrides hooks. watchControls puts the window's event filter on
 * its controls; from then on their key presses and focus changes pass through eventFilter, which
 * calls the virtual hooks, whose defaults try the field chain first. The hints stored by setHint
 * serve both the focus handling and the sizing at the first show, so they belong before that show.
 * The free functions build titles, hint lines and buttons, and show or close a window with or
 * without a sub-window frame.
 */
#include "services/ChildWindow.h"

#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "services/DateBox.h"
#include "services/ErrorReport.h"
#include "services/FieldBehaviour.h"
#include "services/GridHelpers.h"
#include "services/MainFrame.h"
#include "services/Session.h"
#include "services/modCode.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace services {

// ---------------------------------------------------------------- ChildWindow

ChildWindow::ChildWindow(const WindowIdentity &identity, QWidget *parent)
    : QWidget(parent), m_identity(identity), m_chain([this] { return checking(); })
{
    setObjectName(identity.name);
    // Qt deletes the window once it has closed, so a plain pointer to it must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window itself can hold the focus while an action switches its buttons off, so that
    // the focus does not wander into a field meanwhile.
    setFocusPolicy(Qt::ClickFocus);
    if (identity.functionCode != 0)
        setProperty("HelpContextID", identity.functionCode);
    if (!identity.title.isEmpty())
        setWindowTitle(ChildWindowTitle(identity.title, identity.longCompanyName));
}

// A window deleted without a close event is announced here. Its controls still exist, since
// QWidget deletes them after this body, but the derived part is already gone.
ChildWindow::~ChildWindow()
{
    setBusy(false);
    announceClosing();
}

// Reached from closeEvent and again from the destructor; the flag is set before the signal goes
// out, so a listener that closes the window again causes no second one.
void ChildWindow::announceClosing()
{
    if (m_closingSent)
        return;
    m_closingSent = true;
    emit closing();
}

void ChildWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        announceClosing();
}

QLabel *ChildWindow::addHintLine(QBoxLayout *layout)
{
    // A second call returns the first label and ignores its layout argument.
    if (!m_hintLine)
        m_hintLine = AddHintLine(this, layout);
    return m_hintLine;
}

void ChildWindow::setHint(QWidget *control, const QString &hint)
{
    // Wrapped in a function so that hintOf reads both kinds alike; a later hint for the same
    // control replaces the earlier one.
    m_hints.insert(control, [hint] { return hint; });
}

void ChildWindow::setHint(QWidget *control, std::function<QString()> hint)
{
    m_hints.insert(control, std::move(hint));
}

QString ChildWindow::hintOf(QWidget *control) const
{
    auto it = m_hints.constFind(control);
    // An unknown control and an empty function both give an empty text; calling an empty
    // std::function would throw.
    return it == m_hints.constEnd() || !*it ? QString() : (*it)();
}

void ChildWindow::inCheckMode(const std::function<void()> &f)
{
    // Put back rather than cleared, so a nested call does not end the outer one's check mode.
    const QString saved = m_checkMode;
    m_checkMode = QStringLiteral("V");
    f();
    m_checkMode = saved;
}

// Not counted: two calls with true hold one BusyWork, and a single false ends it.
void ChildWindow::setBusy(bool on)
{
    if (on && !m_busy)
        m_busy = std::make_unique<BusyWork>();
    else if (!on)
        m_busy.reset();
}

// The window takes the focus first because Qt sends no FocusIn to a control that already has it;
// the detour makes the field go through its focus handling again. With a null `focus` it stays on
// the window.
void ChildWindow::refuse(QWidget *focus, const QString &message)
{
    platform::prompter().message(message, platform::Prompter::Icon::Warning);
    setFocus();
    if (focus)
        focus->setFocus();
}

bool ChildWindow::guarded(const std::function<void()> &step)
{
    return modCode::RunOrClose(step, [this] { setBusy(false); });
}

void ChildWindow::closeWindow()
{
    CloseChildWindow(this);
}

void ChildWindow::watchControls()
{
    // Finds descendants at every depth, but only those that exist now.
    const auto children = findChildren<QWidget *>();
    for (QWidget *c : children) {
        c->removeEventFilter(this);
        c->installEventFilter(this);
    }
}

// The chain has the first say, even for a button. A disabled button still consumes the Enter; for
// other controls false lets the key reach the control.
bool ChildWindow::enterPressed(QWidget *control)
{
    if (m_chain.takesEnter(control)) {
        m_chain.enter(control);
        return true;
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    return false;
}

void ChildWindow::f2Pressed(QWidget *control)
{
    if (m_chain.f2(control))
        return;
    if (auto *grid = qobject_cast<platform::FlexGrid *>(control))
        ModAjuG::CopySelection(grid);
    else if (auto *date = qobject_cast<DateBox *>(control))
        date->pickFromCalendar();
}

bool ChildWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The cast below holds only for widgets.
    if (!watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_F1) {
            ModHelp::OpenWindowHelp(this);
            return true;
        }
        if (e->key() == Qt::Key_F2) {
            f2Pressed(w);
            return true;   // consumed whatever the control
        }
        // An Enter that nobody handles goes on to the control without passing keyPressed; a window
        // that wants it overrides enterPressed.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (enterPressed(w))
                return true;
            break;
        }
        if (keyPressed(w, e))
            return true;
        break;
    }
    case QEvent::FocusIn:
        // Stored before the hook runs, so that focusReason() speaks of this event inside
        // focusEntered.
        m_focusReason = static_cast<QFocusEvent *>(event)->reason();
        if (m_hints.contains(w)) {
            if (qobject_cast<QPushButton *>(w)) {
                if (m_hintLine)
                    m_hintLine->setText(hintOf(w));
            } else {
                ModCMDFoc::FieldGotFocus(w, hintOf(w));
            }
        }
        focusEntered(w);
        break;
    case QEvent::FocusOut:
        m_focusReason = static_cast<QFocusEvent *>(event)->reason();
        // Widened before focusLeft, so that the hook finds the long date.
        if (auto *date = qobject_cast<DateBox *>(w))
            date->widen();
        if (m_hints.contains(w)) {
            if (qobject_cast<QPushButton *>(w)) {
                // Qt sends this FocusOut before the next control's FocusIn, so the next hint is
                // not wiped.
                if (m_hintLine)
                    m_hintLine->clear();
            } else {
                ModCMDFoc::FieldLostFocus(w);
            }
        }
        focusLeft(w);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ChildWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show fits the window; later ones keep the size it has by then.
    if (m_sized)
        return;
    m_sized = true;
    fitToContents();
}

void ChildWindow::fitToContents()
{
    // A frame that does not resize holds the whole layout, its grids included even while they
    // are hidden, at the size the layout asks for: nothing gets crushed when a grid shows.
    const bool fixedFrame = property("FixedFrame").toBool();
    // Must come before the size hints are read, or a hidden grid would not count in them.
    if (fixedFrame)
        keepGridRooms();
    const QSize min = minimumSizeHint();
    if (!min.isValid())
        return;
    setMinimumSize(min);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // What the sub-window adds around this widget; it is added back below, where the frame is
    // resized instead of the widget.
    const QSize frame = sub ? sub->size() - size() : QSize(0, 0);
    QSize want = size().expandedTo(fixedFrame ? sizeHint().expandedTo(min) : min);
    // Wide enough for every hint of the hint line.
    if (m_hintLine) {
        int widest = 0;
        // Every hint function runs here, so each must be able to answer at the first show, before
        // its control has had the focus.
        for (auto it = m_hints.cbegin(); it != m_hints.cend(); ++it)
            widest = std::max(widest, m_hintLine->fontMetrics().horizontalAdvance(it.value() ? it.value()() : QString()));
        const int room = m_hintLine->contentsRect().width() - 2 * m_hintLine->margin() - std::max(0, m_hintLine->indent());
        // Adds what the hint line lacks to the present width: at width 400 with room 380, a hint
        // of 450 asks for 470. A hint of 300 asks for 320, and max keeps the larger width.
        want.rwidth() = std::max(want.width(), width() + widest - room);
    }
    if (want == size())
        return;
    if (sub) {
        if (sub->minimumSize() == sub->maximumSize()) {   // a frame of a fixed size keeps one
            sub->setFixedSize(want + frame);
        } else {
            sub->setMinimumSize(min + frame);
            sub->resize(want + frame);
        }
    } else {
        resize(want);
    }
}

bool ChildWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        SetActiveForm(this);
    return QWidget::event(e);
}

void ChildWindow::keepGridRooms()
{
    bool changed = false;
    for (platform::FlexGrid *grid : findChildren<platform::FlexGrid *>()) {
        QSizePolicy policy = grid->sizePolicy();
        // Skipping these grids means the layouts are invalidated only after a real change.
        if (policy.retainSizeWhenHidden())
            continue;
        policy.setRetainSizeWhenHidden(true);
        grid->setSizePolicy(policy);
        changed = true;
    }
    // A hidden widget's new policy does not reach the layouts' remembered sizes by itself.
    if (changed)
        for (QLayout *l : findChildren<QLayout *>())
            l->invalidate();
}

// ---------------------------------------------------------------- helpers

QString ChildWindowTitle(const QString &ownTitle, bool longCompanyName)
{
    const Session &s = session();
    // Trimmed before the cut, so leading blanks do not use up the 15 characters.
    const QString company = longCompanyName ? s.CurrentCompanyName.trimmed().left(15)
                                            : s.CurrentCompanyShortName.trimmed();
    // For example "Contas - user1 (Norte) - 05/03/2024 14:07:09". The time is that of the call and
    // does not run on.
    return ownTitle + QStringLiteral(" - ") + s.CurrentUser.trimmed() + QStringLiteral(" (") + company
        + QStringLiteral(") - ") + modCode::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void ShowChildWindow(QWidget *window)
{
    if (MainFrame *frame = mainFrame()) {
        frame->showChildWindow(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseChildWindow(QWidget *window)
{
    // QMdiSubWindow closes its inner widget itself, so the window's closeEvent still runs.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void SetActiveForm(const QWidget *window)
{
    // Copies of the present values: a title changed later is not seen until the next call.
    session().ActiveFormName = window->objectName();
    session().ActiveFormCaption = window->windowTitle();
}

QLabel *AddHintLine(QWidget *window, QBoxLayout *layout)
{
    auto *label = new QLabel(window);
    label->setObjectName(QStringLiteral("lblComentário"));
    label->setFrameShape(QFrame::Box);
    layout->addWidget(label);
    return label;
}

QBoxLayout *AddButtonRow(QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    // The stretch comes first and takes the spare width, which pushes the buttons added later to
    // the right.
    row->addStretch(1);
    return row;
}

QPushButton *AddActionButton(QWidget *window, QBoxLayout *row, const char *name, const QString &caption,
                             const QString &hint)
{
    auto *b = new QPushButton(caption, window);
    b->setObjectName(QString::fromUtf8(name));
    // The hint travels with the button as a property; nothing here enters it in a ChildWindow's
    // hints, which setHint fills.
    b->setProperty("kqHint", hint);
    // The standard size, or wider where the caption needs it.
    b->setFixedSize(std::max(950 / platform::FlexGrid::TwipsPerPixel + 20, b->sizeHint().width()),
                    450 / platform::FlexGrid::TwipsPerPixel);
    row->addWidget(b);
    return b;
}

} // namespace services
