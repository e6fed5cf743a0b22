#pragma once

#include <QElapsedTimer>

#include <functional>

namespace services {

// Long work on the program's one thread, modal in effect: while a piece lives the busy pointer
// shows over the whole program and nothing the user does reaches its windows (keys, clicks, the
// wheel, shortcuts, a request to close a window); the work calls tick() often (per row posted,
// per rows filled) and now and then the windows repaint meanwhile (exposed, resized or updated).
// A statement of the embedded store ticks while it runs (platform::Database's task while a
// statement runs, installed for the life of the outermost piece); a wait in the work (on a lock
// another program holds) pauses rather than sleeps.
//
// A tick lets through the window system's events that are not input and the posted events (the
// paints and layouts), never timers or socket notifiers. Input the program posts itself (a
// simulated Enter) waits and is posted again when the work ends; a modal dialog that the work
// opens (a message, a question) takes input as usual; the program's own closing of a window
// goes through. Pieces nest: the outermost holds the pointer and the input guard.
class BusyWork
{
public:
    BusyWork();
    ~BusyWork();
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;

    // A look at a clock; at most every paintInterval() milliseconds the pending paints go
    // through, the first time once the outermost piece has run that long (work shorter than
    // that shows its result without a paint between). Outside a piece it does nothing.
    static void tick()
    {
        if (s_depth > 0 && s_clock.elapsed() >= s_next)
            letThrough();
    }
    // True while a piece lives.
    static bool active() { return s_depth > 0; }

    // A wait (on a lock another program holds): lets the events through now, then sleeps what
    // remains of `ms`. In a piece only what a tick lets through goes, whatever the interval
    // (no input, no close request, no timer); outside a piece every event but the user's input,
    // then `ms` of sleep.
    static void pause(int ms);
    // The same without the sleep: a hint written before the work goes on shows at once.
    static void paintNow();

    static int paintInterval();
    static void setPaintInterval(int ms);
    // Runs each time a tick lets events through, before them: tests act there while the work
    // runs.
    static void setLetThroughHook(std::function<void()> hook);
    // Runs each time a pause or paintNow in a piece lets events through, before them: tests act
    // there while the work waits.
    static void setPauseHook(std::function<void()> hook);

private:
    static void letThrough() { letThrough(false); }
    static void letThrough(bool pausing);
    static inline int s_depth = 0;
    static inline QElapsedTimer s_clock;   // runs from the first piece on
    static inline qint64 s_next = 0;       // when the next tick lets events through
};

} // namespace services
