/*
 * Builds the filter frame and buttons of a search dialog and steers its keyboard focus. A derived
 * dialog adds its fields and buttons, then hands over the hints and the Enter order. From then on
 * previewKey() walks that order and eventFilter() switches the field look as the focus comes and
 * goes, while the query itself is left to the derived search().
 */
#include "services/SearchDialog.h"

#include "platform/FlexGrid.h"
#include "services/FieldBehaviour.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace services {

SearchDialog::SelectionFrame SearchDialog::addSelectionFrame(std::initializer_list<FilterField> fields)
{
    auto *frame = new QGroupBox(QStringLiteral("Selecionar por"), this);
    frame->setObjectName(QStringLiteral("frameSelecionar"));
    auto *grid = new QGridLayout(frame);
    const int next = addFilterFields(grid, frame, fields);
    return {frame, grid, next};
}

void SearchDialog::addBoxPair(const SelectionFrame &frame, int column, const char *name, const QString &first,
                              const QString &second, QCheckBox *(&boxes)[2])
{
    const QString captions[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        boxes[i] = new QCheckBox(captions[i], frame.frame);
        boxes[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
        frame.grid->addWidget(boxes[i], i, column);
    }
}

void SearchDialog::addSearchButtons(QBoxLayout *layout, const QString &cancelCaption, bool autoDefault)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdConsultar = new QPushButton(QStringLiteral("&Processar"), this);
    cmdConsultar->setObjectName(QStringLiteral("cmdConsultar"));
    cmdFim = new QPushButton(cancelCaption, this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    for (QPushButton *b : {cmdConsultar, cmdFim}) {
        if (!autoDefault)
            b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdConsultar, &QPushButton::clicked, this, &SearchDialog::search);
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs addSearchButtons() first: cmdConsultar is null until then and would end the order as a
// null pointer.
void SearchDialog::setEnterOrder(std::vector<QWidget *> fields)
{
    fields.push_back(cmdConsultar);
    m_enterOrder = std::move(fields);
}

void SearchDialog::setTabOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *const *c = controls.begin();
    // Testing i + 1 instead of size() - 1 keeps an empty list from wrapping the unsigned size;
    // fewer than two controls set nothing.
    for (size_t i = 0; i + 1 < controls.size(); ++i)
        QWidget::setTabOrder(c[i], c[i + 1]);
}

void SearchDialog::placeOnScreen(int leftShare)
{
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // Uses the dialog's current size, so it must be sized before. On a 1920-wide screen a
        // 600-wide dialog with share 3 starts at 440; share 2 centres it, and the share must not
        // be 0.
        move((r.width() - width()) / leftShare, (r.height() - height()) / 2);
    }
}

void SearchDialog::showList()
{
    m_grid->setEnabled(true);
    m_grid->setVisible(true);
    // Qt gives no focus to a disabled widget, so enabling comes first.
    m_grid->setFocus();
}

bool SearchDialog::previewKey(QWidget *target, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const auto at = std::find(m_enterOrder.begin(), m_enterOrder.end(), target);
        // The closing cmdConsultar has no successor, so Enter on it goes on to PickerDialog. A
        // check box listed in the order moves on here and doesn't reach boxEntered().
        if (at != m_enterOrder.end() && at + 1 != m_enterOrder.end()) {
            (*(at + 1))->setFocus();
            return true;
        }
        if (qobject_cast<QCheckBox *>(target)) {
            boxEntered();
            return true;
        }
    }
    return PickerDialog::previewKey(target, event);
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        auto *w = static_cast<QWidget *>(watched);
        const auto it = m_hints.constFind(w->objectName());
        // Hints are found by object name, so a control without an entry keeps its look.
        if (it != m_hints.constEnd()) {
            if (event->type() == QEvent::FocusIn)
                ModCMDFoc::FieldGotFocus(w, it.value());
            else
                ModCMDFoc::FieldLostFocus(w);
        }
    }
    return PickerDialog::eventFilter(watched, event);
}

} // namespace services
