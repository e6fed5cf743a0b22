/*
 * Gives the list windows their shared start: options, grid columns, F2 lists on ranges, and an
 * existence check that refuses a query without rows before the list is read.
 */
#include "admin/GridReportWindow.h"

#include "platform/Database.h"
#include "services/Session.h"

namespace admin {

services::QueryWindow::Options GridReportWindow::listOptions(const services::WindowDescription &description,
                                                             const QString &gridHint)
{
    Options o(description);
    o.gridHint = gridHint;
    o.fallbackToFim = true;
    return o;
}

bool GridReportWindow::anyFound(const platform::Statement &existence, const QString &field)
{
    if (!services::session().db().openRecordset(existence).eof())
        return true;
    // Busy ends before the refusal is shown, since the query goes no further after false.
    setBusy(false);
    refuse(field, QStringLiteral("Não existe informação para os parâmetros informados."));
    return false;
}

void GridReportWindow::lookupOf(Range range, const QString &caption, const QString &sql)
{
    // Range holds pointers, so the window's own fields change; each lambda keeps its own copy of
    // sql.
    for (Field *f : {range.initial, range.final}) {
        f->f2 = F2Kind::Lookup;
        f->lookupCaption = caption;
        f->lookupSql = [sql] { return sql; };
    }
}

services::QueryWindow::Column GridReportWindow::column(const QString &title, int alignment)
{
    Column c;
    c.title = title;
    c.alignment = alignment;
    return c;
}

} // namespace admin
