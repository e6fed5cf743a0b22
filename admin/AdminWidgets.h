#pragma once

// Small pieces the administration windows show alike.

class QLabel;
class QString;
class QWidget;

namespace platform {
class FlexGrid;
class Recordset;
}

namespace admin {

// The bold red note above a window's fields.
QLabel *redNote(const QString &text, QWidget *parent);

// A grid row whose catalogue description (the row's field 1, shown in grid column 1) is a menu
// group gets that cell underlined.
void underlineMenuGroup(platform::FlexGrid *grid, const platform::Recordset &rs, int row);

} // namespace admin
