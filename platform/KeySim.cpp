#include "platform/KeySim.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

namespace {

// The character a key types, as the keyboard would give it with the event.
QString keyText(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Escape:
        return QString(QChar(0x1b));
    default:
        return QString();
    }
}

} // namespace

void postKey(const QPointer<QWidget> &target, int key, bool keyDown)
{
    if (!target)
        return;
    // Qt discards events still queued for a widget when the widget is destroyed.
    QCoreApplication::postEvent(target.data(), new QKeyEvent(keyDown ? QEvent::KeyPress : QEvent::KeyRelease,
                                                              key, Qt::NoModifier, keyText(key)));
}

void postEnter(const QPointer<QWidget> &field)
{
    postKey(field, Qt::Key_Return, true);
}

} // namespace platform
