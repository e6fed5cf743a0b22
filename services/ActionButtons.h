#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QBoxLayout;
class QPushButton;

namespace services {

class ChildWindow;

// An action button of a window's button row (AddActionButton: the standard size) whose hint
// the window shows while it has the focus; a click runs `clicked`.
QPushButton *AddWindowButton(ChildWindow *window, QBoxLayout *row, const char *name, const QString &caption,
                             const QString &hint, const std::function<void()> &clicked);

// The two buttons that end most button rows: "&Limpar" ("Cancelar a operação em andamento"),
// which runs `clear`, and "&Fim" ("Terminar a execução do programa"), which closes the window.
std::pair<QPushButton *, QPushButton *> AddClearAndEnd(ChildWindow *window, QBoxLayout *row,
                                                       const std::function<void()> &clear);

// A right-aligned row of the given buttons, added to a layout.
QBoxLayout *AddButtonRow(QBoxLayout *layout, std::initializer_list<QPushButton *> buttons);

} // namespace services
