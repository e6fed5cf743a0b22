/*
 * Creates the code fields and framed labels of the transaction windows as children of the given
 * parent, and colours captions.
 */
#include "transactions/Layout.h"

#include <QLabel>
#include <QLineEdit>

namespace transactions {

QLineEdit *keyField(QWidget *parent, const QString &name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // Qt applies this limit to text set from code as well as to typed text.
    e->setMaxLength(maxLength);
    return e;
}

QLabel *descriptionLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    return l;
}

void setRed(QLabel *label, bool red)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QColor(Qt::black));
    label->setPalette(p);
    label->setProperty("kqRed", red);
}

} // namespace transactions
