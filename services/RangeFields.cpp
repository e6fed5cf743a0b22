/*
 * Adds the item and family range pairs to a query window with their fixed widths and hints, and
 * gives both ends of a range one F2 list. The Range that the two builders return can be passed
 * straight to SetRangeLookup.
 */
#include "services/RangeFields.h"

namespace services {

QueryWindow::Range AddItemRange(QueryWindow &window, const QString &initialName, const QString &finalName,
                                const QString &message, bool focusFinalOnFailure)
{
    return window.addRange(initialName, finalName, QStringLiteral("Código do Item"), 16,
                           QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."),
                           QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."), message,
                           focusFinalOnFailure);
}

QueryWindow::Range AddFamilyRange(QueryWindow &window, const QString &caption)
{
    return window.addRange(QStringLiteral("txtFamiliaInicial"), QStringLiteral("txtFamiliaFinal"), caption, 10,
                           QStringLiteral("Informe o Código da Família inicial. F2 - Consulta Famílias."),
                           QStringLiteral("Informe o Código da Família final. F2 - Consulta Famílias."),
                           QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"),
                           true);
}

void SetRangeLookup(const QueryWindow::Range &range, const QString &caption, std::function<platform::Statement()> sql)
{
    // Both pointers are used without a null test, so the range must come from a pair that was
    // added. Each field stores its own copy of sql, so whatever it captures must stay valid while
    // F2 can run.
    for (QueryWindow::Field *f : {range.initial, range.final}) {
        f->f2 = QueryWindow::F2Kind::Lookup;
        f->lookupCaption = caption;
        f->lookupSql = sql;
    }
}

} // namespace services
