#pragma once

#include <QString>

// The program's own look and language, the same on every machine.
namespace platform::application {

// The family and size of the program's text, as the windows and grids show it.
QString fontFamily();
int fontPointSize();

// Sets up the running application, before its first window: the fonts come from the font files
// of the packages that scripts/install-deps.sh installs (not from whatever the machine's font
// configuration would choose), so that texts measure alike everywhere, and the families the
// windows and reports name ("MS Sans Serif", "Arial", "Courier New") resolve to them; Qt's own
// texts (standard buttons, file and print dialogs) speak Brazilian Portuguese. Window titles and
// message boxes carry exactly the program's titles: no application display name is set. Every
// text box refuses a character that its maximum length would cut in half (platform/TextWidth.h).
void setUp();

// False when the font files or Qt's Brazilian Portuguese translations could not be loaded (the
// program still runs, with the machine's fonts or Qt's English texts).
bool fontsLoaded();
bool translationsLoaded();

} // namespace platform::application
