#include "admin/AdminWidgets.h"

#include "admin/AccessQueries.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"

#include <QLabel>

namespace admin {

QLabel *redNote(const QString &text, QWidget *parent)
{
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
    shownDescription(rs.text(1), &menu);
    if (menu) {
        grid->setRow(row);
        grid->setCol(1);
        grid->setCellFontUnderline(true);
    }
}

} // namespace admin
