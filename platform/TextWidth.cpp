/*
 * Keeps surrogate pairs whole, both when text is cut to a width and when it is entered in a text
 * box. For boxes, an application-wide event filter works out what a key press or input-method
 * commit would insert, and swallows the event with a warning if the maximum length would split a
 * pair.
 */
#include "platform/TextWidth.h"

#include "platform/Prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform::textwidth {

QString cut(const QString &text, int width)
{
    if (width <= 0)
        return {};
    if (text.size() <= width)
        return text;
    qsizetype n = width;
    // For "ab" plus an emoji (size 4) cut to 3, the cut falls between places 2 and 3, so n drops
    // to 2 and "ab" is left.
    if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return text.left(n);
}

QString padCut(const QString &text, int width)
{
    return cut(text, width).leftJustified(width, QLatin1Char(' '));
}

QString noRoomMessage()
{
    return QStringLiteral("O caractere não cabe inteiro no espaço que resta no campo. Corrija e tente novamente.");
}

namespace {

// True when inserting `inserted` in place of the box's selection would leave half a character
// in the box: the box's maximum length falls inside a pair, or a lone first half arrives where
// its second half will find no room.
bool wouldSplit(const QLineEdit *box, const QString &inserted)
{
    if (inserted.isEmpty() || box->isReadOnly() || !box->inputMask().isEmpty())
        return false;
    // The selection counts as free room because the insertion replaces it. With a maximum of 5 and
    // 4 places filled, room is 1, and a two-place emoji is refused.
    const qsizetype room = box->maxLength() - (box->text().size() - box->selectedText().size());
    if (room >= inserted.size())
        return room == inserted.size() && inserted.back().isHighSurrogate();
    // With no room at all nothing is inserted, so nothing can be split.
    return room > 0 && inserted.at(room - 1).isHighSurrogate();
}

class Guard : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::InputMethod)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box)
            return false;
        QString inserted;
        if (type == QEvent::InputMethod) {
            inserted = static_cast<QInputMethodEvent *>(event)->commitString();
        } else {
            auto *key = static_cast<QKeyEvent *>(event);
            // Paste is tested first because its usual shortcut holds Ctrl, which the next branch
            // excludes.
            if (key->matches(QKeySequence::Paste))
                inserted = QGuiApplication::clipboard()->text();
            else if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
                inserted = key->text();
        }
        if (!wouldSplit(box, inserted))
            return false;
        prompter().message(noRoomMessage(), Prompter::Icon::Warning);
        // Returning true stops the event before the box sees it.
        return true;
    }
};

} // namespace

void installGuard()
{
    // Repeated calls add no second filter, and a call made before the application object exists
    // leaves a later one free to install it.
    static Guard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace platform::textwidth
