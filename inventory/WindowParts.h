#pragma once

class QLabel;
class QWidget;

namespace inventory {

// A label framed as a sunken panel, as the inventory windows show a value they looked up.
QLabel *sunkenLabel(QWidget *parent, const char *name);

} // namespace inventory
