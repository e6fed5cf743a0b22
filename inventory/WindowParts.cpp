/*
 * Frames looked-up values and brackets a correction posting: the start turns the busy state on
 * before the run is created, and the end turns it off before the navigation buttons return.
 */
#include "inventory/WindowParts.h"

#include "services/ChildWindow.h"
#include "services/FieldBehaviour.h"

#include <QApplication>
#include <QLabel>

namespace inventory {

QLabel *sunkenLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

PostingRun startCorrectionRun(services::ChildWindow *window, const PostingParameters &parameters, const QString &unit)
{
    window->setBusy(true);
    // Handles pending events now, so the busy state can be painted before the posting occupies the
    // thread.
    QApplication::processEvents();
    return startPostingRun(parameters, unit, CorrectionProgram, window->hintLine());
}

void endPostingAction(services::ChildWindow *window)
{
    window->setBusy(false);
    QApplication::processEvents();
    ModCMDFoc::EnableNavButtons(window, QStringLiteral("N"));
}

} // namespace inventory
