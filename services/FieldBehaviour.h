#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The field behaviour that every window shares: the focused field drawn in dark blue with its
// text selected and its hint in the window's `lblComentário`, the button groups that long
// actions switch off and on, the simulated Enter of the shared dialogs, and help documents
// named after a function code.
namespace ModCMDFoc {

// &HC00000 of the original colour notation: blue 192, green 0, red 0.
constexpr unsigned FocusColorRgb = 0x0000C0;

// Called when a field receives the focus: dark blue text, the hint shown in the hint line of the
// field's window (also when empty), and the text selected whole. A text box that is not the
// first stop of its window's tab order first loses its trailing blanks; a masked box keeps
// them. Other controls get only the colour and the hint.
void FieldGotFocus(QWidget *control, const QString &hint);
// Called when a field loses the focus: black text; the hint line is left as it is.
void FieldLostFocus(QWidget *control);
// The variants no window calls: the hint is written only when not blank, and the text is
// selected without trimming (text boxes only / text and masked boxes).
void TextGotFocusHint(QWidget *control, const QString &hint);
void MaskGotFocusHint(QWidget *control, const QString &hint);

// Puts a value the program read or padded into a text box, shown from its beginning (a box
// scrolled to the end of a value wider than itself, blank padding and all, hides its start).
void ShowValue(QLineEdit *box, const QString &value);

// The button groups, addressed by name in the window: query (cmdConsultar, cmdImprimir,
// cmdGeraArq), navigation (cmdLimpar, cmdFim, and with flag "S" cmdAnterior, cmdPróximo) and
// edit (cmdIncluir, cmdAlterar, cmdExcluir). A window without a named button gets the common
// error report and the main window closes, as for any unexpected failure.
void EnableQueryButtons(QWidget *window);
void DisableQueryButtons(QWidget *window);
void EnableNavButtons(QWidget *window, const QString &flag);
void DisableNavButtons(QWidget *window, const QString &flag);
void DisableEditButtons(QWidget *window);

// The window a control belongs to: the child window inside the main window's area, or the
// top-level window (a dialog).
QWidget *OwnerWindow(QWidget *control);

} // namespace ModCMDFoc

namespace ModKey {

constexpr int VkReturn = 13;

// One simulated key event for the field that will have the focus once the current dialog is
// gone (the active control of the main window's active child, else the focused widget): posted,
// so it arrives after the dialog has closed. Only Enter is simulated; other keys are ignored.
void PressKey(int virtualKey, bool keyDown);

} // namespace ModKey

namespace ModHelp {

// Opens the help document `name` from the HELP folder of the program folder: the first of
// name.DOC, name.TXT, name.PDF, name.CHM that exists (letter case of the file name does not
// count; hidden files do not count). Nothing happens for a blank name, a missing folder or no
// document. A document that cannot be opened gets the common error report with the context
// "Erro na Instalação do Aplicativo"; the program goes on.
void OpenHelp(const QString &name);
// F1 in a child window: the help document of the function code that the window's menu item
// carries (the window's "HelpContextID" property); nothing when it has none.
void OpenWindowHelp(QWidget *window);
// The folder holding HELP (the program folder unless set; tests set another).
void setHelpRoot(const QString &folder);

} // namespace ModHelp
