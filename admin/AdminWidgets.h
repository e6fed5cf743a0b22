#pragma once

// Small pieces the administration windows show alike.

#include "services/MaintenanceWindow.h"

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

// The table of an administration window and its key: the key column and width, the key box's
// caption, hint and blank-key message, and its F2 list.
struct TableKey
{
    const char *table;
    const char *column;
    int width;
    QString caption;
    QString hint;
    QString blankMessage;
    QString lookupCaption;
    QString lookupSql;
};
// The hints of "&Incluir", "&Excluir" and "&Alterar".
struct ActionHints
{
    QString incluir;
    QString excluir;
    QString alterar;
};
// Sets the table, key and action-hint options.
void setTableKey(services::MaintenanceWindow::Options &o, const TableKey &key, const ActionHints &hints);

// The options both code tables (functions, inventory statuses) start from: the table and its
// key, the navigation buttons, the grid sorted descending on a first click, an empty grid
// showing its row, the second column filling the grid, and the hints of the actions and "Fim".
services::MaintenanceWindow::Options codeTableOptions(const services::WindowDescription &description,
                                                      const TableKey &key, const ActionHints &hints);

} // namespace admin
