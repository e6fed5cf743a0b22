#pragma once

#include "services/PickerDialog.h"

class QPushButton;

namespace services {

// What the lookup list and the item log viewer share: their size, the title LookupCaption,
// "Cancelar" (the default button, closing the dialog), the grid (hidden until filled) above a
// message line, and the list filled once, when the dialog first shows.
class ListDialog : public PickerDialog
{
    Q_OBJECT
public:
    QPushButton *cmdFim = nullptr;
    QLabel *lblMensagem = nullptr;

    virtual void fill() = 0;

protected:
    // `busyWhileBuilt`: the busy pointer shows while the dialog is built.
    ListDialog(const char *name, const QString &cancelCaption, const QString &message, bool busyWhileBuilt,
               QWidget *parent);
    void showEvent(QShowEvent *event) override;
    bool m_firstFill = true;
};

// frmGridAll: the lookup list that F2 opens in a code field. The request travels in the session:
// LookupCaption (the title) and LookupSql (a SELECT with a column named Codigo and one named
// NOME, matched without regard to case). A double click on a row writes its code into the field
// that had the focus and posts it one Enter, so that the field validates the code as if typed.
class LookupDialog : public ListDialog
{
    Q_OBJECT
public:
    explicit LookupDialog(QWidget *parent = nullptr);

    // Fills the list from LookupSql (done once, when the dialog first shows).
    void fill() override;

protected:
    void rowChosen(int row) override;
};

// The calling protocol of a code field's F2: sets the request and shows the list modally.
void ShowLookup(const QString &caption, const platform::Statement &sql);

// frmGridLogItem: the item log viewer of the same family (titled with LookupCaption; the rows
// of LookupSql, newest first, with date, time, operation and user). Nothing is handed back.
class ItemLogViewer : public ListDialog
{
    Q_OBJECT
public:
    explicit ItemLogViewer(QWidget *parent = nullptr);

    void fill() override;

protected:
    bool sortRule(int clickedCol, int *keyCol, SortKind *kind) override;
    void rowChosen(int) override {}
};

} // namespace services
