#include "admin/GridReportWindow.h"

namespace admin {

int GridReportWindow::rowCount() const
{
    m_printed = rowsInGridOrder();
    return int(m_printed.size());
}

} // namespace admin
