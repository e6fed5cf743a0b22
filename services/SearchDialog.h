#pragma once

#include "services/PickerDialog.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QPushButton;

namespace services {

// What the item and application searches share: filter fields above the result list, each
// showing its hint in the field look while it has the focus; Enter moving down the fields to
// "&Processar"; "&Processar" (cmdConsultar) running the search and the cancel button (cmdFim)
// closing the dialog without a choice.
class SearchDialog : public PickerDialog
{
    Q_OBJECT
public:
    using PickerDialog::PickerDialog;

    // The query of the current filters for the unit.
    virtual platform::Statement buildSql(const QString &unit) const = 0;
    // "&Processar".
    virtual void search() = 0;

    QPushButton *cmdConsultar = nullptr;   // "&Processar"
    QPushButton *cmdFim = nullptr;         // the cancel button

protected:
    // The "Selecionar por" frame (frameSelecionar) with the filter fields side by side, its grid
    // and the first column after the fields.
    struct SelectionFrame
    {
        QGroupBox *frame;
        QGridLayout *grid;
        int nextColumn;
    };
    SelectionFrame addSelectionFrame(std::initializer_list<FilterField> fields);
    // Two check boxes in a column of the frame, `name`(0) over `name`(1).
    void addBoxPair(const SelectionFrame &frame, int column, const char *name, const QString &first, const QString &second,
                    QCheckBox *(&boxes)[2]);
    // "&Processar" and the cancel button, right-aligned in a row added to `layout`; without
    // `autoDefault` neither takes Enter as the dialog's default button.
    void addSearchButtons(QBoxLayout *layout, const QString &cancelCaption, bool autoDefault);
    // The hints, by the controls' object names.
    void setHints(QHash<QString, QString> hints) { m_hints = std::move(hints); }
    // Enter in one of the fields moves to the next one; the last one is followed by "&Processar".
    void setEnterOrder(std::vector<QWidget *> fields);
    // The tab order of the controls, first to last.
    void setTabOrder(std::initializer_list<QWidget *> controls);
    using QWidget::setTabOrder;
    // Places the dialog: its left edge at a `leftShare`-th of the screen's free width, centred
    // vertically.
    void placeOnScreen(int leftShare);
    // Ends a search that found rows: the list enabled and shown, with the focus.
    void showList();
    // Enter on a check box (which keeps its tick); the default does nothing.
    virtual void boxEntered() {}

    bool previewKey(QWidget *target, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QString, QString> m_hints;
    std::vector<QWidget *> m_enterOrder;
};

} // namespace services
