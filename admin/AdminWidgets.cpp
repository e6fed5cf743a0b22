/*
 * Shared helpers for the administration windows: a note label, the underlining of menu rows and
 * the options of table maintenance windows. The options are built in layers, with the window
 * description first, then the table key and hints, then fixed settings.
 */
#include "admin/AdminWidgets.h"

#include "admin/AccessQueries.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"

#include <QLabel>

namespace admin {

QLabel *redNote(const QString &text, QWidget *parent)
{
    // The parent widget, when given, owns and deletes the label.
    auto *note = new QLabel(text, parent);
    note->setObjectName(QStringLiteral("lblNota"));
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    return note;
}

void underlineMenuGroup(platform::FlexGrid *grid, const platform::Recordset &rs, int row)
{
    bool menu = false;
    // Only the flag is wanted here; the text is dropped. Column 1 of the recordset must hold the
    // description.
    shownDescription(rs.text(1), &menu);
    if (menu) {
        // Moves the grid's current cell and leaves it there, but only for menu rows.
        grid->setRow(row);
        grid->setCol(1);
        grid->setCellFontUnderline(true);
    }
}

void setTableKey(services::MaintenanceWindow::Options &o, const TableKey &key, const ActionHints &hints)
{
    o.table = QString::fromLatin1(key.table);
    o.keyColumn = QString::fromLatin1(key.column);
    o.keyWidth = key.width;
    o.keyCaption = key.caption;
    o.keyHint = key.hint;
    o.blankKeyMessage = key.blankMessage;
    o.keyLookupCaption = key.lookupCaption;
    o.keyLookupSql = key.lookupSql;
    o.hintIncluir = hints.incluir;
    o.hintExcluir = hints.excluir;
    o.hintAlterar = hints.alterar;
}

services::MaintenanceWindow::Options codeTableOptions(const services::WindowDescription &description,
                                                      const TableKey &key, const ActionHints &hints)
{
    services::MaintenanceWindow::Options o(description);
    setTableKey(o, key, hints);
    o.navigation = true;
    o.fillerColumn = 1;
    o.sortFirstDescending = true;
    o.emptyGridShowsRow = true;
    o.hintFim = QStringLiteral("Terminar a execução do programa");
    return o;
}

} // namespace admin
