/*
 * Builds framed description labels and switches a caption between red and black, keeping the state
 * on the label as well.
 */
#include "transactions/Labels.h"

#include <QLabel>

namespace transactions {

QLabel *descriptionLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    return l;
}

void setRed(QLabel *label, bool red)
{
    // Changing a copy of the label's own palette keeps its other colours.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QColor(Qt::black));
    label->setPalette(p);
    label->setProperty("kqRed", red);
}

} // namespace transactions
