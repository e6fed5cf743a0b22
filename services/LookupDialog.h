#pragma once

#include "services/PickerDialog.h"

class QPushButton;

namespace services {

// frmGridAll: the lookup list that F2 opens in a code field. The request travels in the session:
// LookupCaption (the title) and LookupSql (a SELECT with a column named Codigo and one named
// NOME, matched without regard to case). A double click on a row writes its code into the field
// that had the focus and posts it one Enter, so that the field validates the code as if typed.
class LookupDialog : public PickerDialog
{
    Q_OBJECT
public:
    explicit LookupDialog(QWidget *parent = nullptr);

    QPushButton *cmdFim = nullptr;      // "&Cancelar": the default and the cancel button
    QLabel *lblMensagem = nullptr;

    // Fills the list from LookupSql (done once, when the dialog first shows).
    void fill();

protected:
    void showEvent(QShowEvent *event) override;
    void rowChosen(int row) override;

private:
    bool m_firstFill = true;
};

// The calling protocol of a code field's F2: sets the request and shows the list modally.
void ShowLookup(const QString &caption, const platform::Statement &sql);

// frmGridLogItem: the item log viewer of the same family (titled with LookupCaption; the rows
// of LookupSql, newest first, with date, time, operation and user). Nothing is handed back.
class ItemLogViewer : public PickerDialog
{
    Q_OBJECT
public:
    explicit ItemLogViewer(QWidget *parent = nullptr);

    QPushButton *cmdFim = nullptr;
    void fill();

protected:
    void showEvent(QShowEvent *event) override;
    bool sortRule(int clickedCol, int *keyCol, SortKind *kind) override;
    void rowChosen(int) override {}

private:
    bool m_firstFill = true;
};

} // namespace services
