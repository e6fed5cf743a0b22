#pragma once

#include "services/QueryWindow.h"
#include "services/RowsReport.h"

namespace admin {

// A query window that prints its own grid through the shared rows report: the report's rows are
// the grid's rows in the order the grid shows them, taken when the print starts. Each window
// gives its page header and how one row prints.
class GridReportWindow : public services::QueryWindow, public services::RowsReport
{
    Q_OBJECT
public:
    explicit GridReportWindow(const Options &options, QWidget *parent = nullptr)
        : QueryWindow(options, parent), RowsReport(static_cast<const QueryWindow &>(*this))
    {
    }

    // The options every such list starts from: its grid hint, and "Fim" taking the focus when a
    // query finds nothing.
    static Options listOptions(const services::WindowDescription &description, const QString &gridHint);

protected:
    services::Report *report() override { return this; }
    // The check of the parameters before the list: whether `existence` finds a row. Without one
    // the query stops, refused at `field` with "Não existe informação para os parâmetros
    // informados.".
    bool anyFound(const platform::Statement &existence, const QString &field);
    // F2 in both boxes of a range lists `sql` under `caption`.
    static void lookupOf(Range range, const QString &caption, const QString &sql);
    // A grid column with its title and alignment (-1: the grid's own).
    static Column column(const QString &title, int alignment = -1);
};

} // namespace admin
