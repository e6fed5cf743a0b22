#pragma once

#include "services/MaintenanceWindow.h"

namespace admin {

// The function catalogue by hand: one row per function code with its description, internal
// name and module; a code that an authorisation names is never deleted.
class frmTabKQFun : public services::MaintenanceWindow
{
    Q_OBJECT
public:
    explicit frmTabKQFun(QWidget *parent = nullptr);
    static const services::WindowDescription &description();

protected:
    bool dataRules() override;
    void writeGridRow(const platform::Recordset &rs, int row) override;
};

} // namespace admin
