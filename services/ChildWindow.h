#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace services {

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
// An action button of the standard size (950 x 450 twips) that carries its hint (the text the
// hint line shows while it has the focus), added to a button row.
QPushButton *AddActionButton(QWidget *window, QBoxLayout *row, const char *name, const QString &caption,
                             const QString &hint);

} // namespace services
