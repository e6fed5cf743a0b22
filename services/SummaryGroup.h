#pragma once

#include "services/QueryWindow.h"

#include <QString>

#include <utility>
#include <vector>

namespace services {

// The "Resumo por" group of a query window ("optResumo"): a button per summary ({caption,
// hint}), then "Sem Agrupamento", the one choice that shows the rows without a summary (and
// lets the titles sort). `defaultIndex` counts "Sem Agrupamento" as the last button.
QueryWindow::OptionGroup SummaryGroup(const std::vector<std::pair<QString, QString>> &summaries, int defaultIndex);

} // namespace services
