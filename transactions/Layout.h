#pragma once

#include "platform/FlexGrid.h"

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// What the transaction windows share in laying out their fields.
namespace transactions {

// A size in twips as the windows' pixels.
constexpr int px(int twips) { return twips / platform::FlexGrid::TwipsPerPixel; }

// A key or code field of `maxLength` characters.
QLineEdit *keyField(QWidget *parent, const QString &name, int maxLength);

// The framed label beside a code field that shows the code's description.
QLabel *descriptionLabel(QWidget *parent, const QString &name);
// A field's caption turns red once its Enter has accepted the value, black again when the key
// changes; the property "kqRed" says which.
void setRed(QLabel *label, bool red);

} // namespace transactions
