/*
 * Creates the button and comment line that dialogs place themselves, and gives their key handling
 * two static helpers, one to recognise Enter and one to turn it into a click.
 */
#include "frame/FrameDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace frame {

void FrameDialog::makeFimButton()
{
    cmdFim = new QPushButton(QStringLiteral("&Fim"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    // Buttons in a QDialog are auto-default otherwise, so Enter in a text field could press this
    // one.
    cmdFim->setAutoDefault(false);
}

void FrameDialog::makeCommentLine()
{
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(QStringLiteral("lblComentário"));
    lblComentario->setFrameShape(QFrame::Panel);
    lblComentario->setFrameShadow(QFrame::Sunken);
}

bool FrameDialog::isEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool FrameDialog::clickButton(QWidget *w)
{
    // The cast gives null for a null pointer too, so both cases return false.
    auto *button = qobject_cast<QPushButton *>(w);
    if (!button)
        return false;
    button->click();
    return true;
}

} // namespace frame
