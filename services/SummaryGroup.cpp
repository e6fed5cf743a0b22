/*
 * Builds the option group by adding each caption together with its hint, so a button's index is
 * valid in both lists.
 */
#include "services/SummaryGroup.h"

namespace services {

QueryWindow::OptionGroup SummaryGroup(const std::vector<std::pair<QString, QString>> &summaries, int defaultIndex)
{
    QueryWindow::OptionGroup group;
    group.name = QStringLiteral("optResumo");
    group.caption = QStringLiteral("Resumo por");
    for (const auto &[caption, hint] : summaries) {
        group.captions.append(caption);
        group.hints.append(hint);
    }
    // Added last: after three summaries its index is 3, so a defaultIndex equal to the number of
    // summaries selects it.
    group.captions.append(QStringLiteral("Sem Agrupamento"));
    group.hints.append(QStringLiteral("Sem resumo. (permite ordenação)"));
    group.defaultIndex = defaultIndex;
    return group;
}

} // namespace services
