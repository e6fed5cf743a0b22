#pragma once

#include "services/MaintenanceWindow.h"
#include "services/WindowDescription.h"

namespace admin {

// frmTabKQStInv, "Status de Inventário": the follow-up statuses of the inventories
// (STATUSKQINV), each active or not. A status that an inventory information row of any
// company holds is never deleted.
class frmTabKQStInv : public services::MaintenanceWindow
{
    Q_OBJECT
public:
    static const services::WindowDescription &description();

    explicit frmTabKQStInv(QWidget *parent = nullptr);
};

} // namespace admin
