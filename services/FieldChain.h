#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace services {

// The Enter and F2 chain of a window's fields. Every child window holds one (ChildWindow::chain)
// and sends Enter and F2 on a registered control through it; a window registers its fields once,
// in its constructor:
//
//     chain().add(txtLote).check([this] { return checkLot(); }).next(txtQuantidade).onF2(lotList);
//
//  - Enter on a field runs its check. A check that refuses has shown its message and put the
//    focus where it belongs; the focus stays there. A check that passes moves the focus to the
//    field's next control; a field at the end of the chain (toEnd, or a next that names no
//    control) moves it to the first of the chain's end controls that can take it. While the
//    window re-runs its checks silently (its check mode) a passing check moves nothing.
//    A field without a next control leaves the focus where its check put it (a check that moves
//    the focus itself, an Enter that only acts).
//  - F2 on a field runs its F2 action. A field without one (and a control not in the chain) gets
//    the window's own F2: the calendar of a date field, the copy of a grid's selection.
// Enter on a control that has neither a check nor a next control is not the chain's: the window
// handles it (a button clicks).
class FieldChain
{
public:
    class Field
    {
    public:
        // Enter's check: true lets the focus move on.
        Field &check(std::function<bool()> check);
        // Enter only acts: no check, and the focus stays unless the action moves it.
        Field &onEnter(std::function<void()> action);
        Field &onF2(std::function<void()> action);
        // F2 does nothing on this field (not even the window's own F2).
        Field &noF2();
        // Where a passing check sends the focus.
        Field &next(QWidget *control);
        // The same, asked at each Enter; no control: the end of the chain.
        Field &next(std::function<QWidget *()> control);
        // A passing check sends the focus to the end of the chain.
        Field &toEnd();

    private:
        friend class FieldChain;
        explicit Field(QWidget *control) : m_control(control) {}
        QWidget *m_control;
        std::function<bool()> m_check;
        std::function<void()> m_f2;
        std::function<QWidget *()> m_next;
    };

    // `quiet` answers true while the window runs its checks silently (no focus moves then).
    explicit FieldChain(std::function<bool()> quiet = {});
    ~FieldChain();
    FieldChain(const FieldChain &) = delete;
    FieldChain &operator=(const FieldChain &) = delete;

    // Registers a control as a field (a control registered already: its field).
    Field &add(QWidget *control);
    // The end of the chain: the first of these controls that is enabled (and, with `shownOnly`,
    // visible) takes the focus.
    void setEnd(const std::vector<QWidget *> &controls, bool shownOnly = false);

    // True when Enter on the control is the chain's.
    bool takesEnter(const QWidget *control) const;
    // Enter on a field: its check, then the focus move. The check's answer (true for a control
    // whose Enter is not the chain's).
    bool enter(QWidget *control);
    // F2 on a control: true when it is a field with an F2 action (which ran).
    bool f2(QWidget *control);
    // The focus from a field whose check passed to its next control (or the end of the chain).
    void focusAfter(QWidget *control);
    // The focus to the end of the chain; false when no end control could take it.
    bool focusEnd();

private:
    Field *find(const QWidget *control) const;

    std::function<bool()> m_quiet;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<QPointer<QWidget>> m_end;
    bool m_endShownOnly = false;
};

// Gives the focus to the first of the controls that is enabled (and, with `shownOnly`, visible);
// false when none is.
bool FocusFirstAvailable(const std::vector<QPointer<QWidget>> &controls, bool shownOnly = false);

} // namespace services
