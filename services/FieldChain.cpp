/*
 * Routes Enter and F2 on a window's controls to the functions registered for them. Enter runs a
 * field's check; when it passes and the quiet function does not answer true, the field's next
 * function names the control to focus, and a null answer sends the focus to the end controls.
 * Whether a function is set at all decides if the chain handles the key.
 */
#include "services/FieldChain.h"

namespace services {

// ---------------------------------------------------------------- a field

FieldChain::Field &FieldChain::Field::check(std::function<bool()> check)
{
    m_check = std::move(check);
    return *this;
}

FieldChain::Field &FieldChain::Field::onEnter(std::function<void()> action)
{
    // Fills the same slot as check(), so the later of the two calls wins. The constant true lets
    // enter() go on to focusAfter(), which does nothing unless a next control was set.
    m_check = [action = std::move(action)] {
        action();
        return true;
    };
    return *this;
}

FieldChain::Field &FieldChain::Field::onF2(std::function<void()> action)
{
    m_f2 = std::move(action);
    return *this;
}

FieldChain::Field &FieldChain::Field::noF2()
{
    // An empty action, not an empty function: f2() finds it set and answers true, so the key
    // counts as handled.
    m_f2 = [] {};
    return *this;
}

FieldChain::Field &FieldChain::Field::next(QWidget *control)
{
    // The QPointer turns null when the control is destroyed; the focus then goes to the end
    // controls.
    QPointer<QWidget> target(control);
    m_next = [target] { return target.data(); };
    return *this;
}

FieldChain::Field &FieldChain::Field::next(std::function<QWidget *()> control)
{
    m_next = std::move(control);
    return *this;
}

FieldChain::Field &FieldChain::Field::toEnd()
{
    m_next = [] { return static_cast<QWidget *>(nullptr); };
    return *this;
}

// ---------------------------------------------------------------- the chain

FieldChain::FieldChain(std::function<bool()> quiet) : m_quiet(std::move(quiet)) {}

FieldChain::~FieldChain() = default;

FieldChain::Field *FieldChain::find(const QWidget *control) const
{
    if (!control)
        return nullptr;
    for (const auto &f : m_fields)
        if (f->m_control == control)
            return f.get();
    return nullptr;
}

FieldChain::Field &FieldChain::add(QWidget *control)
{
    if (Field *f = find(control))
        return *f;
    // Fields are allocated singly, so references handed out earlier survive the vector's growth.
    m_fields.push_back(std::unique_ptr<Field>(new Field(control)));
    return *m_fields.back();
}

void FieldChain::setEnd(const std::vector<QWidget *> &controls, bool shownOnly)
{
    m_end.assign(controls.begin(), controls.end());
    m_endShownOnly = shownOnly;
}

bool FieldChain::takesEnter(const QWidget *control) const
{
    const Field *f = find(control);
    return f && (f->m_check || f->m_next);
}

bool FieldChain::enter(QWidget *control)
{
    Field *f = find(control);
    if (!f || !(f->m_check || f->m_next))
        return true;
    if (f->m_check && !f->m_check())
        return false;
    if (!(m_quiet && m_quiet()))
        focusAfter(control);
    return true;
}

bool FieldChain::f2(QWidget *control)
{
    Field *f = find(control);
    if (!f || !f->m_f2)
        return false;
    f->m_f2();
    return true;
}

void FieldChain::focusAfter(QWidget *control)
{
    Field *f = find(control);
    if (!f || !f->m_next)
        return;
    if (QWidget *next = f->m_next())
        next->setFocus();
    else
        focusEnd();
}

bool FieldChain::focusEnd()
{
    return FocusFirstAvailable(m_end, m_endShownOnly);
}

bool FocusFirstAvailable(const std::vector<QPointer<QWidget>> &controls, bool shownOnly)
{
    for (QWidget *w : controls)
        if (w && w->isEnabled() && (!shownOnly || w->isVisible())) {
            w->setFocus();
            return true;
        }
    return false;
}

} // namespace services
