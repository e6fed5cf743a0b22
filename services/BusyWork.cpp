#include "services/BusyWork.h"

#include "platform/Database.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace services {

namespace {

int g_interval = 150;
std::function<void()> g_hook;
std::function<void()> g_pauseHook;

bool isInput(QEvent::Type type)
{
    static constexpr QEvent::Type input[] = {
        QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseMove,
        QEvent::Wheel, QEvent::KeyPress, QEvent::KeyRelease, QEvent::ContextMenu, QEvent::InputMethod,
        QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd, QEvent::TabletPress, QEvent::TabletRelease,
        QEvent::TabletMove, QEvent::DragEnter, QEvent::DragMove, QEvent::Drop};
    return std::find(std::begin(input), std::end(input), type) != std::end(input);
}

// Holds the user's input and close requests back from the program's windows while the work
// runs; input the program posted itself is kept and posted again at the end.
class InputGuard : public QObject
{
public:
    InputGuard() : m_modalAtStart(QApplication::activeModalWidget()) { qApp->installEventFilter(this); }
    ~InputGuard() override
    {
        qApp->removeEventFilter(this);
        for (auto &[receiver, event] : m_held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }

    bool ticking = false;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool input = isInput(type);
        if (!input && type != QEvent::Close && type != QEvent::Shortcut && type != QEvent::ShortcutOverride)
            return false;
        if (inDialogOfTheWork(receiver))
            return false;
        switch (type) {
        case QEvent::ShortcutOverride:
            event->accept();   // the key stays with its widget (and is held there): no shortcut
            return true;
        case QEvent::Shortcut:
            return true;
        case QEvent::Close:
            // A request of the window system arrives while the work lets events through; the
            // program closing a window itself does so from the work.
            if (!ticking || !event->spontaneous())
                return false;
            event->ignore();
            return true;
        default:
            break;
        }
        if (event->spontaneous())
            return true;
        if (!ticking)
            return false;   // sent by the work itself
        m_held.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    // A modal dialog opened by the work (or a popup of it) takes its input.
    bool inDialogOfTheWork(QObject *receiver) const
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_modalAtStart)
            return false;
        if (auto *window = qobject_cast<QWindow *>(receiver))
            return window == modal->windowHandle();
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (!widget)
            return false;
        QWidget *top = widget->window();
        return top == modal || (QApplication::activePopupWidget() && top == QApplication::activePopupWidget());
    }

    QPointer<QWidget> m_modalAtStart;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

InputGuard *g_guard = nullptr;

} // namespace

BusyWork::BusyWork()
{
    if (s_depth++ > 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_guard = new InputGuard;
    // A statement that runs long before its rows come ticks too.
    platform::Database::setWhileStatementRuns(&BusyWork::tick);
    if (!s_clock.isValid())
        s_clock.start();
    // The pointer shows at once (the X11 platform sends a cursor to the server as it is set);
    // the windows repaint once the work has run a paint interval.
    s_next = s_clock.elapsed() + g_interval;
}

BusyWork::~BusyWork()
{
    if (--s_depth > 0)
        return;
    platform::Database::setWhileStatementRuns(nullptr);
    delete std::exchange(g_guard, nullptr);
    QApplication::restoreOverrideCursor();
}

int BusyWork::paintInterval()
{
    return g_interval;
}

void BusyWork::setPaintInterval(int ms)
{
    g_interval = ms;
}

void BusyWork::setLetThroughHook(std::function<void()> hook)
{
    g_hook = std::move(hook);
}

void BusyWork::setPauseHook(std::function<void()> hook)
{
    g_pauseHook = std::move(hook);
}

void BusyWork::paintNow()
{
    if (s_depth > 0)
        letThrough(true);
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWork::pause(int ms)
{
    if (s_depth == 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(ms);
        return;
    }
    QElapsedTimer paused;
    paused.start();
    letThrough(true);
    const qint64 rest = ms - paused.elapsed();
    if (rest > 0)
        QThread::msleep(rest);
}

void BusyWork::letThrough(bool pausing)
{
    if (!g_guard || g_guard->ticking)
        return;
    s_next = s_clock.elapsed() + g_interval;
    // Whatever happens meanwhile (the hook may fail), the guard knows the events stopped.
    struct Ticking
    {
        Ticking() { g_guard->ticking = true; }
        ~Ticking()
        {
            if (g_guard)
                g_guard->ticking = false;
        }
    } ticking;
    if (const auto &hook = pausing ? g_pauseHook : g_hook)
        hook();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
}

} // namespace services
