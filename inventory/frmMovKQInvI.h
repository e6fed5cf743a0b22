#pragma once

#include "inventory/InventoryRecords.h"
#include "services/MaintenanceWindow.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace services { class DateBox; }

namespace inventory {

// "Informações do Inventário": the information row of an inventory (registration, status,
// responsible person, objective, follow-up and its conclusion). It opens from the menu, or from
// the counting sheet for the sheet's inventory: the sheet stays disabled until it closes.
class frmMovKQInvI : public services::MaintenanceWindow
{
    Q_OBJECT
public:
    explicit frmMovKQInvI(QWidget *parent = nullptr);
    ~frmMovKQInvI() override;

    static const services::WindowDescription &description();

    // The counting sheet's "&Dados do Inventário": the information window (the open one, or a
    // new one) takes the number and the call marker, the sheet is disabled until it closes.
    static frmMovKQInvI *openFromSheet(QWidget *sheet, const QString &number);

    QLineEdit *numberField() const { return keyField(); }
    QLineEdit *callMarker() const { return m_xChamada; }
    services::DateBox *conclusionDate() const { return m_txtDataEnc; }
    QCheckBox *concluded() const { return m_chkConcluido; }
    QLabel *statusName() const { return m_lblNomeStatus; }
    bool keyCheck() override;

protected:
    Statement rowStatement(const QString &key) override;
    void showRow(const platform::Recordset &rs) override;
    bool dataRules() override;
    Statement insertStatement() override;
    Statement updateStatement() override;
    Statement deleteStatement() override;
    platform::Statement gridSql() override;
    void writeGridRow(const platform::Recordset &rs, int row) override;
    bool sortRule(int clickedCol, int *keyCol, bool *numeric) override;
    void gridRowToFields(int row) override;
    void clearExtra() override;
    bool event(QEvent *event) override;

private:
    frmMovKQInvI(const QString &unit, QWidget *parent);
    // Called from the sheet, the sheet gets its controls back when this window goes.
    void giveSheetBack();
    bool checkRegistration();
    bool checkResponsible();
    bool checkStatus();
    bool checkConclusion();
    // A date typed in the box that is valid and not after the server's today.
    bool checkPastDate(services::DateBox *box);
    InformationRow rowFromFields();

    QString m_unit;
    std::unique_ptr<InventoryRecords> m_records;
    QLineEdit *m_xChamada = nullptr;
    QCheckBox *m_chkConcluido = nullptr;
    services::DateBox *m_txtDataEnc = nullptr;
    QLabel *m_lblNomeStatus = nullptr;
    QPointer<QWidget> m_sheet;
    bool m_checkPending = false;
};

} // namespace inventory
