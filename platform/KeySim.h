#pragma once

#include <QPointer>

class QWidget;

namespace platform {

// Simulated keys. A dialog that hands a value back to the field that called it remembers that
// field and, once the dialog has closed, posts one Enter key-down to it: the field then runs its
// own Enter check exactly once, as if the user had pressed Enter there.
//
// The event is posted (delivered by the event loop, after the caller returns), goes to the
// given widget whatever has the focus, and is dropped when that widget is gone by then.

// Posts a key-down (or key-up) of `key` to `target`; nothing when `target` is null.
void postKey(const QPointer<QWidget> &target, int key, bool keyDown = true);
// Posts one Enter (Return) key-down to `field`, with no key-up after it.
void postEnter(const QPointer<QWidget> &field);

} // namespace platform
