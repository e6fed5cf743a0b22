#pragma once

#include <QString>

// Texts cut to a width (a column's, a text box's maximum length) never lose half a character: a
// character outside the basic plane (an emoji) takes two places of a QString, and a cut that
// would fall between them leaves the whole character out instead.
namespace platform::textwidth {

// The text cut to at most `width` places, without splitting a character.
QString cut(const QString &text, int width);
// Cut as above, then padded on the right with blanks to `width`.
QString padCut(const QString &text, int width);

// The message shown when a typed or pasted character does not fit whole in a text box.
QString noRoomMessage();

// Watches every text box of the application: a character typed, pasted or entered through an
// input method that would be cut in half by the box's maximum length is refused with
// noRoomMessage() and the box keeps its text. Called once by application::setUp().
void installGuard();

} // namespace platform::textwidth
