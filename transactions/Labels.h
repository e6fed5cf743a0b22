#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace transactions {

// The framed label beside a code field that shows the code's description.
QLabel *descriptionLabel(QWidget *parent, const QString &name);
// A field's caption turns red once its Enter has accepted the value, black again when the key
// changes; the property "kqRed" says which.
void setRed(QLabel *label, bool red);

} // namespace transactions
