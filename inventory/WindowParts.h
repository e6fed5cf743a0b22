#pragma once

#include "inventory/StockAdjustment.h"

class QLabel;
class QWidget;

namespace services { class ChildWindow; }

namespace inventory {

// A label framed as a sunken panel, as the inventory windows show a value they looked up.
QLabel *sunkenLabel(QWidget *parent, const char *name);

// The correction postings of a window (its navigation buttons off from the action's start):
// the run starts with the busy pointer on and the screen brought up to date, its messages on the
// window's hint line; the action ends with the busy pointer off, the screen brought up to date
// and the navigation buttons back.
PostingRun startCorrectionRun(services::ChildWindow *window, const PostingParameters &parameters, const QString &unit);
void endPostingAction(services::ChildWindow *window);

} // namespace inventory
